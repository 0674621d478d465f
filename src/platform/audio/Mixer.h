#pragma once
// Mixer: sums playing voices into 16-bit stereo output. Pure code over memory buffers, so the
// audio callback and the tests run exactly the same thing. Nothing here fails or allocates.
#include <cstdint>
#include <memory>
#include <span>

#include "platform/audio/Clip.h"

namespace eng {

inline constexpr float kMinPitch = 0.125f;
inline constexpr float kMaxPitch = 8.0f;
inline constexpr float kMaxVolume = 4.0f;

struct Voice {
  std::shared_ptr<const Clip> clip;
  double position = 0;  // in clip frames; fractional unless the clip is at the mix rate and pitch 1
  float volume = 1;
  float pitch = 1;
  bool loop = false;     // starts over at its end until stopped (music, ambience)
  std::uint64_t id = 0;  // the handle a play returned, for stopping a loop
  // Clip frames an output frame moves the voice on.
  double step() const { return static_cast<double>(pitch) * clip->rate() / kMixRate; }
  bool done() const {
    return !clip || clip->frames() == 0 || (!loop && position >= static_cast<double>(clip->frames()));
  }
};

// The limiter of the device's mix: sums above kKnee of full scale bend smoothly towards
// kCeiling and never pass it, so many sounds at once never clip (kCeiling is -1.4 dBFS).
inline constexpr float kKnee = 0.7f;
inline constexpr float kCeiling = 0.85f;

// Replaces `out` (interleaved stereo) with the sum of the voices times `master`, and moves each
// voice on. A clip's own rate and the pitch resample by linear interpolation. Sums beyond the 16-bit range saturate, or
// with `limit` pass the limiter above. Muted output is silence while the voices still move on,
// so unmuting never replays old sounds.
void mix(std::span<Voice> voices, float master, bool muted, std::span<std::int16_t> out, bool limit = false);

}  // namespace eng
