/*
 * Converts bones to their usual names and back through one table in the order of the Bone enum,
 * where the enum value is the index.
 */
#include "platform/anim/Humanoid.h"

#include <cctype>
#include <string>

namespace eng {

namespace {

constexpr const char* kNames[kBoneCount] = {
    "Hips",         "Spine",    "Chest",         "Neck",          "Head",          "LeftShoulder", "LeftUpperArm",
    "LeftLowerArm", "LeftHand", "RightShoulder", "RightUpperArm", "RightLowerArm", "RightHand",    "LeftUpperLeg",
    "LeftLowerLeg", "LeftFoot", "RightUpperLeg", "RightLowerLeg", "RightFoot"};

std::string folded(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != '_' && c != '-' && c != ' ' && c != ':')
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

const char* bone_name(Bone b) {
  int i = static_cast<int>(b);
  return i >= 0 && i < kBoneCount ? kNames[i] : "?";
}

std::optional<Bone> bone_from_name(std::string_view name) {
  std::string f = folded(name);
  // Both sides are folded, so "left-upper arm" becomes "leftupperarm" and matches entry 6; a name
  // made only of separators folds to nothing and matches no bone.
  for (int i = 0; i < kBoneCount; ++i)
    if (f == folded(kNames[i])) return static_cast<Bone>(i);
  return std::nullopt;
}

}  // namespace eng
