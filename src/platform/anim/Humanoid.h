#pragma once
// The bones of a humanoid skeleton and their names. An Animator finds them by name among the
// descendants of its object; the match ignores case and the separators '_', '-', ' ' and ':',
// so "LeftUpperArm", "left_upper_arm" and "Left Upper Arm" are the same bone.
#include <cstdint>
#include <optional>
#include <string_view>

namespace eng {

enum class Bone : int {
  Hips,
  Spine,
  Chest,
  Neck,
  Head,
  LeftShoulder,
  LeftUpperArm,
  LeftLowerArm,
  LeftHand,
  RightShoulder,
  RightUpperArm,
  RightLowerArm,
  RightHand,
  LeftUpperLeg,
  LeftLowerLeg,
  LeftFoot,
  RightUpperLeg,
  RightLowerLeg,
  RightFoot,
};
inline constexpr int kBoneCount = 19;
using BoneMask = std::uint32_t;  // bit i stands for bone i
inline constexpr BoneMask kAllBones = (1u << kBoneCount) - 1;

const char* bone_name(Bone b);  // the usual spelling, "LeftUpperArm"
std::optional<Bone> bone_from_name(std::string_view name);

}  // namespace eng
