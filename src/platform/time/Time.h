#pragma once
// Game clock. `dt` is the scaled frame time (the fixed step while physics steps run),
// `unscaled_dt` the real one; at scale 0 scaled time stands still and unscaled time goes on.
namespace eng {

struct Time {
  static constexpr float kFixedStep = 0.02f;   // seconds of scaled time per physics step
  static constexpr int kMaxStepsPerFrame = 8;  // a long hitch does not spiral

  double time = 0;           // scaled seconds since start
  double unscaled_time = 0;  // real seconds since start
  float dt = 0;
  float unscaled_dt = 0;
  float scale = 1;
  long frame = 0;
  double fixed_time = 0;  // scaled time reached by physics steps
};

}  // namespace eng
