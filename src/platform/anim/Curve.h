#pragma once
// Curve: an animation curve as designers author it: keys with in and out tangents, cubic
// Hermite between neighbouring keys, and a wrap mode before the first key and after the last.
// An infinite tangent on either side of a segment makes it a step that holds the earlier value.
// from_json never throws: a malformed curve comes back empty and `error` names the part at
// fault ("keys[2]: expected 2 or 4 numbers"); error is left empty on success. The linear and
// ease_in_out helpers throw std::invalid_argument when t1 is not after t0, a caller's mistake.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace eng {

struct Curve {
  struct Key {
    float time = 0;
    float value = 0;
    float in_tangent = 0;   // slope arriving at the key, value per second
    float out_tangent = 0;  // slope leaving the key
    bool operator==(const Key&) const = default;
  };
  enum class Wrap { Clamp, Loop, PingPong };

  // Kept sorted by strictly increasing time. Code that fills keys by hand must keep that order;
  // evaluate never reads out of bounds on unsorted keys but the shape is then meaningless.
  std::vector<Key> keys;
  Wrap pre = Wrap::Clamp;
  Wrap post = Wrap::Clamp;

  // Runs per animated property per frame, so it never allocates: keys are scanned in order up
  // to 8 and binary searched beyond. No keys gives 0, one key gives its value. A NaN time, or an
  // infinite one under Loop or PingPong, has no place on the curve and gives NaN.
  float evaluate(float t) const;

  // {"keys": [[t, v, in, out] or [t, v], ...], "pre": "clamp"|"loop"|"pingpong", "post": ...}.
  // A tangent may be "inf" or "-inf" for a step; pre and post default to clamp.
  static Curve from_json(const nlohmann::json& j, std::string& error);
  nlohmann::json to_json() const;

  // Straight line from (t0, v0) to (t1, v1): both tangents are the slope.
  static Curve linear(float t0, float v0, float t1, float v1);
  // Flat tangents at both ends, so the value eases out of v0 and into v1.
  static Curve ease_in_out(float t0, float v0, float t1, float v1);

  bool operator==(const Curve&) const = default;
};

}  // namespace eng
