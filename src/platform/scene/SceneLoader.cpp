#include "platform/scene/SceneLoader.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/core/World.h"
#include "platform/scene/Fields.h"

namespace eng {

namespace {

const char* const kObjectKeys[] = {"name",       "layer",    "active",   "position",  "rotation", "scale",
                                   "components", "children", "template", "overrides", "index"};

bool valid_template_name(const std::string& n) {
  if (n.empty() || n.size() > 128 || n == "." || n == "..") return false;
  return std::all_of(n.begin(), n.end(),
                     [](unsigned char c) {
                       return std::isalnum(c) || c == '_' || c == '-' || c == ' ' || c == '(' || c == ')' || c == '.';
                     }) &&
         n.find("..") == std::string::npos;
}

// Reads one file: holds the error context and the references to fix once all objects exist.
class FileCtx : public LoadCtx {
 public:
  FileCtx(World& w, std::string file, std::vector<GameObject*>& roots)
      : world(w), file(std::move(file)), roots(roots) {}

  [[noreturn]] void fail(const std::string& what) const {
    std::string msg = file;
    if (!where.empty()) msg += ": " + where;
    if (!field.empty()) msg += ": " + field;
    throw SceneError(msg + ": " + what);
  }

  void defer(std::function<void()> fix) override { fixes.push_back({std::move(fix), where, field}); }

  GameObject* resolve(const json& ref) override {
    if (ref.is_object()) {
      const json& t = ref["template"];
      if (!t.is_string()) return nullptr;
      std::string text = t.get<std::string>();
      std::size_t cut = text.find('/');
      GameObject* root = world.find_template(text.substr(0, cut));
      if (!root || cut == std::string::npos) return root;
      return root->find_path(text.substr(cut + 1));
    }
    std::string path = ref.get<std::string>();
    std::size_t cut = path.find('/');
    GameObject* top = path_step(roots, std::string_view(path).substr(0, cut));
    if (top) return cut == std::string::npos ? top : top->find_path(std::string_view(path).substr(cut + 1));
    return world.find_path(path);
  }

  void run_fixes() {
    for (auto& f : fixes) {
      where = f.where;
      field = f.field;
      try {
        f.fix();
      } catch (const FieldError& e) {
        fail(e.what());
      } catch (const SceneError& e) {
        // A referenced template that does not load: say which field of which object named it.
        fail(e.what());
      }
    }
    fixes.clear();
  }

  struct Fix {
    std::function<void()> fix;
    std::string where, field;
  };
  World& world;
  std::string file;
  std::vector<GameObject*>& roots;
  std::string where;  // object path being read
  std::string field;  // Type.field being read
  std::vector<Fix> fixes;
};

const json& member(const json& j, const char* key) {
  static const json none;
  auto it = j.find(key);
  return it == j.end() ? none : *it;
}

}  // namespace

class Builder {
 public:
  Builder(World& w, SceneLoader& loader, FileCtx& ctx, Scene* scene)
      : world_(w), loader_(loader), ctx_(ctx), scene_(scene) {}

  GameObject* make(const std::string& name, GameObject* parent) {
    GameObject* o = world_.make_object(name);
    o->building_ = true;
    o->scene_ = scene_;
    if (parent) {
      o->parent_ = parent;
      parent->children_.push_back(o);
    } else {
      scene_->roots_.push_back(o);
      ctx_.roots.push_back(o);
    }
    return o;
  }

  GameObject* build(const json& j, GameObject* parent, const std::string& where) {
    ctx_.where = where;
    ctx_.field.clear();
    if (!j.is_object()) ctx_.fail("expected an object, got " + j.dump());
    for (auto& [key, value] : j.items())
      if (std::find(std::begin(kObjectKeys), std::end(kObjectKeys), key) == std::end(kObjectKeys))
        ctx_.fail("unknown key '" + key + "'");
    GameObject* o;
    const json& tmpl = member(j, "template");
    if (!tmpl.is_null()) {
      if (!tmpl.is_string()) ctx_.fail("template: expected a template name");
      std::string tname = tmpl.get<std::string>();
      GameObject* src = nullptr;
      try {
        src = world_.find_template(tname);
      } catch (const SceneError& e) {
        ctx_.fail(std::string("template '") + tname + "': " + e.what());
      }
      CloneMap map;
      std::vector<GameObject*> made;
      o = loader_.copy_tree(*src, parent, map, made);
      if (!parent) {
        o->scene_ = scene_;
        for (GameObject* m : made) m->scene_ = scene_;
        scene_->roots_.push_back(o);
        ctx_.roots.push_back(o);
      }
    } else {
      const json& n = member(j, "name");
      if (!n.is_string()) ctx_.fail("name: expected a text");
      o = make(n.get<std::string>(), parent);
    }
    if (const json& at = member(j, "index"); !at.is_null()) {
      if (!at.is_number_integer() || at.get<int>() < 0) ctx_.fail("index: expected a whole number, 0 or more");
      o->set_sibling_index(at.get<std::size_t>());
    }
    std::string here = parent ? where : (o->name);
    if (parent && where.empty()) here = o->name;
    patch(o, j, here);
    if (const json& ov = member(j, "overrides"); !ov.is_null()) {
      if (!ov.is_object()) ctx_.fail("overrides: expected an object of paths");
      for (auto& [path, body] : ov.items()) {
        GameObject* target = o->find_path(path);
        ctx_.where = here + "/" + path;
        if (!target) ctx_.fail("overrides: no such child in the template");
        if (!body.is_object()) ctx_.fail("expected an object, got " + body.dump());
        for (auto& [key, value] : body.items())
          if (key == "template" || key == "overrides" ||
              std::find(std::begin(kObjectKeys), std::end(kObjectKeys), key) == std::end(kObjectKeys))
            ctx_.fail("unknown key '" + key + "' in an override");
        patch(target, body, ctx_.where);
      }
    }
    return o;
  }

 private:
  void patch(GameObject* o, const json& j, const std::string& where) {
    ctx_.where = where;
    ctx_.field.clear();
    if (const json& n = member(j, "name"); !n.is_null()) {
      if (!n.is_string()) ctx_.fail("name: expected a text");
      o->name = n.get<std::string>();
    }
    if (const json& l = member(j, "layer"); !l.is_null()) {
      if (!l.is_number_integer() || l.get<int>() < 0 || l.get<int>() > 31)
        ctx_.fail("layer: expected a whole number 0 to 31");
      o->layer_ = l.get<int>();
    }
    if (const json& a = member(j, "active"); !a.is_null()) {
      if (!a.is_boolean()) ctx_.fail("active: expected true or false");
      o->active_ = a.get<bool>();
    }
    read_into(j, "position", [&](const json& v) {
      glm::vec3 p;
      FieldIO<glm::vec3>::read(v, p, ctx_);
      o->transform.set_local_position(p);
    });
    read_into(j, "rotation", [&](const json& v) {
      glm::vec3 e;
      FieldIO<glm::vec3>::read(v, e, ctx_);
      o->transform.set_local_euler(e);
    });
    read_into(j, "scale", [&](const json& v) {
      glm::vec3 s;
      if (v.is_number())
        s = glm::vec3(v.get<float>());
      else
        FieldIO<glm::vec3>::read(v, s, ctx_);
      o->transform.set_local_scale(s);
    });
    if (const json& cs = member(j, "components"); !cs.is_null()) {
      if (!cs.is_array()) ctx_.fail("components: expected a list");
      std::unordered_map<std::string, int> seen;
      for (std::size_t i = 0; i < cs.size(); ++i) {
        ctx_.where = where;
        ctx_.field = "components[" + std::to_string(i) + "]";
        const json& c = cs[i];
        if (!c.is_object() || !member(c, "type").is_string()) ctx_.fail("expected {\"type\": name, fields...}");
        std::string tname = c["type"].get<std::string>();
        const TypeInfo* t = world_.registry.find(tname);
        if (!t) ctx_.fail("unknown component type '" + tname + "'");
        int nth = seen[tname]++;
        Component* target = nullptr;
        for (auto& have : o->components_)
          if (have->type() == t && nth-- == 0) {
            target = have.get();
            break;
          }
        if (!target) {
          auto made = t->make();
          target = made.get();
          o->attach(std::move(made), t, false);
        }
        for (auto& [key, value] : c.items()) {
          if (key == "type") continue;
          ctx_.field = tname + "." + key;
          const FieldInfo* f = t->field(key);
          if (!f) ctx_.fail("unknown field");
          try {
            f->read(*target, value, ctx_);
          } catch (const FieldError& e) {
            ctx_.fail(e.what());
          } catch (const nlohmann::json::exception& e) {
            ctx_.fail(e.what());
          }
        }
      }
      ctx_.field.clear();
    }
    if (const json& ch = member(j, "children"); !ch.is_null()) {
      if (!ch.is_array()) ctx_.fail("children: expected a list");
      for (std::size_t i = 0; i < ch.size(); ++i) {
        const json& cj = ch[i];
        std::string label = cj.is_object() && member(cj, "name").is_string()       ? cj["name"].get<std::string>()
                            : cj.is_object() && member(cj, "template").is_string() ? cj["template"].get<std::string>()
                                                                                   : "#" + std::to_string(i);
        build(cj, o, where + "/" + label);
      }
    }
  }

  template <class Fn>
  void read_into(const json& j, const char* key, Fn&& fn) {
    const json& v = member(j, key);
    if (v.is_null()) return;
    ctx_.field = key;
    try {
      fn(v);
    } catch (const FieldError& e) {
      ctx_.fail(e.what());
    }
    ctx_.field.clear();
  }

  World& world_;
  SceneLoader& loader_;
  FileCtx& ctx_;
  Scene* scene_;
};

json SceneLoader::parse_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SceneError(path + ": cannot be read");
  std::stringstream buf;
  buf << in.rdbuf();
  try {
    return json::parse(buf.str());
  } catch (const json::parse_error& e) {
    throw SceneError(path + ": " + e.what());
  }
}

std::vector<GameObject*> SceneLoader::build_file(const std::string& path, Scene* scene) {
  json doc = parse_file(path);
  std::vector<GameObject*> roots;
  FileCtx ctx(world_, path, roots);
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
    ctx.fail("expected {\"objects\": [...]}");
  for (auto& [key, value] : doc.items())
    if (key != "objects" && key != "name") ctx.fail("unknown key '" + key + "'");
  Builder b(world_, *this, ctx, scene);
  const json& objs = doc["objects"];
  for (std::size_t i = 0; i < objs.size(); ++i) {
    const json& oj = objs[i];
    std::string label = oj.is_object() && oj.contains("name") && oj["name"].is_string() ? oj["name"].get<std::string>()
                                                                                        : "#" + std::to_string(i);
    b.build(oj, nullptr, label);
  }
  ctx.run_fixes();
  return roots;
}

GameObject* SceneLoader::load_template(const std::string& name) {
  if (!valid_template_name(name)) throw SceneError("template name '" + name + "' is not a plain file name");
  auto& loading = world_.templates_loading_;
  if (std::find(loading.begin(), loading.end(), name) != loading.end())
    throw SceneError("template '" + name + "' contains itself");
  std::string path = world_.assets_dir + "/templates/" + name + ".json";
  loading.push_back(name);
  std::vector<GameObject*> roots;
  Scene* store = world_.templates();
  try {
    json doc = parse_file(path);
    FileCtx ctx(world_, path, roots);
    Builder b(world_, *this, ctx, store);
    GameObject* root = b.build(doc, nullptr, name);
    root->name = name;
    ctx.run_fixes();
  } catch (...) {
    loading.pop_back();
    for (GameObject* r : roots) world_.destroy(r);
    world_.flush_destroys();
    throw;
  }
  loading.pop_back();
  return roots.front();
}

GameObject* SceneLoader::copy_tree(const GameObject& src, GameObject* parent, CloneMap& map,
                                   std::vector<GameObject*>& made) {
  // Objects and components first, so references inside the tree can be pointed at the copies.
  struct Pair {
    const Component* from;
    Component* to;
  };
  std::vector<Pair> pairs;
  auto copy = [&](auto& self, const GameObject& s, GameObject* p) -> GameObject* {
    GameObject* o = world_.make_object(s.name);
    made.push_back(o);
    o->building_ = true;
    o->scene_ = p ? p->scene_ : nullptr;
    if (p) {
      o->parent_ = p;
      p->children_.push_back(o);
    }
    o->children_.reserve(s.children_.size());
    o->components_.reserve(s.components_.size());
    o->layer_ = s.layer_;
    o->active_ = s.active_;
    // The source values are already sound: copy them without the setters' checks.
    o->transform.pos_ = s.transform.pos_;
    o->transform.rot_ = s.transform.rot_;
    o->transform.scale_ = s.transform.scale_;
    map.add(&s, o);
    for (auto& c : s.components_) {
      if (c->destroyed()) continue;
      if (!c->type()) {
        world_.log.line("clone: " + s.path() + " has a component of an unregistered kind; it is not copied");
        continue;
      }
      auto m = c->type()->make();
      Component* raw = m.get();
      o->attach(std::move(m), c->type(), false);
      map.add(c.get(), raw);
      pairs.push_back({c.get(), raw});
    }
    for (GameObject* ch : s.children_) self(self, *ch, o);
    return o;
  };
  GameObject* root = copy(copy, src, parent);
  map.seal();
  for (auto& p : pairs)
    for (auto& f : p.from->type()->fields) f.copy(*p.from, *p.to, map);
  return root;
}

void SceneLoader::wake(GameObject* root) {
  auto end_building = [](auto& self, GameObject* o) -> void {
    o->building_ = false;
    for (GameObject* c : o->children_) self(self, c);
  };
  end_building(end_building, root);
  root->refresh_active(root->parent() ? root->parent()->active_in_hierarchy() : true);
}

std::string ref_text(const GameObject* o) {
  if (!o) return "";
  if (o->scene() == o->world().templates()) return "template:" + o->path();
  return o->path();
}

}  // namespace eng
