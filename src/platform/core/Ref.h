#pragma once
// Ref<T>: a safe handle to a scene object or a component. Once the target is destroyed the
// handle tests empty and get() returns nullptr; it never dangles. Every "if it still exists"
// in game code is a Ref.
#include <memory>

namespace eng {

// The token an object shares with the handles that point at it. It dies with the object.
struct Life {};

class Tracked {
 public:
  Tracked() : life_(std::make_shared<Life>()) {}
  Tracked(const Tracked&) : life_(std::make_shared<Life>()) {}
  Tracked& operator=(const Tracked&) { return *this; }
  virtual ~Tracked() = default;
  const std::shared_ptr<Life>& life() const { return life_; }

 private:
  std::shared_ptr<Life> life_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p) {
    if (p) life_ = p->life();
  }
  template <class U>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  T* get() const { return life_.expired() ? nullptr : ptr_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() {
    ptr_ = nullptr;
    life_.reset();
  }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<Life> life_;
};

}  // namespace eng
