// The bot at the stations that close a room by the hero's work: the fuel station (bring the
// tanker in, take its nozzle, stand at the filling point) and the painting (take the tank, then
// walk round the podium so the stream covers the whole model).
#include <array>
#include <cmath>

#include "autoplay/Plans.h"
#include "characters/HERO.h"
#include "platform/physics/Collider.h"
#include "stations/Draw.h"
#include "stations/Fuel.h"

namespace game::autoplay {

namespace {

constexpr glm::vec3 kParkCall{0, 0, -1.0f};  // room-local: close enough to the parking place to call the tanker
// Room-local painting spots west of the podium, and frames to stay at each.
constexpr std::array<glm::vec3, 3> kPaintSpots = {glm::vec3(-3.4f, 0, 3.5f), glm::vec3(-4.1f, 0, 3.5f),
                                                  glm::vec3(-2.7f, 0, 3.5f)};
constexpr int kPaintFrames = 6 * 60;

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
  if (glm::distance(glm::vec2(tanker.x, tanker.z),
                    glm::vec2(room.transform.position().x, room.transform.position().z)) > 6)
    return walk_to(room.transform.transform_point(kParkCall), 0.5f, "call the tanker in");
  return walk_to(tanker, 0.5f, "take the nozzle");
}

std::optional<Want> plan_paint(eng::World&, eng::GameObject& room, Memory& m) {
  Draw* d = room.find_in_children<Draw>();
  if (!d || !HERO::_) return std::nullopt;
  if (!d->_trn_Balon) {
    if (d->_Col && !d->_Col->enabled()) return std::nullopt;  // painted already
    return walk_to(d->object().transform.position(), 0.4f, "take the paint tank");
  }
  // The stream falls ahead of the hero: stand beside the podium facing north, a few seconds at
  // each of three spots, while the podium turns the whole car under it.
  glm::vec3 spot =
      room.transform.transform_point(kPaintSpots[static_cast<std::size_t>(m.paint_spot) % kPaintSpots.size()]);
  glm::vec3 me = HERO::_->object().transform.position();
  glm::vec2 gap{spot.x - me.x, spot.z - me.z};
  if (glm::length(gap) > 0.25f) {
    m.paint_frames = 0;
    // Come in from the south, so that the hero ends up facing north.
    if (std::abs(gap.x) > 0.3f) return walk_to(spot - glm::vec3(0, 0, 1), 0.25f, "walk round to a painting spot");
    return walk_to(spot, 0.2f, "step up to the painting spot");
  }
  if (++m.paint_frames > kPaintFrames) {
    m.paint_spot += 1;
    m.paint_frames = 0;
  }
  return Want{Want::Kind::Nothing, {}, 0, nullptr, "paint"};
}

}  // namespace game::autoplay
