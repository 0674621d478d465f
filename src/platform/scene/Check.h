#pragma once
// Check: what `game --check-scenes` runs before a build ships. Every scene of the build list
// (or the one --scene file) and every template under <assets>/templates is read without waking
// anything, and each component is held against the rules registered for its kind. Rules read
// fields as the dump writes them. A kind's rules are registered with the kind itself:
//
//   reg.add<Printer_X>("Printer_X")
//       .field("_timer", &Printer_X::_timer)
//       .check(check::above("_timer", 0))
//       .check(check::child("#0/#1", "the model part that gets the outline"));
//
// Rules that hold for every kind with a given field go straight into `reg.checks`.
//
// Each fault is one line "<file>: <object path>: <Kind.field>: <what>", worded like the
// loader's errors; a file that does not load is one fault with the loader's own message. A rule
// that names a field its kind does not have is a fault too: the table is out of date.
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Registry.h"

namespace eng {

struct Options;
class Scene;
class World;

class CheckCtx {
 public:
  CheckCtx(World& world, const Scene* scene, const Component& c, std::string file, std::vector<std::string>& faults)
      : world_(world), scene_(scene), component_(c), file_(std::move(file)), faults_(faults) {}

  const Component& component() const { return component_; }
  const GameObject& object() const { return component_.object(); }
  // The field's value as the dump writes it; null (and a fault) when the kind has no such field.
  json field(std::string_view name);
  // The object a reference field names, or null when it is unset or names nothing loaded.
  GameObject* target(std::string_view name);
  GameObject* target_of(const json& ref) const;
  // One fault at this component; `field` is a field name or a short place such as "child #0".
  void fault(std::string_view field, const std::string& what);
  void fault_at(const GameObject& o, std::string_view field, const std::string& what);
  const std::string& assets() const;
  // True while a template file is checked: references that only a placed copy can set wait.
  bool in_template() const;

 private:
  World& world_;
  const Scene* scene_;
  const Component& component_;
  std::string file_;
  std::vector<std::string>& faults_;
};

namespace check {

using Rule = std::function<void(CheckCtx&)>;

// The object has the child path ("#0/#1" is child 1 of child 0; names work too).
Rule child(std::string path, std::string what);
// The object a reference field names has the child path.
Rule child_of(std::string field, std::string path, std::string what);
// A reference field names something.
Rule set(std::string field);
// A reference that each placed copy sets to an object of its scene: checked in scenes only.
Rule placed(std::string field);
// A list field has at least `n` entries, and none of the first `n` is unset or empty.
Rule entries(std::string field, std::size_t n);
// A number field is above `floor` / at least `floor` / within [lo, hi].
Rule above(std::string field, double floor);
Rule at_least(std::string field, double floor);
Rule within(std::string field, double lo, double hi);
// A curve field has at least one key, so evaluating it gives a value rather than 0 everywhere.
Rule keyed(std::string field);
// A text field is not empty.
Rule text(std::string field);
// A text field, or each entry of a list of texts, names a file <assets>/<folder>/<name><suffix>.
Rule files(std::string field, std::string folder, std::string suffix = "");
// The object carries a component of `kind` too; `what` says what goes wrong without it.
Rule same_object(std::string kind, std::string what);
// The object or one below it carries a component of `kind`.
Rule in_tree(std::string kind, std::string what);
// The object or one of its parents carries a component of one of `kinds` (the first is named).
Rule parent_kind(std::initializer_list<std::string_view> kinds, std::string what);
// The object carries a collider, so that overlap queries find it.
Rule collider_here(std::string what);
// A reference field that must name an object carrying `kind` (the field's type only asks for an object).
Rule names_kind(std::string field, std::string kind);

// The first component of `kind` on the object, or null; a field's value as the dump writes it
// (null when the component has no such field).
const Component* component_of(const GameObject& o, std::string_view kind);
json field_of(const Component& c, std::string_view name);

}  // namespace check

// A check that needs the scene played rather than read (a navigation mesh, woken behaviours):
// given each scene file that loaded and the roots read from it, it adds its faults.
using PlayCheck = std::function<void(const std::string& file, const std::vector<GameObject*>& roots,
                                     std::vector<std::string>& faults)>;

// Loads and checks as above, writing one line per fault (or "scenes: ok") to `out`. Returns 0
// when all is sound and 2 otherwise, the program's code for bad data.
int check_scenes(const Options& opts, void (*register_game)(Registry&), std::ostream& out,
                 const PlayCheck& played = {});

}  // namespace eng
