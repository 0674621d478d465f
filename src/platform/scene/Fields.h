/*
 * Turns field values between JSON, memory and cloned components, with one FieldIO specialisation
 * per kind of value. TypeBuilder wraps those functions in closures that take a plain Component,
 * and stores them in the TypeInfo which loading, cloning and dumping walk. Readers report a bad
 * value by throwing a FieldError that holds only the problem, and lists and vectors put the
 * element's place in front of it. References are the one kind read in two steps: their shape is
 * checked at once, and the object is looked up by a deferred fix, so the field must stay at its
 * address until then.
 */
#pragma once
// How each field kind is read from a scene file, written to the dump and copied by a clone
// (FieldIO), and TypeBuilder, which lists a kind's fields and operations (see Registry.h). Only
// the files that register kinds and the loader need this header and the whole json one.
#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/anim/Curve.h"
#include "platform/scene/Registry.h"

namespace eng {

// A value as messages quote it: at most about 80 characters, control bytes escaped.
std::string excerpt(const json& j);
// How deeply arrays and objects nest in `j` (0 for a plain value), counted no further than `stop`.
std::size_t nesting(const json& j, std::size_t stop);

// Reads a number into `v` when it fits the type (whole for whole types, finite for floats);
// otherwise throws a FieldError that says which numbers the field takes.
template <class T>
void read_number(const json& j, T& v) {
  using L = std::numeric_limits<T>;
  // Floating types accept whole numbers too, so 2 is good for a float, while whole types refuse
  // 2.0 because JSON stores it as a float.
  if constexpr (std::is_floating_point_v<T>) {
    if (!j.is_number()) throw FieldError("expected a number, got " + excerpt(j));
    double d = j.get<double>();
    // Checked while still a double, since converting a value beyond the type's range is undefined.
    // For a float, 1e39 is refused because the largest float is about 3.4e38.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(L::max()))
      throw FieldError(excerpt(j) + " is out of range (a finite number is needed)");
    v = static_cast<T>(d);
  } else {
    if (!j.is_number_integer()) throw FieldError("expected a whole number, got " + excerpt(j));
    // The number is compared in the signedness JSON stored it with. Read as signed,
    // 18446744073709551615 would turn into -1 and seem to fit an int.
    bool fits =
        j.is_number_unsigned() ? std::in_range<T>(j.get<std::uint64_t>()) : std::in_range<T>(j.get<std::int64_t>());
    if (!fits)
      throw FieldError(excerpt(j) + " is out of range (a whole number from " + std::to_string(L::min()) + " to " +
                       std::to_string(L::max()) + ")");
    v = j.is_number_unsigned() ? static_cast<T>(j.get<std::uint64_t>()) : static_cast<T>(j.get<std::int64_t>());
  }
}

// The check is an expression over `j`, the parameter name of the generated read, so each use below
// must spell it that way.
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

// Enums travel as their underlying number in the file and in the dump, so renumbering an
// enumerator changes what existing files mean.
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
      // Adds the place to the element's own message, so [1, 1e39, 0] is reported as "[1]: ... is
      // out of range".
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
  // Curve::from_json reports through the error text rather than by throwing. It is turned into a
  // FieldError here so that the loader can add file, object and field.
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
  // Null clears the reference at once. Anything else leaves the old value until the deferred fix
  // runs, and that fix holds the addresses of both the field and the context, so neither may move
  // or go away before then.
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
        // A file names the object, not the component, so a component reference is found by its
        // kind on that object.
        T* c = o->find<T>();
        if (!c) throw FieldError("reference " + excerpt(j) + " has no component of the needed kind");
        r = Ref<T>(c);
      }
    });
  }
  // A component reference is written as its object's path, the same form that read accepts.
  static json write(const Ref<T>& r) {
    if (!r) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>)
      return ref_text(r.get());
    else
      return ref_text(&r->object());
  }
  // A target inside the cloned tree is in the map, so the copy points at its own counterpart. A
  // target outside the tree is not, so the copy shares it with the source, and an unset reference
  // stays unset.
  static void copy(const Ref<T>& from, Ref<T>& to, const CloneMap& map) {
    T* t = from.get();
    Tracked* copy = t ? map.find(t) : nullptr;
    to = copy ? Ref<T>(static_cast<T*>(copy)) : Ref<T>(t);
  }
};

template <class X>
struct FieldIO<std::vector<X>> {
  // The list from the file replaces the old one whole, so a template's entries are not kept or
  // merged. Faults in nested lists stack their places, as in "[2]: [0]: expected ...".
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
  // Elements are copied one by one rather than by assigning the vector, so that references in a
  // list go through the map as well.
  static void copy(const std::vector<X>& from, std::vector<X>& to, const CloneMap& map) {
    to.resize(from.size());
    for (std::size_t i = 0; i < from.size(); ++i) FieldIO<X>::copy(from[i], to[i], map);
  }
};

template <class T>
class TypeBuilder {
 public:
  TypeBuilder(Registry& reg, TypeInfo& info) : reg_(reg), info_(info) {}
  // A rule `game --check-scenes` holds every component of this kind against (scene/Check.h).
  TypeBuilder& check(std::function<void(CheckCtx&)> rule) {
    // Stored by kind name in the registry's shared list rather than in the TypeInfo.
    reg_.checks.emplace_back(info_.name, std::move(rule));
    return *this;
  }
  template <class M, class C>
  TypeBuilder& field(std::string name, M C::*member) {
    // The member may belong to a base class of T, so a kind can register fields it inherits.
    static_assert(std::is_base_of_v<C, T>);
    FieldInfo f;
    f.name = std::move(name);
    // The cast to T is unchecked, so these closures may only be given components made by this
    // kind's own factory. The loader keeps to this by taking the field from the component's own
    // TypeInfo.
    f.read = [member](Component& c, const json& j, LoadCtx& ctx) {
      FieldIO<M>::read(j, static_cast<T&>(c).*member, ctx);
    };
    f.write = [member](const Component& c) { return FieldIO<M>::write(static_cast<const T&>(c).*member); };
    f.copy = [member](const Component& from, Component& to, const CloneMap& map) {
      FieldIO<M>::copy(static_cast<const T&>(from).*member, static_cast<T&>(to).*member, map);
    };
    // Clones copy fields in the order they were registered, which matters where one property
    // setter depends on another value.
    info_.fields.push_back(std::move(f));
    return *this;
  }
  // A field whose value goes through accessors (engine components that mirror a library).
  template <class V, class C>
  TypeBuilder& property(std::string name, V (C::*get)() const, void (C::*set)(V)) {
    static_assert(std::is_base_of_v<C, T>);
    FieldInfo f;
    f.name = std::move(name);
    // The value is read into a local and then handed to the setter, so the setter does not run
    // when the reader throws. The local is gone after that, so a kind of value that is fixed later
    // cannot be read this way.
    f.read = [set](Component& c, const json& j, LoadCtx& ctx) {
      std::decay_t<V> v{};
      FieldIO<std::decay_t<V>>::read(j, v, ctx);
      (static_cast<T&>(c).*set)(v);
    };
    f.write = [get](const Component& c) { return FieldIO<std::decay_t<V>>::write((static_cast<const T&>(c).*get)()); };
    // The clone map plays no part here: the copy's setter gets just what the source's getter
    // returns.
    f.copy = [get, set](const Component& from, Component& to, const CloneMap&) {
      (static_cast<T&>(to).*set)((static_cast<const T&>(from).*get)());
    };
    info_.fields.push_back(std::move(f));
    return *this;
  }
  template <class C>
  TypeBuilder& method(const std::string& name, void (C::*fn)()) {
    static_assert(std::is_base_of_v<C, T>);
    // Called with a Behaviour, so T must derive from it. Registering the same name again replaces
    // the earlier operation.
    info_.methods[name] = [fn](Behaviour& b) { (static_cast<T&>(b).*fn)(); };
    return *this;
  }

 private:
  // Both are references: the registry must outlive the builder, and the TypeInfo keeps its address
  // because the registry holds it by unique_ptr.
  Registry& reg_;
  TypeInfo& info_;
};

}  // namespace eng
