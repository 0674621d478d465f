/*
 * Keeps an agent's settings and destination, and passes requests to Navigation once the agent has
 * a crowd slot. Without one, requests change only the agent's own fields or its transform. Setters
 * check a value before storing it, so a refused one changes nothing, and several raise
 * params_dirty_ to mark that the crowd's copy is stale. Navigation is used only behind a test of
 * slot_ or of the pointer itself.
 */
#include "platform/nav/NavAgent.h"

#include <string>

#include "platform/core/World.h"
#include "platform/nav/NavShapes.h"
#include "platform/nav/Navigation.h"

namespace eng {

namespace {
void at_least(float v, float min, const char* what) {
  // Written as a negation so that NaN, which fails every comparison, is refused too.
  if (!(v >= min))
    throw FieldError(std::string(what) + " must be at least " + std::to_string(min) + ", got " + std::to_string(v));
}
void above(float v, const char* what) {
  if (!(v > 0)) throw FieldError(std::string(what) + " must be above 0, got " + std::to_string(v));
}
}  // namespace

void NavAgent::set_speed(float v) {
  at_least(v, 0, "speed");
  speed_ = v;
  params_dirty_ = true;
}
void NavAgent::set_angular_speed(float v) {
  at_least(v, 0, "angular_speed");
  angular_speed_ = v;
}
void NavAgent::set_acceleration(float v) {
  above(v, "acceleration");
  acceleration_ = v;
  params_dirty_ = true;
}
void NavAgent::set_stopping_distance(float v) {
  at_least(v, 0, "stopping_distance");
  stopping_distance_ = v;
}
void NavAgent::set_radius(float v) {
  above(v, "radius");
  // NaN was already refused by above(), so a plain comparison is enough here.
  if (v > Navigation::kMaxAgentRadius)
    throw FieldError("radius must be at most " + std::to_string(Navigation::kMaxAgentRadius) + ", got " +
                     std::to_string(v));
  radius_ = v;
  params_dirty_ = true;
}
void NavAgent::set_height(float v) {
  above(v, "height");
  height_ = v;
  params_dirty_ = true;
}
void NavAgent::set_team(int t) {
  if (t < -1 || t >= kMaxTeams)
    throw FieldError("team must be -1 (none) or 0.." + std::to_string(kMaxTeams - 1) + ", got " + std::to_string(t));
  team_ = t;
  params_dirty_ = true;
  if (destination_) target_pending_ = true;  // the path may differ for the new team
}
void NavAgent::set_is_stopped(bool on) {
  stopped_ = on;
  params_dirty_ = true;
}

bool NavAgent::set_destination(glm::vec3 p) {
  destination_ = p;
  arrived_ = false;
  // Without a slot the point is already stored and marked pending; false then means "not yet", not
  // that the point was dropped.
  if (slot_ < 0) {
    target_pending_ = true;
    return false;
  }
  target_pending_ = false;
  return nav_->request_target(*this, false);
}

// Unlike set_destination, this leaves the request pending even when the agent has a slot, so no
// result is reported.
void NavAgent::set_destination_field(std::optional<glm::vec3> p) {
  if (!p) {
    reset_path();
    return;
  }
  destination_ = p;
  arrived_ = false;
  target_pending_ = true;
}

void NavAgent::reset_path() {
  destination_.reset();
  target_pending_ = false;
  arrived_ = false;
  partial_ = false;
  // Only the crowd needs telling; without a slot, clearing the fields above is the whole reset.
  if (slot_ >= 0) nav_->stop(*this, false);
}

bool NavAgent::warp(glm::vec3 p) {
  if (slot_ < 0) {
    transform().set_position(p);
    return false;
  }
  return nav_->warp(*this, p);
}

glm::vec3 NavAgent::velocity() const { return slot_ >= 0 ? nav_->velocity(*this) : glm::vec3(0); }
float NavAgent::remaining_distance() const { return slot_ >= 0 ? nav_->remaining(*this) : 0.0f; }
bool NavAgent::on_mesh() const { return slot_ >= 0 && nav_->on_mesh(*this); }

void NavAgent::on_enable() {
  // With no navigation module in the world the agent stays unregistered and nav_ is left as it
  // was.
  if (world().nav) world().nav->add(*this);
}

void NavAgent::on_disable() {
  // Tests nav_ rather than slot_, so an agent that is registered but has no crowd slot is removed
  // as well.
  if (nav_) nav_->remove(*this);
}

void NavAgent::on_detach() {
  if (nav_) nav_->remove(*this);
}

}  // namespace eng
