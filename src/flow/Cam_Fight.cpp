/*
 * Shifts the camera so that the hero and the enemies in weapon range fit on the screen. framing
 * works out the wanted offset in world space; late_update eases applied_ towards it and adds only
 * the change to the local position, so movement from elsewhere is kept. applied_ must match what
 * has been added, since framing subtracts it to find the unshifted camera.
 */
#include "flow/Cam_Fight.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "characters/HERO.h"
#include "characters/Unit.h"
#include "economy/Ataka.h"
#include "flow/GAME.h"
#include "flow/LEVEL.h"
#include "platform/render/Camera.h"

namespace game {

namespace {

constexpr float kChest = 1.2f;  // the height framed on each fighter
constexpr float kStep = 0.25f;  // metres per try when drawing back

}  // namespace

void Cam_Fight::start() { home_ = object().parent(); }

glm::vec3 Cam_Fight::framing() const {
  Unit* hero = HERO::_ ? HERO::_->_Unit.get() : nullptr;
  const eng::Camera* cam = object().find<eng::Camera>();
  eng::GameObject* root = LEVEL::_ ? &LEVEL::_->object() : nullptr;
  int i = GAME::_ ? GAME::_->i_Room : 0;
  // Rooms are children of LEVEL from 1 up; child 0 is the construction area, so index 0 means no
  // room.
  eng::GameObject* room = root && i > 0 ? root->child(static_cast<std::size_t>(i)) : nullptr;
  // A zero offset makes late_update ease the camera back to its usual place.
  if (!hero || !cam || !room || hero->_all_hp <= 0) return glm::vec3(0);

  glm::vec3 me = hero->object().transform.position();
  float my_reach = hero->_Ataka ? hero->_Ataka->_distance : 0;
  std::vector<glm::vec3> seen{me + glm::vec3(0, kChest, 0)};
  std::vector<Unit*> all;
  room->find_all_in_children(all);
  for (Unit* u : all) {
    if (u == hero || u->_klan == hero->_klan || u->_all_hp <= 0 || !u->object().active_in_hierarchy()) continue;
    // The longer of the two weapons decides, plus 1 m: with reaches 5 and 8 an enemy counts up to
    // 9 m away. If neither has reach, it is left out.
    float reach = std::max(my_reach, u->_Ataka ? u->_Ataka->_distance : 0.0f);
    glm::vec3 p = u->object().transform.position();
    if (reach > 0 && glm::distance(p, me) <= reach + 1) seen.push_back(p + glm::vec3(0, kChest, 0));
  }
  if (seen.size() < 2) return glm::vec3(0);

  // Slide so the fight's middle is where the hero would be, then draw back until all fit.
  glm::vec3 lo = seen[0], hi = seen[0];
  for (auto& p : seen) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // Uses the middle of the bounding box, not the average, so a crowd on one side does not pull the
  // view. Hero at x 0 and enemy at x 6 give a slide of 3.
  glm::vec3 slide = (lo + hi) * 0.5f - me;
  slide.y = 0;
  if (float l = glm::length(slide); l > _max_slide) slide *= _max_slide / l;

  glm::vec3 c0 = object().transform.position() - applied_;
  glm::quat q = object().transform.rotation();
  glm::vec3 f = q * glm::vec3(0, 0, 1), r = q * glm::vec3(1, 0, 0), u = q * glm::vec3(0, 1, 0);
  glm::vec2 s = cam->screen();
  float aspect = s.y > 0 ? s.x / s.y : 1;
  // Half the view height at depth 1, less the margin at both edges: a _margin of 0.1 keeps 0.8 of
  // it.
  float ty = std::tan(glm::radians(cam->field_of_view) * 0.5f) * (1 - 2 * _margin);
  float tx = ty * aspect;
  for (float back = 0;; back += kStep) {
    glm::vec3 c = c0 + slide - f * back;
    bool fits = true;
    for (auto& p : seen) {
      glm::vec3 d = p - c;
      float z = glm::dot(d, f);
      // Compares the sideways offset with slope times depth, which holds only in front of the
      // camera, hence the near plane test first.
      if (z <= cam->near_plane || std::abs(glm::dot(d, r)) > tx * z || std::abs(glm::dot(d, u)) > ty * z) fits = false;
    }
    // Gives up at _max_back even if someone is still outside, which also ends the loop.
    if (fits || back >= _max_back) return slide - f * back;
  }
}

void Cam_Fight::late_update() {
  if (object().parent() != home_.get()) {
    applied_ = glm::vec3(0);
    return;
  }
  glm::vec3 want = framing();
  // The exponential makes the easing independent of frame rate: two steps of 0.01 s cover as much
  // as one of 0.02 s.
  float k = 1 - std::exp(-_ease * world().time.dt);
  glm::vec3 next = applied_ + (want - applied_) * k;
  // Easing alone would only creep closer, so the last millimetre is snapped.
  if (glm::length(next - want) < 1e-3f) next = want;
  glm::vec3 delta = next - applied_;
  if (glm::length(delta) == 0) return;
  glm::quat up = home_ ? home_->transform.rotation() : glm::quat(1, 0, 0, 0);
  eng::Transform& t = object().transform;
  // delta is in world axes, while the local position is in the holder's, so the holder's rotation
  // is undone first.
  t.set_local_position(t.local_position() + glm::inverse(up) * delta);
  applied_ = next;
}

}  // namespace game
