#pragma once
// Random: the game's one seeded source of random numbers, a small PCG of our own. The same seed
// gives the same sequence on every platform and standard library, which is what replays and
// tests rely on, so every draw is mapped from the raw 32-bit output here rather than through
// the std distributions. Nothing here fails or throws: empty ranges have a defined answer.
#include <cstdint>
#include <glm/glm.hpp>

namespace eng {

class Random {
 public:
  explicit Random(std::uint64_t s) { seed(s); }
  void seed(std::uint64_t s);

  // Whole number in [lo, hi); lo when hi <= lo.
  int range(int lo, int hi);
  // lo + (hi - lo) * value(): both ends can come out, and hi < lo still gives a value between.
  float range(float lo, float hi);
  // Uniform in [0, 1], both ends included.
  float value();
  // Uniform over the solid ball and disc of radius 1, boundary included.
  glm::vec3 inside_unit_sphere();
  glm::vec2 inside_unit_circle();

  // The raw 32-bit output every draw above is made from.
  std::uint32_t next();

 private:
  std::uint64_t state_ = 0;
};

}  // namespace eng
