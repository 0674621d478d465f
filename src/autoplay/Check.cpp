/*
 * Sweeps the world once per feed call and records each broken rule. The account comes first, then
 * one pass over the objects reads counters through the type registry and notes who holds each
 * item, and the clock comes last. Every finding goes through fault(), which fills the same faults_
 * that failed() reads, so a single breach marks the whole run as failed.
 */
#include "autoplay/Check.h"

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "characters/Unit.h"
#include "economy/SHOP.h"
#include "flow/PROTO.h"
#include "platform/core/World.h"
#include "platform/scene/Registry.h"
#include "production/Pallet.h"
#include "production/Stack.h"

namespace game::autoplay {

namespace {

// What stops game time while it is open: the outfit shop, and the purchase points' menus (clones
// of the "Menu…" templates under the hub's canvas).
bool pause_menu_open() {
  if (SHOP::_ && SHOP::_->object().active_in_hierarchy()) return true;
  eng::GameObject* canvas = PROTO::_ ? PROTO::_->_ui_Canvas.get() : nullptr;
  if (!canvas) return false;
  for (std::size_t i = 0; i < canvas->child_count(); ++i)
    if (eng::GameObject* c = canvas->child(i); c->active_self() && c->name.starts_with("Menu")) return true;
  return false;
}

bool counter_field(const std::string& name) { return name.starts_with("_corr_") || name.starts_with("_kol_corr_"); }

}  // namespace

void Check::fault(const eng::World& w, const std::string& rule, const std::string& what) {
  // The rule text is the key, so changing details belong in what; placed in rule, they would be
  // logged again and again.
  if (!faults_.insert(rule).second) return;
  const_cast<eng::World&>(w).log.line("check: frame " + std::to_string(w.time.frame) + ": " + rule + ": " + what);
}

void Check::feed(const eng::World& w, eng::Input&) {
  // NaN already fails the comparison, but positive infinity would pass it without isfinite.
  if (PROTO* hub = PROTO::_.get(); hub && !(std::isfinite(hub->_many) && hub->_many >= 0))
    fault(w, "money", "the account is " + std::to_string(hub->_many));

  std::map<const eng::GameObject*, std::string> holder;
  auto hold = [&](const eng::GameObject* item, const std::string& where) {
    if (!item) return;
    // emplace keeps the first holder, so an item listed twice, even within one stack, is reported
    // with both places.
    auto [it, fresh] = holder.emplace(item, where);
    if (!fresh) fault(w, "one place per item", item->path() + " is in " + it->second + " and in " + where);
  };
  for (const eng::GameObject* o : w.all_objects()) {
    for (auto& c : o->components()) {
      const eng::Component& comp = *c;
      const eng::TypeInfo* info = w.registry.find(typeid(comp));
      if (!info) continue;
      for (auto& f : info->fields) {
        if (!counter_field(f.name) || !f.write) continue;
        // Values that are not numbers are passed over; -1 is a fault, 0 is not.
        auto v = f.write(*c);
        if (v.is_number() && v.get<double>() < 0)
          fault(w, "counters at 0 or above", o->path() + " " + info->name + "." + f.name + " is " + v.dump());
      }
    }
    if (auto* u = o->find<Unit>())
      for (auto& s : u->_stack_S)
        if (s) hold(&s->object(), "the stack of " + o->path());
    if (auto* p = o->find<Pallet>())
      for (auto& t : p->_trn_S) hold(t.get(), "the pallet " + o->path());
  }
  if (w.time.scale == 0 && !pause_menu_open())
    fault(w, "time stands only under a menu", "time scale is 0 with no menu open");
}

}  // namespace game::autoplay
