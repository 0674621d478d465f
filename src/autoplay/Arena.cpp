// The bot among armed guards: with a weapon it closes in on the nearest guard until he is well
// inside the weapon's reach and lets the automatic fire do the rest; without one it goes to the
// weapon shop's point first (the shop then buys one). Menus it opened by walking over a point
// are closed again.
#include "autoplay/Plans.h"
#include "characters/HERO.h"
#include "characters/Unit.h"
#include "economy/Ataka.h"
#include "economy/Point_Shop.h"
#include "flow/PROTO.h"

namespace game::autoplay {

namespace {

constexpr float kNoTarget = 9999999;  // the weapon's _min_dist while it has none
constexpr int kStallFrames = 4 * 60;
constexpr float kFlank = 2.0f;  // metres beside a guard to shoot round his cover

eng::GameObject* find_named(eng::GameObject& o, const std::string& name) {
  if (o.name == name) return &o;
  for (std::size_t i = 0; i < o.child_count(); ++i)
    if (eng::GameObject* f = find_named(*o.child(i), name)) return f;
  return nullptr;
}

}  // namespace

std::optional<Want> plan_menus(eng::World&) {
  eng::GameObject* canvas = PROTO::_ ? PROTO::_->_ui_Canvas.get() : nullptr;
  if (!canvas) return std::nullopt;
  for (std::size_t i = 0; i < canvas->child_count(); ++i) {
    eng::GameObject* c = canvas->child(i);
    if (!c->active_self() || !c->name.starts_with("Menu")) continue;
    // A purchase point's menu: its close button is the one the point renamed "BBB".
    if (eng::GameObject* close = find_named(*c, "BBB")) return Want{Want::Kind::Tap, {}, 0, close, "close " + c->name};
  }
  return std::nullopt;
}

std::optional<Want> plan_arena(eng::World&, eng::GameObject& room, Memory& m) {
  Unit* me = HERO::_ ? HERO::_->_Unit.get() : nullptr;
  if (!me) return std::nullopt;
  std::vector<Unit*> all, guards;
  room.find_all_in_children(all);
  for (Unit* u : all)
    if (u->_klan != me->_klan && u->_all_hp > 0) guards.push_back(u);
  if (guards.empty()) return std::nullopt;
  glm::vec3 at = HERO::_->object().transform.position();
  if (!me->_Ataka) {
    std::vector<Point_Shop*> shops;
    room.find_all_in_children(shops);
    for (Point_Shop* s : shops)
      if (s->_n_type == 0) return walk_to(s->object().transform.position(), 0.3f, "get a weapon at the gun shop");
    return std::nullopt;
  }
  Unit* target = guards.front();
  float hp = 0;
  for (Unit* g : guards) {
    hp += g->_all_hp;
    if (glm::distance(g->object().transform.position(), at) < glm::distance(target->object().transform.position(), at))
      target = g;
  }
  if (hp != m.guards_hp) m.guards_hp = hp, m.stalled = 0;
  // While the weapon has a target in sight it fights by itself; when that hurts nobody for a
  // while (the shots end in cover, or at the edge of their reach) it closes in.
  if (me->_Ataka->_min_dist < kNoTarget && ++m.stalled < kStallFrames)
    return Want{Want::Kind::Nothing, {}, 0, nullptr, "fight"};
  if (m.stalled >= kStallFrames) {
    // Round the guard's cover: come up level with him, from the side the hero is on.
    glm::vec3 t = target->object().transform.position();
    float side = at.x < t.x ? -1.0f : 1.0f;
    return walk_to(t + glm::vec3(side * kFlank, 0, 0), 0.4f, "flank " + target->object().name);
  }
  return walk_to(target->object().transform.position(), 1.0f, "close in on " + target->object().name);
}

}  // namespace game::autoplay
