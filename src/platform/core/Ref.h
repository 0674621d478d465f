#pragma once
// Ref<T>: a safe handle to a scene object or a component. Once the target is destroyed the
// handle tests empty and get() returns nullptr; it never dangles. Every "if it still exists"
// in game code is a Ref.
//
// Each tracked thing holds a slot in its world's table (index plus generation); destroying it
// bumps the generation. Handles share the table, so they stay safe even after the world is gone.
#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

class Slots : public std::enable_shared_from_this<Slots> {
 public:
  std::uint32_t take() {
    if (!free_.empty()) {
      std::uint32_t i = free_.back();
      free_.pop_back();
      return i;
    }
    gen_.push_back(1);
    return static_cast<std::uint32_t>(gen_.size() - 1);
  }
  void release(std::uint32_t i) {
    ++gen_[i];
    free_.push_back(i);
  }
  std::uint32_t gen(std::uint32_t i) const { return gen_[i]; }

 private:
  std::vector<std::uint32_t> gen_;
  std::vector<std::uint32_t> free_;
};

class Tracked {
 public:
  Tracked() = default;
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;
  virtual ~Tracked() { untrack(); }

  void track(Slots& s) {
    if (slots_) return;
    slots_ = &s;
    index_ = s.take();
    gen_ = s.gen(index_);
  }
  void untrack() {
    if (!slots_) return;
    slots_->release(index_);
    slots_ = nullptr;
  }
  Slots* slots() const { return slots_; }
  std::uint32_t slot_index() const { return index_; }
  std::uint32_t slot_gen() const { return gen_; }

 private:
  Slots* slots_ = nullptr;
  std::uint32_t index_ = 0;
  std::uint32_t gen_ = 0;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) {
    if (p && p->slots()) {
      ptr_ = p;
      slots_ = p->slots()->shared_from_this();
      index_ = p->slot_index();
      gen_ = p->slot_gen();
    }
  }
  template <class U>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  T* get() const { return slots_ && slots_->gen(index_) == gen_ ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() {
    ptr_ = nullptr;
    slots_.reset();
  }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<Slots> slots_;
  std::uint32_t index_ = 0;
  std::uint32_t gen_ = 0;
};

}  // namespace eng
