#pragma once
// AnimClip: an animation keyed per humanoid bone. Each bone may have Euler rotation curves (local
// degrees, applied z, then x, then y; a missing axis stays at 0) and position curves (local
// metres; a missing axis keeps the bone's rest value). Curves are eng::Curve.
//
//   {"length": 0.6,
//    "bones": {"LeftUpperLeg": {"rotation": {"x": {"keys": [[0, 30], [0.3, -30], [0.6, 30]]}}},
//              "Hips": {"position": {"y": {"keys": [[0, 0.95], [0.15, 1.0], [0.3, 0.95]]}}}}}
//
// "length" defaults to the last key time. from_json never throws; it returns false with an
// error naming the part at fault ("bones.Tail: not a humanoid bone").
#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/anim/Curve.h"
#include "platform/anim/Humanoid.h"

namespace eng {

// Local rotations and positions of every bone, with the bones a source actually sets.
struct Pose {
  std::array<glm::quat, kBoneCount> rot{};
  std::array<glm::vec3, kBoneCount> pos{};
  BoneMask rot_mask = 0;
  BoneMask pos_mask = 0;
};

// Both poses hold the rest values in the bones they do not set, so a cross-fade mixes every bone:
// to = mix(from, to, w), masks joined.
void fade_pose(const Pose& from, Pose& to, float w);
// base = mix(base, top, w) for the bones that top sets and `mask` lets through.
void overlay_pose(Pose& base, const Pose& top, float w, BoneMask mask);

struct AnimClip {
  struct Track {
    Bone bone = Bone::Hips;
    std::array<Curve, 3> rot;
    std::array<Curve, 3> pos;
    bool has_rot = false;
    unsigned pos_axes = 0;  // bit per keyed position axis
    // Set by from_json: the rotation axes whose curve gives one value at every finite time, that
    // value, and the whole rotation when all three hold.
    unsigned rot_held = 0;
    glm::vec3 held{0};
    glm::quat still{1, 0, 0, 0};
  };
  std::string name;
  float length = 1;
  std::vector<Track> tracks;
  BoneMask rot_mask = 0;
  BoneMask pos_mask = 0;

  // Writes the keyed bones at clip time t (seconds, not wrapped) over `pose`. The tracks must not
  // change once the clip has been sampled: the last few times sampled are kept.
  void sample(float t, Pose& pose) const;
  // Hips position at clip time t, or the rest value for axes the clip does not key.
  glm::vec3 hips_position(float t, glm::vec3 rest) const;

  static bool from_json(const nlohmann::json& j, const std::string& name, AnimClip& out, std::string& error);

 private:
  // Figures that start together play their clips in step, so one sampling serves a crowd; a few
  // times are kept for the groups that are out of step with each other. Values per track.
  struct Sampled {
    std::uint32_t time = 0;  // the bits of t: -0 may sample otherwise than +0
    bool filled = false;
    std::vector<glm::quat> rot;
    std::vector<glm::vec3> pos;
  };
  const Sampled& sampled(float t) const;
  mutable std::array<Sampled, 4> sampled_;
  mutable unsigned next_ = 0;
};

}  // namespace eng
