#pragma once
// NavAgent: a character that walks the navigation mesh as a member of the crowd. It joins the
// crowd when enabled (or when the mesh is built, whichever comes later), leaves it when disabled
// or destroyed, and each frame the Navigation module moves the object's transform along the path.
// Moving the transform from code slides the agent there along the mesh (a warp when far).
//
// Setters refuse values that make no sense (a negative speed, a team out of range) with a
// FieldError, which a scene file turns into a SceneError naming the file, object and field.
// set_destination returns false when no part of the mesh is near the point or the agent is not
// on the mesh yet; a destination given before the mesh exists is kept and used once it does.
#include <glm/glm.hpp>
#include <optional>

#include "platform/core/Object.h"

namespace eng {

class Navigation;

class NavAgent : public Behaviour {
 public:
  bool auto_braking = true;     // slows down to come to rest at the stopping distance
  bool update_rotation = true;  // turns the object toward its velocity at angular_speed

  float speed() const { return speed_; }
  void set_speed(float v);
  float angular_speed() const { return angular_speed_; }  // degrees per second
  void set_angular_speed(float v);
  float acceleration() const { return acceleration_; }
  void set_acceleration(float v);
  float stopping_distance() const { return stopping_distance_; }
  void set_stopping_distance(float v);
  float radius() const { return radius_; }
  void set_radius(float v);
  float height() const { return height_; }
  void set_height(float v);
  int team() const { return team_; }  // -1: no team; 0..kMaxTeams-1
  void set_team(int t);
  bool is_stopped() const { return stopped_; }  // keeps the destination but does not move
  void set_is_stopped(bool on);

  bool set_destination(glm::vec3 p);
  std::optional<glm::vec3> destination() const { return destination_; }
  void set_destination_field(std::optional<glm::vec3> p);  // the scene field; null clears
  void reset_path();
  // Places the agent at once at the nearest point of the mesh; false when none is near (the
  // agent stays put). Before the mesh exists the object is placed as asked and false returned.
  bool warp(glm::vec3 p);

  glm::vec3 velocity() const;
  // Along the path to the destination; 0 once arrived or without a destination.
  float remaining_distance() const;
  bool has_arrived() const { return arrived_; }
  bool path_partial() const { return partial_; }  // the destination cannot be reached; the agent goes as near as it can
  bool on_mesh() const;

  void on_enable() override;
  void on_disable() override;

 protected:
  void on_detach() override;

 private:
  friend class Navigation;
  float speed_ = 3.5f;
  float angular_speed_ = 120;
  float acceleration_ = 8;
  float stopping_distance_ = 0;
  float radius_ = 0.5f;
  float height_ = 2;
  int team_ = -1;
  bool stopped_ = false;
  std::optional<glm::vec3> destination_;

  Navigation* nav_ = nullptr;
  std::size_t index_ = 0;  // in the module's agent list
  int slot_ = -1;          // crowd agent index, -1 when not in a crowd
  bool params_dirty_ = true;
  bool target_pending_ = false;
  bool off_mesh_ = false;  // joined off the mesh: told at the next navigate unless a rebuild placed it
  bool arrived_ = false;
  bool partial_ = false;
  float max_speed_ = 0;  // what the crowd was last told, lowered while braking
  glm::vec3 written_{0.0f};
  unsigned written_version_ = 0;
};

}  // namespace eng
