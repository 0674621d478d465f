/*
 * Sums voices in float, chunk by chunk: each voice is resampled into a small accumulator, and only
 * the finished sum is scaled by the master volume, limited if asked, rounded and saturated. A
 * voice's position carries over between chunks and calls, so it picks up where it stopped.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace eng {

namespace {

// Mixing goes through a float buffer this many frames long, kept on the callback's stack.
constexpr std::size_t kChunkFrames = 256;

// A mono clip's one sample goes to both sides.
template <int kChannels>
void add_voice(Voice& v, std::span<float> acc, std::size_t frames) {
  const std::int16_t* s = v.clip->samples().data();
  const std::size_t length = v.clip->frames();
  const double step = v.step();
  for (std::size_t i = 0; i < frames; ++i) {
    // Repeated, since one step can pass a very short clip several times and muted mixing moves the
    // position on without wrapping: position 10 in a 3-frame loop becomes 1.
    if (v.loop)
      while (v.position >= static_cast<double>(length)) v.position -= static_cast<double>(length);
    auto at = static_cast<std::size_t>(v.position);
    if (at >= length) break;
    auto frac = static_cast<float>(v.position - static_cast<double>(at));
    // A loop's last frame blends into frame 0, so the seam is interpolated like any other step; a
    // clip that ends blends towards silence.
    bool last = at + 1 >= length;
    std::size_t next = last ? 0 : at + 1;
    for (int c = 0; c < kMixChannels; ++c) {
      const int side = kChannels == 1 ? 0 : c;
      float a = s[at * kChannels + side];
      float b = last && !v.loop ? 0.0f : s[next * kChannels + side];
      acc[i * kMixChannels + c] += v.volume * (a + (b - a) * frac);
    }
    v.position += step;
  }
}

// The curve leaves the knee with slope 1, so there is no kink: the knee is near 22937, and 27852
// comes out near 26680.
float limited(float x) {
  constexpr float knee = kKnee * 32767, room = (kCeiling - kKnee) * 32767;
  float a = std::abs(x);
  if (a <= knee) return x;
  return std::copysign(knee + room * std::tanh((a - knee) / room), x);
}

}  // namespace

void mix(std::span<Voice> voices, float master, bool muted, std::span<std::int16_t> out, bool limit) {
  const std::size_t total = out.size() / kMixChannels;
  if (muted) {
    std::fill(out.begin(), out.end(), std::int16_t{0});
    for (Voice& v : voices)
      if (!v.done()) v.position += v.step() * static_cast<double>(total);
    return;
  }
  std::array<float, kChunkFrames * kMixChannels> acc;
  for (std::size_t start = 0; start < total; start += kChunkFrames) {
    std::size_t n = std::min(kChunkFrames, total - start);
    std::span<float> chunk(acc.data(), n * kMixChannels);
    std::fill(chunk.begin(), chunk.end(), 0.0f);
    for (Voice& v : voices) {
      if (v.done()) continue;
      if (v.clip->channels() == 1)
        add_voice<1>(v, chunk, n);
      else
        add_voice<2>(v, chunk, n);
    }
    std::int16_t* o = out.data() + start * kMixChannels;
    for (std::size_t i = 0; i < chunk.size(); ++i) {
      float x = chunk[i] * master;
      o[i] = static_cast<std::int16_t>(std::clamp(std::lrint(limit ? limited(x) : x), -32768L, 32767L));
    }
  }
  // An odd-sized buffer has one sample beyond the last whole frame.
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(total * kMixChannels), out.end(), std::int16_t{0});
}

}  // namespace eng
