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
// This header names json only forward, as World.h brings it into every unit: the field readers
// and TypeBuilder, which need the whole json header, are in scene/Fields.h, for the files that
// register kinds.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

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
std::string excerpt(std::string_view text);
inline std::string excerpt(const std::string& text) { return excerpt(std::string_view(text)); }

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
class TypeBuilder;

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
    return TypeBuilder<T>(*this, ref);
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
