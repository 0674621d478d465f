// The bot at the stations that close a room by the hero's work: the fuel station (bring the
// tanker in, take its nozzle, stand at the filling point) and the painting (take the tank, then
// walk round the podium so the stream covers the whole model).
#include <cmath>

#include "autoplay/Plans.h"
#include "characters/HERO.h"
#include "flow/LEVEL.h"
#include "platform/physics/Collider.h"
#include "stations/Draw.h"
#include "stations/Fuel.h"

namespace game::autoplay {

namespace {

Want walk_to(glm::vec3 p, float near, std::string why) { return {Want::Kind::Walk, p, near, nullptr, std::move(why)}; }

constexpr glm::vec3 kParkCall{0, 0, -1.0f};  // room-local: close enough to the parking place to call the tanker
constexpr float kCircle = 2.7f;               // metres from the podium's centre while painting
constexpr float kCircleStep = 0.6f;           // radians ahead on the circle

}  // namespace

std::optional<Want> plan_fuel(eng::World&, eng::GameObject& room) {
  Fuel* f = room.find_in_children<Fuel>();
  if (!f || !HERO::_) return std::nullopt;
  bool taken = f->_corr_Fuel > 0 || (f->_Col && !f->_Col->enabled());
  eng::GameObject* point = f->object().child(0);
  if (taken) {
    if (!point || !point->active_in_hierarchy()) return std::nullopt;
    return walk_to(point->transform.position(), 0.3f, "carry the nozzle to the filling point");
  }
  glm::vec3 tanker = f->object().transform.position();
  if (glm::distance(glm::vec2(tanker.x, tanker.z), glm::vec2(room.transform.position().x, room.transform.position().z)) > 6)
    return walk_to(room.transform.transform_point(kParkCall), 0.5f, "call the tanker in");
  return walk_to(tanker, 0.5f, "take the nozzle");
}

std::optional<Want> plan_paint(eng::World&, eng::GameObject& room) {
  Draw* d = room.find_in_children<Draw>();
  if (!d || !HERO::_ || !LEVEL::_) return std::nullopt;
  if (!d->_trn_Balon) {
    if (d->_Col && !d->_Col->enabled()) return std::nullopt;  // painted already
    return walk_to(d->object().transform.position(), 0.4f, "take the paint tank");
  }
  eng::GameObject* area = LEVEL::_->object().child_count() ? LEVEL::_->object().child(0) : nullptr;
  eng::GameObject* group = area && area->child_count() ? area->child(0) : nullptr;
  eng::GameObject* podium = group && group->child_count() ? group->child(0) : nullptr;
  if (!podium) return std::nullopt;
  glm::vec3 c = podium->transform.position();
  glm::vec3 me = HERO::_->object().transform.position();
  float a = std::atan2(me.z - c.z, me.x - c.x) + kCircleStep;
  return walk_to(c + kCircle * glm::vec3(std::cos(a), 0, std::sin(a)), 0.2f, "paint round the podium");
}

}  // namespace game::autoplay
