/*
 * Reads scene and template files into object trees, copies trees, and wakes them. A file is parsed
 * by Reader, then Builder makes or copies each object and patches it with the keys given, while
 * FileCtx remembers the place for messages and collects references. Those references are resolved
 * after the last object is built, and only then are assets loaded. Templates go through the same
 * Builder into the world's template store, and placing one copies its tree with copy_tree. Objects
 * are made with building_ set, and wake clears it in a separate call once a tree is complete.
 * Faults in a file surface as a SceneError naming file, object path and field.
 */
#include "platform/scene/SceneLoader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/core/World.h"
#include "platform/scene/Assets.h"
#include "platform/scene/Fields.h"

namespace eng {

namespace {

// Keys accepted on an object, checked in build for objects and overrides alike. A new key has to
// be added here as well as read in build or patch, or files using it are refused.
const char* const kObjectKeys[] = {"name",       "layer",    "active",   "position",  "rotation", "scale",
                                   "components", "children", "template", "overrides", "index"};

// Real scenes stay far inside these; a file past one is refused as such, not followed down.
constexpr std::size_t kMaxChildDepth = 256;  // levels of children below a top object
// A plain value counts as 0 and [[1]] as 2.
constexpr std::size_t kMaxFieldDepth = 64;   // arrays and objects inside one field
// One level of children takes two of these, the list and the object in it, so 256 levels use 512
// and leave room for a field 64 deep.
constexpr std::size_t kMaxJsonDepth = 1024;  // anywhere in a file, checked while it is parsed

// The name becomes part of a file path, so separators and ".." are refused: "Trash (1)" passes,
// "a/b" and "a..b" do not.
bool valid_template_name(const std::string& n) {
  if (n.empty() || n.size() > 128 || n == "." || n == "..") return false;
  return std::all_of(n.begin(), n.end(),
                     [](unsigned char c) {
                       // The unsigned char parameter matters, as isalnum is undefined for the
                       // negative values a plain char can hold.
                       return std::isalnum(c) || c == '_' || c == '-' || c == ' ' || c == '(' || c == ')' || c == '.';
                     }) &&
         n.find("..") == std::string::npos;
}

// A name as messages quote it, in single quotes.
std::string named(std::string_view n) {
  // The excerpt arrives in double quotes, already escaped and shortened; its first and last
  // characters are swapped for single quotes.
  std::string q = excerpt(n);
  return "'" + q.substr(1, q.size() - 2) + "'";
}

// An object path short enough to read: a tree 256 deep keeps its first and last steps, and a
// path of very long names its first and last characters.
std::string short_path(const std::string& path) {
  // Positions of the slashes. With eight or more, the first three and last four steps stay:
  // a/b/c/d/e/f/g/h/i becomes a/b/c/…/f/g/h/i.
  std::vector<std::size_t> cuts;
  for (std::size_t i = 0; i < path.size(); ++i)
    if (path[i] == '/') cuts.push_back(i);
  std::string p = cuts.size() < 8 ? path : path.substr(0, cuts[2]) + "/…" + path.substr(cuts[cuts.size() - 4]);
  if (p.size() <= 240) return p;
  // Keeps about 100 bytes in front and 120 behind. Both cuts then move off UTF-8 continuation
  // bytes, so no character is split.
  std::size_t head = 100, tail = p.size() - 120;
  while (head > 0 && (static_cast<unsigned char>(p[head]) & 0xC0) == 0x80) --head;
  while (tail < p.size() && (static_cast<unsigned char>(p[tail]) & 0xC0) == 0x80) ++tail;
  return p.substr(0, head) + "…" + p.substr(tail);
}

// Control bytes in names would reach the terminal as they are; a NUL would cut the line.
std::string printable(const std::string& s) {
  // Bytes from 0x80 up pass unchanged, which keeps UTF-8 names readable; an escape byte comes out
  // as the four characters \x1b.
  std::string out;
  out.reserve(s.size());
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Reads one file: holds the error context and the references to fix once all objects exist.
class FileCtx : public LoadCtx {
 public:
  FileCtx(World& w, std::string file, std::vector<GameObject*>& roots)
      : world(w), file(std::move(file)), roots(roots) {}

  // Place and field are left out while empty, so a fault of the whole file reads "file: what".
  // Callers must keep both up to date, as they are the only source of the position.
  [[noreturn]] void fail(const std::string& what) const {
    std::string msg = file;
    if (!where.empty()) msg += ": " + short_path(where);
    if (!field.empty()) msg += ": " + field;
    throw SceneError(printable(msg + ": " + what));
  }

  // Place and field are saved with the fix, because by the time it runs the context has moved on
  // to other objects.
  void defer(std::function<void()> fix) override { fixes.push_back({std::move(fix), where, field}); }

  // Field readers have already checked that an object here has a "template" key, which the const
  // lookup relies on. "Trash/Lid" as a template reference means the child Lid of the template
  // Trash.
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
    // The file's own top objects come first, so a scene can refer to itself before the world knows
    // it. Once the first step matches one of them, the rest is looked up there alone, with no
    // second try in the world.
    GameObject* top = path_step(roots, std::string_view(path).substr(0, cut));
    if (top) return cut == std::string::npos ? top : top->find_path(std::string_view(path).substr(cut + 1));
    return world.find_path(path);
  }

  void run_fixes() {
    // A fix must not call defer on this context, as that would grow the list being walked.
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
    // Dropped once run, since the fixes hold addresses of fields that may later go away.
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

// A missing key and an explicit null look the same to callers, and both mean "leave as it is". The
// shared null is static so that the returned reference stays valid.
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

  // Without a parent the object becomes a top object of scene_, which must then not be null. It is
  // also listed in the context's roots, where references are looked up and load_template finds
  // what to destroy after a failure.
  GameObject* make(const std::string& name, GameObject* parent) {
    GameObject* o = world_.make_object(name);
    o->building_ = true;
    o->scene_ = scene_;
    if (parent) {
      o->parent_ = parent;
      parent->children_.add(o);
    } else {
      scene_->roots_.add(o);
      ctx_.roots.push_back(o);
    }
    return o;
  }

  // First the object is made or copied, then moved to its index, then patched with its own keys,
  // and last come the overrides. `depth` is how many levels it lies below its top object.
  GameObject* build(const json& j, GameObject* parent, const std::string& where, std::size_t depth = 0) {
    ctx_.where = where;
    ctx_.field.clear();
    if (!j.is_object()) ctx_.fail("expected an object, got " + excerpt(j));
    for (auto& [key, value] : j.items())
      if (std::find(std::begin(kObjectKeys), std::end(kObjectKeys), key) == std::end(kObjectKeys))
        ctx_.fail("unknown key " + named(key));
    GameObject* o;
    const json& tmpl = member(j, "template");
    if (!tmpl.is_null()) {
      if (!tmpl.is_string()) ctx_.fail("template: expected a template name");
      std::string tname = tmpl.get<std::string>();
      // A template being built is already among the roots: instancing it would copy a tree
      // into itself, so any loop back to one is refused with the chain that closes it.
      const auto& loading = world_.templates_loading_;
      if (auto at = std::find(loading.begin(), loading.end(), tname); at != loading.end()) {
        // With A and B being loaded and B naming A, the chain is "A > B > " and the message ends
        // in "A > B > A".
        std::string chain;
        for (; at != loading.end(); ++at) chain += *at + " > ";
        ctx_.fail("template " + named(tname) + " contains itself: " + chain + tname);
      }
      GameObject* src = nullptr;
      try {
        // A fault inside the template file is wrapped, so the message names both the object that
        // wanted the template and the place in the template.
        src = world_.find_template(tname);
      } catch (const SceneError& e) {
        ctx_.fail("template " + named(tname) + ": " + e.what());
      }
      // Checked before anything is copied. At depth 250 a template of height 6 just fits, and one
      // of height 7 would reach 257.
      if (depth + height(*src) > kMaxChildDepth)
        ctx_.fail("template " + named(tname) + ": children nested more than " + std::to_string(kMaxChildDepth) +
                  " levels deep");
      CloneMap map;
      std::vector<GameObject*> made;
      o = loader_.copy_tree(*src, parent, map, made);
      // copy_tree takes the scene from the parent, so a copy without one has none anywhere in its
      // tree. Scene and root lists are filled in here, as make does for a plain object.
      if (!parent) {
        o->scene_ = scene_;
        for (GameObject* m : made) m->scene_ = scene_;
        scene_->roots_.add(o);
        ctx_.roots.push_back(o);
      }
    } else {
      const json& n = member(j, "name");
      if (!n.is_string()) ctx_.fail("name: expected a text");
      o = make(n.get<std::string>(), parent);
    }
    // New objects are added last among their siblings; an index moves them from there. Since
    // siblings are built in file order, the index counts only those that exist so far.
    if (const json& at = member(j, "index"); !at.is_null()) {
      ctx_.field = "index";
      int i = 0;
      try {
        read_number(at, i);
      } catch (const FieldError& e) {
        ctx_.fail(e.what());
      }
      if (i < 0) ctx_.fail("expected a whole number, 0 or more, got " + excerpt(at));
      o->set_sibling_index(static_cast<std::size_t>(i));
      ctx_.field.clear();
    }
    std::string here = parent ? where : (o->name);
    if (parent && where.empty()) here = o->name;
    // For a template copy this changes only the keys given, and its "children" are added after
    // those the template brought.
    patch(o, j, here, depth);
    if (const json& ov = member(j, "overrides"); !ov.is_null()) {
      if (!ov.is_object()) ctx_.fail("overrides: expected an object of paths");
      // JSON objects are walked in key order, not file order. An override that renames a child
      // therefore affects the paths of those sorted after it.
      for (auto& [path, body] : ov.items()) {
        GameObject* target = o->find_path(path);
        ctx_.where = here + "/" + path;
        if (!target) ctx_.fail("overrides: no such child in the template");
        if (!body.is_object()) ctx_.fail("expected an object, got " + excerpt(body));
        for (auto& [key, value] : body.items())
          if (key == "template" || key == "overrides" ||
              std::find(std::begin(kObjectKeys), std::end(kObjectKeys), key) == std::end(kObjectKeys))
            ctx_.fail("unknown key " + named(key) + " in an override");
        // The target's own distance below the instance is added to the depth, so children added by
        // an override count from the top object: depth 3 and a target two steps down give 5.
        std::size_t below = 0;
        for (const GameObject* p = target; p != o; p = p->parent()) ++below;
        patch(target, body, ctx_.where, depth + below);
      }
    }
    return o;
  }

 private:
  // Levels below the root, 0 for an object without children. It uses a list of its own instead of
  // recursion.
  static std::size_t height(const GameObject& root) {
    std::size_t most = 0;
    std::vector<std::pair<const GameObject*, std::size_t>> todo{{&root, 0}};
    while (!todo.empty()) {
      auto [o, d] = todo.back();
      todo.pop_back();
      most = std::max(most, d);
      for (const GameObject* c : o->children()) todo.emplace_back(c, d + 1);
    }
    return most;
  }

  // Runs before a field's reader, since readers of nested lists call themselves once per level.
  void shallow(const json& v) {
    if (nesting(v, kMaxFieldDepth) > kMaxFieldDepth)
      ctx_.fail("nested more than " + std::to_string(kMaxFieldDepth) + " levels deep");
  }

  // Applies just the keys that are present, so the same code fills a new object, adjusts a
  // template copy and carries out an override.
  void patch(GameObject* o, const json& j, const std::string& where, std::size_t depth) {
    ctx_.where = where;
    ctx_.field.clear();
    if (const json& n = member(j, "name"); !n.is_null()) {
      if (!n.is_string()) ctx_.fail("name: expected a text");
      o->name = n.get<std::string>();
    }
    if (const json& l = member(j, "layer"); !l.is_null()) {
      ctx_.field = "layer";
      int layer = -1;
      // A fraction, a text or an oversized number all become -1, so every bad layer gets the same
      // message about 0 to 31.
      try {
        read_number(l, layer);
      } catch (const FieldError&) {
        layer = -1;
      }
      if (layer < 0 || layer > 31) ctx_.fail("expected a whole number 0 to 31, got " + excerpt(l));
      o->layer_ = layer;
      ctx_.field.clear();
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
      // A single number scales all axes alike: 2 stands for [2, 2, 2].
      if (v.is_number()) {
        float k;
        read_number(v, k);
        s = glm::vec3(k);
      } else
        FieldIO<glm::vec3>::read(v, s, ctx_);
      o->transform.set_local_scale(s);
    });
    if (const json& cs = member(j, "components"); !cs.is_null()) {
      if (!cs.is_array()) ctx_.fail("components: expected a list");
      // The n-th entry of a kind patches the n-th component of that kind the object came with
      // (from its template), or adds one; found by kind, not by walking the list per entry.
      std::unordered_map<const TypeInfo*, std::vector<Component*>> had;
      // Taken before the loop, so components added by this list are not matched by its later
      // entries.
      for (auto& have : o->components_) had[have->type()].push_back(have.get());
      std::unordered_map<const TypeInfo*, std::size_t> seen;
      for (std::size_t i = 0; i < cs.size(); ++i) {
        ctx_.where = where;
        ctx_.field = "components[" + std::to_string(i) + "]";
        const json& c = cs[i];
        if (!c.is_object() || !member(c, "type").is_string()) ctx_.fail("expected {\"type\": name, fields...}");
        std::string tname = c["type"].get<std::string>();
        const TypeInfo* t = world_.registry.find(tname);
        if (!t) ctx_.fail("unknown component type " + named(tname));
        std::size_t nth = seen[t]++;
        Component* target = nullptr;
        // If the template has one Printer_X and the list has three, the first entry patches it,
        // and the second and third each add a new one.
        if (auto it = had.find(t); it != had.end() && nth < it->second.size()) target = it->second[nth];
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
          shallow(value);
          // Readers throw a FieldError; the JSON library may throw its own exceptions. Both end up
          // as a message with file, object and field.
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
      // build and patch call each other for every level, so this limit also bounds the recursion.
      // An empty list at the deepest level is still accepted.
      if (!ch.empty() && depth + 1 > kMaxChildDepth)
        ctx_.fail("children: nested more than " + std::to_string(kMaxChildDepth) + " levels deep");
      for (std::size_t i = 0; i < ch.size(); ++i) {
        const json& cj = ch[i];
        // The label serves only messages: the child's name, else its template's name, else its
        // place, such as "#2".
        std::string label = cj.is_object() && member(cj, "name").is_string()       ? cj["name"].get<std::string>()
                            : cj.is_object() && member(cj, "template").is_string() ? cj["template"].get<std::string>()
                                                                                   : "#" + std::to_string(i);
        build(cj, o, where + "/" + label, depth + 1);
      }
    }
  }

  // The field name is set while the value is read, so that any fault names it, and is cleared
  // afterwards so that later messages do not carry it.
  template <class Fn>
  void read_into(const json& j, const char* key, Fn&& fn) {
    const json& v = member(j, key);
    if (v.is_null()) return;
    ctx_.field = key;
    shallow(v);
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

namespace {

// Builds the document as nlohmann's own reader does, and keeps where it is (the keys, the list
// places and the names seen on the way down) so that a number out of range or nesting past the
// limit can be named like any other fault.
class Reader : public nlohmann::detail::json_sax_dom_parser<json> {
 public:
  using Base = nlohmann::detail::json_sax_dom_parser<json>;
  // With false the base class reports errors by return value instead of throwing, which leaves the
  // wording to `problem`.
  explicit Reader(json& root) : Base(root, false) {}

  // Each value is counted before the base stores it, which keeps the frames in step with the
  // document.
  bool null() { return value() && Base::null(); }
  bool boolean(bool v) { return value() && Base::boolean(v); }
  bool number_integer(json::number_integer_t v) { return value() && Base::number_integer(v); }
  bool number_unsigned(json::number_unsigned_t v) { return value() && Base::number_unsigned(v); }
  bool number_float(json::number_float_t v, const std::string& s) { return value() && Base::number_float(v, s); }
  bool binary(json::binary_t& v) { return value() && Base::binary(v); }
  bool string(std::string& v) {
    // The first "name" or "type" of an object labels its frame. One that comes after the faulty
    // value has not been seen yet, and the place number is used instead.
    if (!frames_.empty() && !frames_.back().array && frames_.back().name.empty() &&
        (frames_.back().key == "name" || frames_.back().key == "type"))
      frames_.back().name = v;
    return value() && Base::string(v);
  }
  bool key(std::string& k) {
    // The key stays in the frame while its value is read, including everything nested in that
    // value.
    frames_.back().key = k;
    return Base::key(k);
  }
  bool start_object(std::size_t n) { return open(false) && Base::start_object(n); }
  bool start_array(std::size_t n) { return open(true) && Base::start_array(n); }
  bool end_object() {
    frames_.pop_back();
    return Base::end_object();
  }
  bool end_array() {
    frames_.pop_back();
    return Base::end_array();
  }
  template <class Exception>
  bool parse_error(std::size_t at, const std::string& token, const Exception& e) {
    // Only the first problem is kept, as it belongs to the place where reading stopped.
    if (problem.empty()) {
      at_ = at;
      positioned_ = true;
      // Syntax errors carry their own line and column; the others are placed here.
      problem = e.id == 406 ? "the number " + token.substr(0, 40) + " is out of range" : e.what();
    }
    return false;
  }

  std::string problem;
  // "line L, column C: a/b/c" for the place the reader stopped at; nesting is found without a
  // position, so it gives the path alone.
  std::string place(std::string_view text) const {
    std::size_t end = std::min(at_, text.size());
    std::size_t line = 1, start = 0;
    for (std::size_t i = 0; i < end; ++i)
      if (text[i] == '\n') {
        ++line;
        start = i + 1;
      }
    std::vector<std::string> steps;
    for (std::size_t i = 0; i < frames_.size(); ++i) {
      const Frame& f = frames_[i];
      bool last = i + 1 == frames_.size();
      if (f.array) {
        // The faulty value itself was not counted, so the count is its index: in [1, 2, 1e999] it
        // is 2.
        if (last) steps.push_back(std::to_string(f.count));
      } else if (!f.key.empty()) {
        steps.push_back(f.key);
      }
      if (!last && f.array) {
        const Frame& in = frames_[i + 1];
        // A nested list or object was counted when it was opened, hence the minus one: the first
        // one in a list gives "#0".
        steps.push_back(in.name.empty() ? "#" + std::to_string(f.count - 1) : in.name);
      }
    }
    std::string path;
    // More than ten steps are shortened to the first four and last four. With 12 steps, i jumps
    // from 4 to 7 and the loop goes on at 8.
    for (std::size_t i = 0; i < steps.size(); ++i) {
      if (steps.size() > 10 && i == 4) {
        path += "/…";
        i = steps.size() - 5;
        continue;
      }
      path += (path.empty() ? "" : "/") + steps[i];
    }
    std::string at = positioned_ ? "line " + std::to_string(line) + ", column " + std::to_string(end - start + 1) : "";
    return at + (at.empty() || path.empty() ? "" : ": ") + path;
  }

 private:
  struct Frame {
    bool array;
    std::size_t count = 0;  // values seen so far, in a list
    std::string key;        // key being read, in an object
    std::string name;       // its "name" (or "type"), once read
  };

  // Returns true so that it can stand in front of the base call in one expression.
  bool value() {
    if (!frames_.empty() && frames_.back().array) ++frames_.back().count;
    return true;
  }
  bool open(bool array) {
    // Counted in the enclosing list before the new frame hides it.
    value();
    frames_.push_back({array, 0, {}, {}});
    // Returning false stops the parser before the base opens the level, so the document never gets
    // deeper than the limit. No byte position is known here, and positioned_ stays false.
    if (frames_.size() > kMaxJsonDepth) {
      problem = "nested more than " + std::to_string(kMaxJsonDepth) + " levels deep";
      return false;
    }
    return true;
  }

  std::vector<Frame> frames_;
  std::size_t at_ = 0;
  bool positioned_ = false;
};

}  // namespace

// Takes at most `limit` bytes; a file of exactly that size is accepted. Shifting right by 20 turns
// bytes into whole MB, so 67108864 is shown as 64.
std::string SceneLoader::read_file(const std::string& path, std::size_t limit) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!f) throw SceneError(printable(path) + ": cannot be read");
  auto too_big = [&] {
    return SceneError(printable(path) + ": larger than " + std::to_string(limit >> 20) +
                      " MB, the most such a file may be");
  };
  // A regular file's size is known before reading; a device or a pipe is read no further.
  struct stat st {};
  if (fstat(fileno(f.get()), &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > limit)
    throw too_big();
  std::string text;
  char buf[1 << 16];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) {
    // Needed besides the size check above, because pipes have no size to ask for and a regular
    // file can grow while it is read.
    if (text.size() + n > limit) throw too_big();
    text.append(buf, n);
  }
  // fread returns 0 both at the end and on an error, so the two are told apart here.
  if (std::ferror(f.get())) throw SceneError(printable(path) + ": cannot be read");
  return text;
}

json SceneLoader::parse_file(const std::string& path, std::size_t limit) {
  std::string text = read_file(path, limit);
  json doc;
  Reader reader(doc);
  if (!json::sax_parse(text, &reader) || !reader.problem.empty()) {
    // These messages already hold a line and column from the JSON library, so only the file is put
    // in front.
    if (reader.problem.starts_with("[json.exception")) throw SceneError(printable(path + ": " + reader.problem));
    throw SceneError(printable(path + ": " + reader.place(text) + ": " + reader.problem));
  }
  return doc;
}

// Returns the top objects in file order, with references fixed and assets loaded but not yet
// woken; that is left to the caller through wake.
std::vector<GameObject*> SceneLoader::build_file(const std::string& path, Scene* scene) {
  json doc = parse_file(path);
  std::vector<GameObject*> roots;
  FileCtx ctx(world_, path, roots);
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
    ctx.fail("expected {\"objects\": [...]}");
  for (auto& [key, value] : doc.items())
    if (key != "objects" && key != "name") ctx.fail("unknown key " + named(key));
  Builder b(world_, *this, ctx, scene);
  const json& objs = doc["objects"];
  for (std::size_t i = 0; i < objs.size(); ++i) {
    const json& oj = objs[i];
    std::string label = oj.is_object() && oj.contains("name") && oj["name"].is_string() ? oj["name"].get<std::string>()
                                                                                        : "#" + std::to_string(i);
    b.build(oj, nullptr, label);
  }
  // Has to wait for the last top object, as a field may refer to one further down the file.
  ctx.run_fixes();
  load_assets(world_, roots, path);
  return roots;
}

// The name stays in the loading list for as long as the file is read, which is how nested
// instances notice a loop. Both ways out remove it again.
GameObject* SceneLoader::load_template(const std::string& name) {
  if (!valid_template_name(name)) throw SceneError("template name " + named(name) + " is not a plain file name");
  auto& loading = world_.templates_loading_;
  if (std::find(loading.begin(), loading.end(), name) != loading.end())
    throw SceneError("template " + named(name) + " contains itself");
  std::string path = world_.assets_dir + "/templates/" + name + ".json";
  loading.push_back(name);
  std::vector<GameObject*> roots;
  Scene* store = world_.templates();
  try {
    json doc = parse_file(path);
    FileCtx ctx(world_, path, roots);
    Builder b(world_, *this, ctx, store);
    GameObject* root = b.build(doc, nullptr, name);
    // The file name wins over the "name" in the file. It is set before the fixes run, so
    // references that start at the root by name must use the template's name.
    root->name = name;
    ctx.run_fixes();
    load_assets(world_, roots, path);
  } catch (...) {
    loading.pop_back();
    // A half-built template must not stay in the store, so its objects are destroyed and flushed
    // before the error goes on.
    for (GameObject* r : roots) world_.destroy(r);
    world_.flush_destroys();
    throw;
  }
  loading.pop_back();
  // One build call without a parent adds exactly one root, so front is the template.
  return roots.front();
}

// Copies the tree under `parent`, or without parent and scene when that is null, and leaves
// building_ set on each copy. `made` receives the copied objects and `map` the pairs of source and
// copy for objects and components.
GameObject* SceneLoader::copy_tree(const GameObject& src, GameObject* parent, CloneMap& map,
                                   std::vector<GameObject*>& made) {
  // Objects and components first, so references inside the tree can be pointed at the copies.
  struct Pair {
    const Component* from;
    Component* to;
  };
  std::vector<Pair> pairs;
  auto copy = [&](const GameObject& s, GameObject* p) -> GameObject* {
    GameObject* o = world_.make_object(s.name);
    made.push_back(o);
    o->building_ = true;
    o->scene_ = p ? p->scene_ : nullptr;
    if (p) {
      o->parent_ = p;
      p->children_.add(o);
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
      // A destroyed component gets no copy and no map entry, and its fields are not copied.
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
    return o;
  };
  // Walked with a list rather than recursion; children are taken in order, depth first.
  GameObject* root = nullptr;
  // Children are pushed in reverse because the list is taken from its end. Siblings are thus
  // copied, and added to their parent, in their original order.
  std::vector<std::pair<const GameObject*, GameObject*>> todo{{&src, parent}};
  while (!todo.empty()) {
    auto [s, p] = todo.back();
    todo.pop_back();
    GameObject* o = copy(*s, p);
    if (!root) root = o;
    const auto& kids = s->children_.items();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) todo.emplace_back(*it, o);
  }
  // The map finds entries by binary search, so it must be sorted after the last add and before the
  // first field copy.
  map.seal();
  for (auto& p : pairs)
    for (auto& f : p.from->type()->fields) f.copy(*p.from, *p.to, map);
  return root;
}

// Clears building_ on the whole tree first, then updates the active state once from the top. A
// root without a parent counts as having an active one.
void SceneLoader::wake(GameObject* root) {
  std::vector<GameObject*> todo{root};
  while (!todo.empty()) {
    GameObject* o = todo.back();
    todo.pop_back();
    o->building_ = false;
    const auto& kids = o->children_.items();
    todo.insert(todo.end(), kids.begin(), kids.end());
  }
  root->refresh_active(root->parent() ? root->parent()->active_in_hierarchy() : true);
}

// Templates get the prefix "template:" so that the dump tells them apart from a scene object with
// the same path. Null gives an empty text.
std::string ref_text(const GameObject* o) {
  if (!o) return "";
  if (o->scene() == o->world().templates()) return "template:" + o->path();
  return o->path();
}

}  // namespace eng
