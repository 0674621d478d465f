#pragma once
// Registry: every component kind registers its type name, a factory, its fields and its
// named operations once. Scene loading, cloning and the state dump all go through it.
//
//   reg.add<Mine>("Mine")
//      .field("_n_kol", &Mine::_n_kol)
//      .field("_pref_Trash", &Mine::_pref_Trash)
//      .method("fn_Go", &Mine::fn_Go);
//
// Field values are read from JSON with a clear SceneError on a wrong kind; references to
// objects (a path) and templates ({"template": name}) are resolved once the file is built.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "platform/anim/Curve.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace eng {

using json = nlohmann::json;

struct SceneError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Raised by a field reader with just the problem; the loader adds file, object and field.
struct FieldError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What a field reader may need while a file is read.
class LoadCtx {
 public:
  virtual ~LoadCtx() = default;
  // Resolves a reference later, once every object of the file exists.
  virtual void defer(std::function<void()> fix) = 0;
  // An object by path within the file being read (or in a loaded scene), or a template root.
  virtual GameObject* resolve(const json& ref) = 0;
};

// Maps source objects and components to their copies while a tree is cloned. A sorted flat
// list: clones are made often and their trees are small, so node allocations would dominate.
class CloneMap {
 public:
  void add(const Tracked* from, Tracked* to) { pairs_.emplace_back(from, to); }
  void seal() { std::sort(pairs_.begin(), pairs_.end()); }
  Tracked* find(const Tracked* from) const {
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), std::pair<const Tracked*, Tracked*>(from, nullptr));
    return it != pairs_.end() && it->first == from ? it->second : nullptr;
  }
  void reserve(std::size_t n) { pairs_.reserve(n); }

 private:
  std::vector<std::pair<const Tracked*, Tracked*>> pairs_;
};

std::string ref_text(const GameObject* o);  // a reference as the dump writes it

template <class T, class = void>
struct FieldIO;

// A value as messages quote it: at most about 80 characters, control bytes escaped.
std::string excerpt(const json& j);
std::string excerpt(std::string_view text);
inline std::string excerpt(const std::string& text) { return excerpt(std::string_view(text)); }
// How deeply arrays and objects nest in `j` (0 for a plain value), counted no further than `stop`.
std::size_t nesting(const json& j, std::size_t stop);

// Reads a number into `v` when it fits the type (whole for whole types, finite for floats);
// otherwise throws a FieldError that says which numbers the field takes.
template <class T>
void read_number(const json& j, T& v) {
  using L = std::numeric_limits<T>;
  if constexpr (std::is_floating_point_v<T>) {
    if (!j.is_number()) throw FieldError("expected a number, got " + excerpt(j));
    double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(L::max()))
      throw FieldError(excerpt(j) + " is out of range (a finite number is needed)");
    v = static_cast<T>(d);
  } else {
    if (!j.is_number_integer()) throw FieldError("expected a whole number, got " + excerpt(j));
    bool fits =
        j.is_number_unsigned() ? std::in_range<T>(j.get<std::uint64_t>()) : std::in_range<T>(j.get<std::int64_t>());
    if (!fits)
      throw FieldError(excerpt(j) + " is out of range (a whole number from " + std::to_string(L::min()) + " to " +
                       std::to_string(L::max()) + ")");
    v = j.is_number_unsigned() ? static_cast<T>(j.get<std::uint64_t>()) : static_cast<T>(j.get<std::int64_t>());
  }
}

#define ENG_SIMPLE_IO(T, check, what)                                         \
  template <>                                                                 \
  struct FieldIO<T> {                                                         \
    static void read(const json& j, T& v, LoadCtx&) {                         \
      if (!(check)) throw FieldError("expected " what ", got " + excerpt(j)); \
      v = j.get<T>();                                                         \
    }                                                                         \
    static json write(const T& v) { return v; }                               \
    static void copy(const T& from, T& to, const CloneMap&) { to = from; }    \
  };
ENG_SIMPLE_IO(bool, j.is_boolean(), "true or false")
ENG_SIMPLE_IO(std::string, j.is_string(), "a text")
#undef ENG_SIMPLE_IO

template <class T>
struct FieldIO<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
  static void read(const json& j, T& v, LoadCtx&) { read_number(j, v); }
  static json write(const T& v) { return v; }
  static void copy(const T& from, T& to, const CloneMap&) { to = from; }
};

template <class E>
struct FieldIO<E, std::enable_if_t<std::is_enum_v<E>>> {
  static void read(const json& j, E& v, LoadCtx&) {
    if (!j.is_number_integer()) throw FieldError("expected a whole number, got " + j.dump());
    v = static_cast<E>(j.get<int>());
  }
  static json write(const E& v) { return static_cast<int>(v); }
  static void copy(const E& from, E& to, const CloneMap&) { to = from; }
};

template <int N>
struct FieldIO<glm::vec<N, float, glm::defaultp>> {
  using V = glm::vec<N, float, glm::defaultp>;
  static void read(const json& j, V& v, LoadCtx&) {
    if (!j.is_array() || j.size() != N)
      throw FieldError("expected " + std::to_string(N) + " numbers, got " + excerpt(j));
    for (int i = 0; i < N; ++i) {
      if (!j[static_cast<std::size_t>(i)].is_number())
        throw FieldError("expected " + std::to_string(N) + " numbers, got " + excerpt(j));
      try {
        read_number(j[static_cast<std::size_t>(i)], v[i]);
      } catch (const FieldError& e) {
        throw FieldError("[" + std::to_string(i) + "]: " + e.what());
      }
    }
  }
  static json write(const V& v) {
    json a = json::array();
    for (int i = 0; i < N; ++i) a.push_back(v[i]);
    return a;
  }
  static void copy(const V& from, V& to, const CloneMap&) { to = from; }
};

// Rotations are written as Euler angles in degrees.
template <>
struct FieldIO<glm::quat> {
  static void read(const json& j, glm::quat& q, LoadCtx& ctx);
  static json write(const glm::quat& q);
  static void copy(const glm::quat& from, glm::quat& to, const CloneMap&) { to = from; }
};

template <>
struct FieldIO<Curve> {
  static void read(const json& j, Curve& c, LoadCtx&) {
    std::string error;
    c = Curve::from_json(j, error);
    if (!error.empty()) throw FieldError("curve " + error);
  }
  static json write(const Curve& c) { return c.to_json(); }
  static void copy(const Curve& from, Curve& to, const CloneMap&) { to = from; }
};

template <class T>
struct FieldIO<Ref<T>> {
  static void read(const json& j, Ref<T>& r, LoadCtx& ctx) {
    if (j.is_null()) {
      r.reset();
      return;
    }
    if (!j.is_string() && !(j.is_object() && j.contains("template")))
      throw FieldError("expected an object path or {\"template\": name}, got " + excerpt(j));
    // Checked at once for the right shape; resolved once the whole file exists.
    ctx.defer([&r, j, &ctx] {
      GameObject* o = ctx.resolve(j);
      if (!o) throw FieldError("reference " + excerpt(j) + " names no object");
      if constexpr (std::is_same_v<T, GameObject>) {
        r = Ref<T>(o);
      } else {
        T* c = o->find<T>();
        if (!c) throw FieldError("reference " + excerpt(j) + " has no component of the needed kind");
        r = Ref<T>(c);
      }
    });
  }
  static json write(const Ref<T>& r) {
    if (!r) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>)
      return ref_text(r.get());
    else
      return ref_text(&r->object());
  }
  static void copy(const Ref<T>& from, Ref<T>& to, const CloneMap& map) {
    T* t = from.get();
    Tracked* copy = t ? map.find(t) : nullptr;
    to = copy ? Ref<T>(static_cast<T*>(copy)) : Ref<T>(t);
  }
};

template <class X>
struct FieldIO<std::vector<X>> {
  static void read(const json& j, std::vector<X>& v, LoadCtx& ctx) {
    if (!j.is_array()) throw FieldError("expected a list, got " + excerpt(j));
    v.clear();
    v.resize(j.size());  // sized first so deferred element fixes keep valid addresses
    for (std::size_t i = 0; i < j.size(); ++i) {
      try {
        FieldIO<X>::read(j[i], v[i], ctx);
      } catch (const FieldError& e) {
        throw FieldError("[" + std::to_string(i) + "]: " + e.what());
      }
    }
  }
  static json write(const std::vector<X>& v) {
    json a = json::array();
    for (auto& x : v) a.push_back(FieldIO<X>::write(x));
    return a;
  }
  static void copy(const std::vector<X>& from, std::vector<X>& to, const CloneMap& map) {
    to.resize(from.size());
    for (std::size_t i = 0; i < from.size(); ++i) FieldIO<X>::copy(from[i], to[i], map);
  }
};

struct FieldInfo {
  std::string name;
  std::function<void(Component&, const json&, LoadCtx&)> read;
  std::function<json(const Component&)> write;
  std::function<void(const Component&, Component&, const CloneMap&)> copy;
};

struct TypeInfo {
  std::string name;
  std::type_index id{typeid(void)};
  std::function<std::unique_ptr<Component>()> make;
  std::vector<FieldInfo> fields;
  std::unordered_map<std::string, std::function<void(Behaviour&)>> methods;
  const FieldInfo* field(std::string_view n) const {
    for (auto& f : fields)
      if (f.name == n) return &f;
    return nullptr;
  }
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}
  template <class M, class C>
  TypeBuilder& field(std::string name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    FieldInfo f;
    f.name = std::move(name);
    f.read = [member](Component& c, const json& j, LoadCtx& ctx) { FieldIO<M>::read(j, static_cast<T&>(c).*member, ctx); };
    f.write = [member](const Component& c) { return FieldIO<M>::write(static_cast<const T&>(c).*member); };
    f.copy = [member](const Component& from, Component& to, const CloneMap& map) {
      FieldIO<M>::copy(static_cast<const T&>(from).*member, static_cast<T&>(to).*member, map);
    };
    info_.fields.push_back(std::move(f));
    return *this;
  }
  // A field whose value goes through accessors (engine components that mirror a library).
  template <class V, class C>
  TypeBuilder& property(std::string name, V (C::*get)() const, void (C::*set)(V)) {
    static_assert(std::is_base_of_v<C, T>);
    FieldInfo f;
    f.name = std::move(name);
    f.read = [set](Component& c, const json& j, LoadCtx& ctx) {
      std::decay_t<V> v{};
      FieldIO<std::decay_t<V>>::read(j, v, ctx);
      (static_cast<T&>(c).*set)(v);
    };
    f.write = [get](const Component& c) { return FieldIO<std::decay_t<V>>::write((static_cast<const T&>(c).*get)()); };
    f.copy = [get, set](const Component& from, Component& to, const CloneMap&) {
      (static_cast<T&>(to).*set)((static_cast<const T&>(from).*get)());
    };
    info_.fields.push_back(std::move(f));
    return *this;
  }
  template <class C>
  TypeBuilder& method(const std::string& name, void (C::*fn)()) {
    static_assert(std::is_base_of_v<C, T>);
    info_.methods[name] = [fn](Behaviour& b) { (static_cast<T&>(b).*fn)(); };
    return *this;
  }

 private:
  TypeInfo& info_;
};

class CheckCtx;

class Registry {
 public:
  // Rules that `game --check-scenes` holds each component of a kind against (scene/Check.h).
  std::vector<std::pair<std::string, std::function<void(CheckCtx&)>>> checks;

  template <class T>
  TypeBuilder<T> add(const std::string& name) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->id = std::type_index(typeid(T));
    info->make = [] { return make_component<T>(); };
    TypeInfo& ref = *info;
    by_name_[name] = info.get();
    by_id_[info->id] = info.get();
    types_.push_back(std::move(info));
    return TypeBuilder<T>(ref);
  }
  const TypeInfo* find(std::string_view name) const {
    auto it = by_name_.find(std::string(name));
    return it == by_name_.end() ? nullptr : it->second;
  }
  const TypeInfo* find(const std::type_info& t) const {
    auto it = by_id_.find(std::type_index(t));
    return it == by_id_.end() ? nullptr : it->second;
  }
  const std::vector<std::unique_ptr<TypeInfo>>& types() const { return types_; }

 private:
  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::unordered_map<std::string, const TypeInfo*> by_name_;
  std::unordered_map<std::type_index, const TypeInfo*> by_id_;
};

}  // namespace eng
