/*
 * Builds each scene and template of a game without playing it, runs the registered rules on every
 * typed component, and prints the faults found. The rule makers return closures that read fields
 * through a CheckCtx, which appends to one shared list instead of throwing, so a single run
 * reports many faults. Types and rules must be registered before the Checker is built, because it
 * indexes the rules by kind once. Scenes are checked first, then the templates, and the result is
 * 0 when the list is empty and 2 otherwise.
 */
#include "platform/scene/Check.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>

#include "platform/app/Module.h"
#include "platform/app/Options.h"
#include "platform/audio/Clip.h"
#include "platform/core/World.h"
#include "platform/render/Texture.h"
#include "platform/scene/Assets.h"
#include "platform/scene/SceneLoader.h"

namespace eng {

namespace fs = std::filesystem;

// A missing field is reported here and returns null, the same value an unset field may have. Rules
// that care therefore ask the type for the field again, so that one missing field does not give
// two faults.
json CheckCtx::field(std::string_view name) {
  const TypeInfo* t = component_.type();
  const FieldInfo* f = t ? t->field(name) : nullptr;
  if (!f) {
    fault(name, "the kind has no such field; the check's rule is out of date");
    return nullptr;
  }
  return f->write(component_);
}

// Takes a scene path or a template path: "template:Door/Handle" finds the template root Door and
// then its descendant Handle, while "template:Door" gives the root itself. Only templates already
// loaded into the world are searched. Null covers a value that is not a string, an empty one and a
// path that leads nowhere.
GameObject* CheckCtx::target_of(const json& ref) const {
  if (!ref.is_string()) return nullptr;
  std::string text = ref.get<std::string>();
  if (text.empty()) return nullptr;
  constexpr std::string_view kTemplate = "template:";
  if (text.starts_with(kTemplate)) {
    std::string path = text.substr(kTemplate.size());
    std::size_t cut = path.find('/');
    for (GameObject* r : world_.templates()->roots())
      if (r->name == path.substr(0, cut)) return cut == std::string::npos ? r : r->find_path(path.substr(cut + 1));
    return nullptr;
  }
  return scene_ ? scene_->find_path(text) : nullptr;
}

GameObject* CheckCtx::target(std::string_view name) { return target_of(field(name)); }

void CheckCtx::fault(std::string_view field, const std::string& what) { fault_at(object(), field, what); }

const std::string& CheckCtx::assets() const { return world_.assets_dir; }

// Works by identity: the template pass hands the world's template scene itself to the checker as
// the scene.
bool CheckCtx::in_template() const { return scene_ == world_.templates(); }

// The kind is that of the component under check even when o is another object. A typical line
// reads "a.json: Root/Gun: Weapon.rate: is 0, needs a number above 0"; with an empty field the dot
// is left out as well.
void CheckCtx::fault_at(const GameObject& o, std::string_view field, const std::string& what) {
  std::string kind = component_.type() ? component_.type()->name : "?";
  faults_.push_back(file_ + ": " + o.path() + ": " + kind + (field.empty() ? "" : ".") + std::string(field) + ": " +
                    what);
}

namespace check {

namespace {

std::string shown(const json& v) { return v.is_null() ? "unset" : v.dump(); }

template <class Test>
Rule number(std::string field, Test test, std::string wanted) {
  return [field = std::move(field), test, wanted = std::move(wanted)](CheckCtx& c) {
    json v = c.field(field);
    // A field that is absent has been reported by field() already; one that exists but is null
    // goes on and is reported as unset.
    if (v.is_null() && !c.component().type()->field(field)) return;
    if (!v.is_number() || !test(v.get<double>())) c.fault(field, "is " + shown(v) + ", needs " + wanted);
  };
}

// Drops the decimal part of whole limits, since the JSON text of the double 2 is "2.0": 2 prints
// as "2" and 0.5 as "0.5".
std::string number_text(double v) {
  json j = v;
  if (v == static_cast<double>(static_cast<long long>(v))) j = static_cast<long long>(v);
  return j.dump();
}

}  // namespace

Rule child(std::string path, std::string what) {
  return [path = std::move(path), what = std::move(what)](CheckCtx& c) {
    if (!c.object().find_path(path)) c.fault("child " + path, "missing: the code takes " + what + " there");
  };
}

Rule child_of(std::string field, std::string path, std::string what) {
  return [field = std::move(field), path = std::move(path), what = std::move(what)](CheckCtx& c) {
    GameObject* o = c.target(field);
    // An unresolved reference passes in silence; set() is the rule that reports it, so a required
    // field needs both.
    if (o && !o->find_path(path))
      c.fault(field, "names " + o->path() + ", which has no child " + path + " (" + what + ")");
  };
}

// A reference must lead to an object, so a misspelt path is a fault just like an empty field.
Rule set(std::string field) {
  return [field = std::move(field)](CheckCtx& c) {
    json v = c.field(field);
    if (c.component().type()->field(field) && !c.target_of(v)) c.fault(field, "is " + shown(v) + ", needs a reference");
  };
}

// For references that only an object placed in a scene has to fill. In a template the inner rule
// does not run at all, so not even a missing field is reported there.
Rule placed(std::string field) {
  Rule inner = set(field);
  return [inner](CheckCtx& c) {
    if (!c.in_template()) inner(c);
  };
}

Rule entries(std::string field, std::size_t n) {
  return [field = std::move(field), n](CheckCtx& c) {
    json v = c.field(field);
    if (!c.component().type()->field(field)) return;
    if (!v.is_array() || v.size() < n) {
      c.fault(field,
              "has " + std::to_string(v.is_array() ? v.size() : 0) + " entries, needs at least " + std::to_string(n));
      return;
    }
    // Only the first n entries must hold a value; later ones may be empty. An entry of 0 or false
    // counts as a value, and references are not followed.
    for (std::size_t i = 0; i < n; ++i) {
      const json& e = v[i];
      if (e.is_null() || (e.is_string() && e.get<std::string>().empty()))
        c.fault(field + "[" + std::to_string(i) + "]", "is " + shown(e) + ", needs a value");
    }
  };
}

Rule above(std::string field, double floor) {
  return number(
      std::move(field), [floor](double v) { return v > floor; }, "a number above " + number_text(floor));
}

Rule at_least(std::string field, double floor) {
  return number(
      std::move(field), [floor](double v) { return v >= floor; }, "at least " + number_text(floor));
}

Rule within(std::string field, double lo, double hi) {
  return number(
      std::move(field), [lo, hi](double v) { return v >= lo && v <= hi; }, number_text(lo) + " to " + number_text(hi));
}

// An unset field, an object without "keys" and an empty key list all give the same fault.
Rule keyed(std::string field) {
  return [field = std::move(field)](CheckCtx& c) {
    json v = c.field(field);
    if (!c.component().type()->field(field)) return;
    const json* keys = v.is_object() && v.contains("keys") ? &v["keys"] : nullptr;
    if (!keys || !keys->is_array() || keys->empty()) c.fault(field, "is a curve without keys");
  };
}

Rule text(std::string field) {
  return [field = std::move(field)](CheckCtx& c) {
    json v = c.field(field);
    if (!c.component().type()->field(field)) return;
    if (!v.is_string() || v.get<std::string>().empty()) c.fault(field, "is " + shown(v) + ", needs a text");
  };
}

Rule files(std::string field, std::string folder, std::string suffix) {
  return [field = std::move(field), folder = std::move(folder), suffix = std::move(suffix)](CheckCtx& c) {
    json v = c.field(field);
    if (!c.component().type()->field(field)) return;
    // A single value is treated as a list of one, so an unset field still gives one entry and is
    // reported, while an empty array passes with nothing to check.
    json list = v.is_array() ? v : json::array({v});
    for (std::size_t i = 0; i < list.size(); ++i) {
      std::string at = v.is_array() ? field + "[" + std::to_string(i) + "]" : field;
      if (!list[i].is_string()) {
        c.fault(at, "is " + shown(list[i]) + ", needs a file name");
        continue;
      }
      std::string name = list[i].get<std::string>();
      std::string why;
      // The suffix is added before the name is judged, so the length limit and the last step apply
      // to the real file name. An empty name skips this and is reported as a missing file below.
      if (!name.empty() && !plain_asset_name(name + suffix, why)) {
        c.fault(at, "names " + excerpt(name) + ", which " + why);
        continue;
      }
      std::error_code ec;
      std::string path = c.assets() + "/" + folder + "/" + name + suffix;
      if (name.empty() || !fs::is_regular_file(path, ec)) {
        c.fault(at, "names \"" + name + "\", and there is no " + folder + "/" + name + suffix);
        continue;
      }
      // Read as the game will read it, so a damaged file fails here rather than in play.
      std::string error;
      // Only textures and sounds are opened; in other folders it is enough that the file exists.
      // Loading replaces nothing here, as the result is dropped and just the error is kept.
      if ((folder == "textures" && !Texture::load(path, error)) || (folder == "sounds" && !Clip::load(path, error)))
        c.fault(at, error);
    }
  };
}

// Gives the first component of the kind, matched by its exact registered name. The pointer belongs
// to the object and must not outlive it.
const Component* component_of(const GameObject& o, std::string_view kind) {
  for (auto& c : o.components())
    if (c->type() && c->type()->name == kind) return c.get();
  return nullptr;
}

json field_of(const Component& c, std::string_view name) {
  const FieldInfo* f = c.type() ? c.type()->field(name) : nullptr;
  return f ? f->write(c) : json();
}

Rule same_object(std::string kind, std::string what) {
  return [kind = std::move(kind), what = std::move(what)](CheckCtx& c) {
    if (!component_of(c.object(), kind)) c.fault("", "has no " + kind + " on the same object: " + what);
  };
}

Rule in_tree(std::string kind, std::string what) {
  return [kind = std::move(kind), what = std::move(what)](CheckCtx& c) {
    // A lambda cannot name itself, so it is passed in as its own first argument; the written
    // return type lets it call itself before its body is complete. The search stops at the first
    // match.
    auto has = [&](auto& self, const GameObject& o) -> bool {
      if (component_of(o, kind)) return true;
      for (const GameObject* ch : o.children())
        if (self(self, *ch)) return true;
      return false;
    };
    if (!has(has, c.object())) c.fault("", "has no " + kind + " on itself or below: " + what);
  };
}

Rule parent_kind(std::initializer_list<std::string_view> kinds, std::string what) {
  // The names are copied into strings because the rule outlives the initializer list and whatever
  // its views point at. At least one kind must be given, since the fault names the first.
  std::vector<std::string> names(kinds.begin(), kinds.end());
  return [names, what = std::move(what)](CheckCtx& c) {
    // Starts at the object itself, so a component beside the checked one satisfies the rule too.
    for (const GameObject* p = &c.object(); p; p = p->parent())
      for (auto& k : names)
        if (component_of(*p, k)) return;
    c.fault("", "has no " + names.front() + " on itself or a parent: " + what);
  };
}

Rule collider_here(std::string what) {
  return [what = std::move(what)](CheckCtx& c) {
    // Any one of these four is enough. The list is fixed by name, so a new collider kind must be
    // added here to count.
    for (const char* k : {"SphereCollider", "BoxCollider", "CapsuleCollider", "MeshCollider"})
      if (component_of(c.object(), k)) return;
    c.fault("", "has no collider on the same object: " + what);
  };
}

Rule names_kind(std::string field, std::string kind) {
  return [field = std::move(field), kind = std::move(kind)](CheckCtx& c) {
    GameObject* o = c.target(field);
    // Like child_of(), this stays silent when the reference does not resolve.
    if (o && !component_of(*o, kind)) c.fault(field, "names " + o->path() + ", which has no " + kind);
  };
}

}  // namespace check

namespace {

class Checker {
 public:
  Checker(World& w, std::vector<std::string>& faults) : world_(w), faults_(faults) {
    // Pointers to the registry's own rules are stored, so the registry must outlive the checker
    // and its rules must stay in place. A rule for an unknown kind is reported here, as no
    // component would ever bring it up.
    for (auto& [kind, rule] : w.registry.checks) {
      if (!w.registry.find(kind)) faults_.push_back("check: a rule is registered for unknown kind '" + kind + "'");
      by_kind_[kind].push_back(&rule);
    }
  }

  // Visits an object before its children. The scene is what plain paths in references are resolved
  // against, and the file only labels the faults.
  void tree(const GameObject& o, const Scene* scene, const std::string& file) {
    for (auto& c : o.components()) {
      if (!c->type()) continue;
      auto it = by_kind_.find(c->type()->name);
      if (it == by_kind_.end()) continue;
      for (auto* rule : it->second) {
        CheckCtx ctx(world_, scene, *c, file, faults_);
        (*rule)(ctx);
      }
    }
    for (GameObject* ch : o.children()) tree(*ch, scene, file);
  }

 private:
  World& world_;
  std::vector<std::string>& faults_;
  std::map<std::string, std::vector<const std::function<void(CheckCtx&)>*>> by_kind_;
};

std::vector<std::string> scene_files(const World& w, const Options& opts) {
  // A scene given in the options replaces the list in build.json and is used as written, without
  // the assets folder in front.
  if (!opts.scene.empty()) return {opts.scene};
  std::string build = w.assets_dir + "/build.json";
  json list = SceneLoader::parse_file(build);
  // Looking up "scenes" in an object that lacks it adds a null, which is no array, so a missing
  // list ends in the same message.
  if (!list.is_object() || !list["scenes"].is_array()) throw SceneError(build + ": expected {\"scenes\": [file, ...]}");
  std::vector<std::string> files;
  for (auto& f : list["scenes"]) {
    if (!f.is_string()) throw SceneError(build + ": scenes: expected file names");
    if (!f.get<std::string>().empty()) files.push_back(w.assets_dir + "/" + f.get<std::string>());
  }
  return files;
}

}  // namespace

int check_scenes(const Options& opts, void (*register_game)(Registry&), std::ostream& out, const PlayCheck& played) {
  World w(opts.seed);
  w.log.set_quiet(opts.quiet);
  w.assets_dir = opts.assets.empty() ? ARCADE_ASSETS : opts.assets;
  register_engine_types(w.registry);
  if (register_game) register_game(w.registry);
  std::vector<std::string> faults;
  Checker checker(w, faults);

  std::vector<std::string> files;
  try {
    files = scene_files(w, opts);
  } catch (const SceneError& e) {
    // A bad build.json leaves no scenes to visit, but the templates below are still checked.
    faults.push_back(e.what());
  }
  for (const std::string& file : files) {
    Scene scene(fs::path(file).stem().string(), -1);
    // A SceneError ends the work on this file only; it becomes a fault and the next file follows.
    try {
      SceneLoader(w).build_file(file, &scene);
      for (GameObject* r : scene.roots()) checker.tree(*r, &scene, file);
      if (played) played(file, scene.roots(), faults);
    } catch (const SceneError& e) {
      faults.push_back(e.what());
    }
    // Runs after a failed build too, so objects made before the error do not linger into the next
    // file. The roots are copied because destroying may change the list being walked, and the
    // flush comes while the scene still exists.
    for (GameObject* r : std::vector<GameObject*>(scene.roots())) w.destroy(r);
    w.flush_destroys();
  }

  // Every shipped template, whether a scene names it or only the code does.
  std::vector<std::string> names;
  std::error_code ec;
  // With the error code, a game without a templates folder gives an empty walk instead of an
  // exception.
  for (const auto& e : fs::directory_iterator(w.assets_dir + "/templates", ec))
    if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
  // Directory order is unspecified; sorting keeps the output the same from run to run.
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) {
    try {
      // Called for its effect: the template joins the roots walked below, or its fault is noted.
      w.find_template(n);
    } catch (const SceneError& e) {
      faults.push_back(e.what());
    }
  }
  for (GameObject* r : w.templates()->roots())
    checker.tree(*r, w.templates(), w.assets_dir + "/templates/" + r->name + ".json");

  // One fault can be found by several routes, such as a broken template met in more than one
  // place. Each text is printed once, in the order it was first found.
  std::set<std::string> seen;
  for (const std::string& f : faults)
    if (seen.insert(f).second) out << f << "\n";
  if (faults.empty()) out << "scenes: ok\n";
  return faults.empty() ? 0 : 2;
}

}  // namespace eng
