/*
 * Reads animation clips from JSON, samples them into poses and blends poses together. from_json
 * builds one track per bone and works out which rotation axes never change, so that sampling can
 * skip their curves. sample gets its values from sampled, which keeps the results for the last few
 * times, and copies them over the caller's pose. fade_pose and overlay_pose then mix such poses,
 * using the bone masks to tell which bones were set.
 */
#include "platform/anim/AnimClip.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/Transform.h"

namespace eng {

namespace {

using json = nlohmann::json;

constexpr const char* kAxes[3] = {"x", "y", "z"};

// True when evaluate gives `v` at every finite time, to the bit: no keys, one key, or keys of one
// value joined by flat or stepped segments. A -0 is left out, as flat segments sum it to +0.
bool holds(const Curve& c, float& v) {
  // v is written even when the answer is false, so the caller must go by the result before using
  // it.
  v = c.keys.empty() ? 0.0f : c.keys[0].value;
  if (c.keys.size() <= 1) return true;
  if (v == 0 && std::signbit(v)) return false;
  for (std::size_t k = 1; k < c.keys.size(); ++k) {
    const Curve::Key& a = c.keys[k - 1];
    const Curve::Key& b = c.keys[k];
    // Compared by bits, so a +0 followed by a -0 counts as a change although the two are equal as
    // floats.
    if (std::bit_cast<std::uint32_t>(b.value) != std::bit_cast<std::uint32_t>(v)) return false;
    // An infinite tangent on either side makes the segment a step, which holds its value whatever
    // the other tangent is.
    const bool step = std::isinf(a.out_tangent) || std::isinf(b.in_tangent);
    if (!step && (a.out_tangent != 0 || b.in_tangent != 0)) return false;
  }
  return true;
}

int axis_of(const std::string& k) {
  for (int i = 0; i < 3; ++i)
    if (k == kAxes[i]) return i;
  return -1;
}

// Sets one bit in axes per axis named, so x and z give 1 + 4 = 5, and raises last to the latest
// final key time seen. Both are added to rather than reset, so one last can gather the time over
// all bones of a clip.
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

// The result is written into to: w = 0 gives from and w = 1 keeps to. A bone set by just one of
// the poses is mixed with the other's rest value, so both must hold one there.
void fade_pose(const Pose& from, Pose& to, float w) {
  BoneMask rm = from.rot_mask | to.rot_mask, pm = from.pos_mask | to.pos_mask;
  for (int i = 0; i < kBoneCount; ++i) {
    if (rm & (1u << i)) to.rot[i] = glm::slerp(from.rot[i], to.rot[i], w);
    if (pm & (1u << i)) to.pos[i] = glm::mix(from.pos[i], to.pos[i], w);
  }
  to.rot_mask = rm;
  to.pos_mask = pm;
}

// Bones outside the mask, or not set by top, keep their base values. At full weight the rotation
// is copied, which spares the slerp.
void overlay_pose(Pose& base, const Pose& top, float w, BoneMask mask) {
  BoneMask rm = top.rot_mask & mask, pm = top.pos_mask & mask;
  for (int i = 0; i < kBoneCount; ++i) {
    if (rm & (1u << i)) base.rot[i] = w >= 1 ? top.rot[i] : glm::slerp(base.rot[i], top.rot[i], w);
    if (pm & (1u << i)) base.pos[i] = glm::mix(base.pos[i], top.pos[i], w);
  }
  base.rot_mask |= rm;
  base.pos_mask |= pm;
}

// Looks the time up by its bits among the four kept samplings and computes it on a miss. Slots are
// refilled in turn, so a fifth new time replaces the first. The reference holds good until its
// slot is refilled, so use it before sampling further times.
const AnimClip::Sampled& AnimClip::sampled(float t) const {
  const auto bits = std::bit_cast<std::uint32_t>(t);
  for (const Sampled& s : sampled_)
    if (s.filled && s.time == bits) return s;
  Sampled& s = sampled_[next_];
  next_ = (next_ + 1) % sampled_.size();
  s.rot.resize(tracks.size());
  s.pos.resize(tracks.size());
  // The held values are proven for finite times only; at an infinite or NaN time the curves are
  // evaluated in full.
  const bool finite = std::isfinite(t);
  for (std::size_t k = 0; k < tracks.size(); ++k) {
    const Track& tr = tracks[k];
    // 7 is all three axis bits, so the quaternion made at load time serves and no Euler conversion
    // is needed.
    if (tr.has_rot && finite && tr.rot_held == 7) {
      s.rot[k] = tr.still;
    } else if (tr.has_rot) {
      glm::vec3 e;
      // With a moving x curve alone, the empty y and z curves hold 0 and rot_held is 6, so just x
      // is evaluated.
      for (int a = 0; a < 3; ++a) e[a] = finite && (tr.rot_held & (1u << a)) ? tr.held[a] : tr.rot[a].evaluate(t);
      s.rot[k] = euler_to_quat(e);
    }
    // Axes that are not keyed are left unwritten and may hold values from the slot's earlier use,
    // so readers must test pos_axes first, as sample does.
    for (int a = 0; a < 3; ++a)
      if (tr.pos_axes & (1u << a)) s.pos[k][a] = tr.pos[a].evaluate(t);
  }
  s.time = bits;
  s.filled = true;
  return s;
}

void AnimClip::sample(float t, Pose& pose) const {
  const Sampled& s = sampled(t);
  for (std::size_t k = 0; k < tracks.size(); ++k) {
    const Track& tr = tracks[k];
    int i = static_cast<int>(tr.bone);
    if (tr.has_rot) {
      pose.rot[i] = s.rot[k];
      pose.rot_mask |= 1u << i;
    }
    if (tr.pos_axes) {
      // Copied axis by axis, so an axis without keys keeps what the pose already had.
      for (int a = 0; a < 3; ++a)
        if (tr.pos_axes & (1u << a)) pose.pos[i][a] = s.pos[k][a];
      pose.pos_mask |= 1u << i;
    }
  }
}

// Evaluates the position curves directly, without going through sampled, so it doesn't use up one
// of the kept times.
glm::vec3 AnimClip::hips_position(float t, glm::vec3 rest) const {
  for (const Track& tr : tracks)
    if (tr.bone == Bone::Hips)
      for (int a = 0; a < 3; ++a)
        if (tr.pos_axes & (1u << a)) rest[a] = tr.pos[a].evaluate(t);
  return rest;
}

// out is reset first and filled as the parse goes on, so after a false return it may be half built
// and must not be used.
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
        // An empty rotation object names no axis and leaves the bone's rotation unset.
        tr.has_rot = axes != 0;
      } else if (k == "position") {
        if (!read_axes(v, where + ".position", tr.pos, tr.pos_axes, last, error)) return false;
      } else {
        error = where + ": unknown field \"" + k + "\" (expected rotation, position)";
        return false;
      }
    }
    // Done once both fields are read. A bone without rotation curves also gets rot_held 7, so
    // has_rot must be tested before it.
    for (int a = 0; a < 3; ++a)
      if (holds(tr.rot[a], tr.held[a])) tr.rot_held |= 1u << a;
    if (tr.rot_held == 7) tr.still = euler_to_quat(tr.held);
    if (tr.has_rot) out.rot_mask |= 1u << static_cast<int>(tr.bone);
    if (tr.pos_axes) out.pos_mask |= 1u << static_cast<int>(tr.bone);
    out.tracks.push_back(std::move(tr));
  }
  // A clip whose keys all sit at time 0, or that has none, gets one second, so the default length
  // is never zero.
  out.length = last > 0 ? last : 1;
  if (auto len = j.find("length"); len != j.end()) {
    if (!len->is_number() || !(len->get<double>() > 0)) {
      error = "length: expected seconds above 0, got " + len->dump();
      return false;
    }
    // A stated length wins over the last key time, even when it is shorter.
    out.length = len->get<float>();
  }
  return true;
}

}  // namespace eng
