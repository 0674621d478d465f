#include "platform/core/Random.h"

#include <algorithm>

namespace eng {

namespace {
constexpr std::uint64_t kMultiplier = 6364136223846793005ull;
constexpr std::uint64_t kIncrement = 1442695040888963407ull;  // any odd number; one fixed stream
}  // namespace

void Random::seed(std::uint64_t s) {
  // The seed goes in between two steps so that nearby seeds (1, 2, 3) start far apart.
  state_ = 0;
  next();
  state_ += s;
  next();
}

std::uint32_t Random::next() {
  const std::uint64_t old = state_;
  state_ = old * kMultiplier + kIncrement;
  const auto xorshifted = std::uint32_t(((old >> 18u) ^ old) >> 27u);
  const auto rot = std::uint32_t(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::range(int lo, int hi) {
  if (hi <= lo) return lo;
  const auto span = std::uint32_t(std::int64_t(hi) - lo);
  // Draws below the threshold would favour the low end of the span; redraw them.
  const std::uint32_t threshold = (0u - span) % span;
  std::uint32_t r = next();
  while (r < threshold) r = next();
  return int(std::int64_t(lo) + r % span);
}

float Random::value() {
  // 24 bits is all a float in [0, 1] can hold evenly; dividing by the largest keeps 1 reachable.
  return float(next() >> 8) / 16777215.0f;
}

float Random::range(float lo, float hi) {
  const double r = double(lo) + (double(hi) - lo) * value();
  // Rounding back to float can land one step past an end; the ends are promised, so hold them.
  return std::clamp(float(r), std::min(lo, hi), std::max(lo, hi));
}

glm::vec3 Random::inside_unit_sphere() {
  for (;;) {
    // One draw per statement: argument order is up to the compiler and would shuffle axes.
    const float x = range(-1.0f, 1.0f);
    const float y = range(-1.0f, 1.0f);
    const float z = range(-1.0f, 1.0f);
    const glm::vec3 p(x, y, z);
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

glm::vec2 Random::inside_unit_circle() {
  for (;;) {
    const float x = range(-1.0f, 1.0f);
    const float y = range(-1.0f, 1.0f);
    const glm::vec2 p(x, y);
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

}  // namespace eng
