#include "platform/anim/AnimClip.h"

#include <algorithm>

#include "platform/core/Transform.h"

namespace eng {

namespace {

using json = nlohmann::json;

constexpr const char* kAxes[3] = {"x", "y", "z"};

int axis_of(const std::string& k) {
  for (int i = 0; i < 3; ++i)
    if (k == kAxes[i]) return i;
  return -1;
}

bool read_axes(const json& j, const std::string& where, std::array<Curve, 3>& out, unsigned& axes, float& last,
               std::string& error) {
  if (!j.is_object()) {
    error = where + ": expected {\"x\": curve, \"y\": curve, \"z\": curve}, got " + j.dump();
    return false;
  }
  for (auto& [k, v] : j.items()) {
    int a = axis_of(k);
    if (a < 0) {
      error = where + ": unknown axis \"" + k + "\" (expected x, y, z)";
      return false;
    }
    std::string e;
    out[a] = Curve::from_json(v, e);
    if (!e.empty()) {
      error = where + "." + k + ": " + e;
      return false;
    }
    if (!out[a].keys.empty()) last = std::max(last, out[a].keys.back().time);
    axes |= 1u << a;
  }
  return true;
}

}  // namespace

void fade_pose(const Pose& from, Pose& to, float w) {
  BoneMask rm = from.rot_mask | to.rot_mask, pm = from.pos_mask | to.pos_mask;
  for (int i = 0; i < kBoneCount; ++i) {
    if (rm & (1u << i)) to.rot[i] = glm::slerp(from.rot[i], to.rot[i], w);
    if (pm & (1u << i)) to.pos[i] = glm::mix(from.pos[i], to.pos[i], w);
  }
  to.rot_mask = rm;
  to.pos_mask = pm;
}

void overlay_pose(Pose& base, const Pose& top, float w, BoneMask mask) {
  BoneMask rm = top.rot_mask & mask, pm = top.pos_mask & mask;
  for (int i = 0; i < kBoneCount; ++i) {
    if (rm & (1u << i)) base.rot[i] = w >= 1 ? top.rot[i] : glm::slerp(base.rot[i], top.rot[i], w);
    if (pm & (1u << i)) base.pos[i] = glm::mix(base.pos[i], top.pos[i], w);
  }
  base.rot_mask |= rm;
  base.pos_mask |= pm;
}

void AnimClip::sample(float t, Pose& pose) const {
  for (const Track& tr : tracks) {
    int i = static_cast<int>(tr.bone);
    if (tr.has_rot) {
      pose.rot[i] = euler_to_quat({tr.rot[0].evaluate(t), tr.rot[1].evaluate(t), tr.rot[2].evaluate(t)});
      pose.rot_mask |= 1u << i;
    }
    if (tr.pos_axes) {
      for (int a = 0; a < 3; ++a)
        if (tr.pos_axes & (1u << a)) pose.pos[i][a] = tr.pos[a].evaluate(t);
      pose.pos_mask |= 1u << i;
    }
  }
}

glm::vec3 AnimClip::hips_position(float t, glm::vec3 rest) const {
  for (const Track& tr : tracks)
    if (tr.bone == Bone::Hips)
      for (int a = 0; a < 3; ++a)
        if (tr.pos_axes & (1u << a)) rest[a] = tr.pos[a].evaluate(t);
  return rest;
}

bool AnimClip::from_json(const json& j, const std::string& name, AnimClip& out, std::string& error) {
  out = AnimClip{};
  out.name = name;
  if (!j.is_object()) {
    error = "expected {\"length\": seconds, \"bones\": {...}}";
    return false;
  }
  for (auto& [k, v] : j.items())
    if (k != "length" && k != "bones") {
      error = "unknown field \"" + k + "\" (expected length, bones)";
      return false;
    }
  auto bones = j.find("bones");
  if (bones == j.end() || !bones->is_object()) {
    error = "bones: expected {\"BoneName\": {\"rotation\": ..., \"position\": ...}}";
    return false;
  }
  float last = 0;
  for (auto& [bname, bj] : bones->items()) {
    std::string where = "bones." + bname;
    auto bone = bone_from_name(bname);
    if (!bone) {
      error = where + ": not a humanoid bone";
      return false;
    }
    if (!bj.is_object()) {
      error = where + ": expected {\"rotation\": ..., \"position\": ...}";
      return false;
    }
    Track tr;
    tr.bone = *bone;
    for (auto& [k, v] : bj.items()) {
      unsigned axes = 0;
      if (k == "rotation") {
        if (!read_axes(v, where + ".rotation", tr.rot, axes, last, error)) return false;
        tr.has_rot = axes != 0;
      } else if (k == "position") {
        if (!read_axes(v, where + ".position", tr.pos, tr.pos_axes, last, error)) return false;
      } else {
        error = where + ": unknown field \"" + k + "\" (expected rotation, position)";
        return false;
      }
    }
    if (tr.has_rot) out.rot_mask |= 1u << static_cast<int>(tr.bone);
    if (tr.pos_axes) out.pos_mask |= 1u << static_cast<int>(tr.bone);
    out.tracks.push_back(std::move(tr));
  }
  out.length = last > 0 ? last : 1;
  if (auto len = j.find("length"); len != j.end()) {
    if (!len->is_number() || !(len->get<double>() > 0)) {
      error = "length: expected seconds above 0, got " + len->dump();
      return false;
    }
    out.length = len->get<float>();
  }
  return true;
}

}  // namespace eng
