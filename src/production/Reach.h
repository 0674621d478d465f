#pragma once
// Reach: the ring on the ground that shows how near the hero must come to use a station. One
// ring goes under every station of the level when the level starts (add_rings). Its radius is
// the station's reach as the use's reach test measures it: the station's trigger sphere as set,
// or the fixed reach of its kind; for the instant uses, which have no reach test (gate, fuel,
// painting), the sphere plus the hero's use capsule, which is where they start. A station's
// "UseArea" disc, where the level has one, is sized to the same radius. While the hero stands
// inside the reach and nothing can start (back full, nothing to hand over, too few coins for a
// worker, station spent), ring and disc turn grey.
#include <optional>

#include "platform/core/World.h"

namespace eng {
class LineRenderer;
class MeshRenderer;
class SphereCollider;
}  // namespace eng

namespace game {

struct Station_Reach {
  eng::Behaviour* station = nullptr;
  float radius = 0;
  eng::SphereCollider* sphere = nullptr;  // null for the kinds of fixed reach
};

// The station on `o` (its first behaviour of a station kind) and its reach, if any.
std::optional<Station_Reach> station_reach(eng::GameObject& o);

class Reach : public eng::Behaviour {
 public:
  static constexpr int kPoints = 48;
  static constexpr float kWidth = 0.07f;
  static constexpr float kLift = 0.06f;       // above the floor, under the hero's feet
  static constexpr float kIdle_Grey = 0.35f;  // seconds inside with no use running before the grey

  eng::Ref<eng::Behaviour> _station;
  float _radius = 0;
  bool _b_grey = false;

  // Puts a ring under every station in the tree of `root` that has none yet.
  static void add_rings(eng::GameObject& root);

  void late_update() override;
  void on_disable() override;
  void on_destroy() override;
  // The ring's radius on the ground (y = 0): the reach less what the station stands above it.
  float ground_radius() const;

 private:
  bool blocked();
  void colour(bool grey);
  eng::Ref<eng::SphereCollider> sphere_;
  eng::Ref<eng::GameObject> ring_;
  eng::Ref<eng::LineRenderer> line_;
  eng::Ref<eng::MeshRenderer> disc_;
  glm::vec4 line_colour_{1}, disc_colour_{1};
  float idle_ = 0;
  bool painted_ = false;
};

}  // namespace game
