#pragma once
// ParticleSystem: small camera-facing particles with a lifetime, a start speed along a cone
// about the object's up axis, gravity, and a colour that fades to end_color. Emission is by
// rate while playing, or in bursts with emit(n). Particles live in world space once emitted.
// The renderer steps every system at the animation moment of the frame, on scaled time, and
// draws them all in one batch.
//
// Errors: none; counts are clamped to kMaxParticles.
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Object.h"

namespace eng {

class Random;

class ParticleSystem : public Behaviour {
 public:
  static constexpr int kMaxParticles = 1000;

  bool play_on_awake = true;
  bool looping = true;
  float duration = 5;  // seconds of emission when not looping
  float rate = 10;     // per second while playing
  float lifetime = 1;
  float speed = 2;
  float spread = 25;  // cone half-angle, degrees
  float size = 0.2f;
  float gravity = 0;       // times 9.81 m/s² downward
  glm::vec3 box{0, 0, 0};  // emission volume, full extents in the object's space
  glm::vec4 color{1, 1, 1, 1};
  glm::vec4 end_color{1, 1, 1, 0};
  int max_particles = 200;

  void emit(int n);
  void play() {
    playing_ = true;
    elapsed_ = 0;
  }
  void stop() { playing_ = false; }  // no more emission; live particles finish
  void clear() { particles_.clear(); }
  bool playing() const { return playing_; }
  bool alive() const { return playing_ || !particles_.empty(); }
  int count() const { return static_cast<int>(particles_.size()); }

  struct Particle {
    glm::vec3 position, velocity;
    float age, life, size;
  };
  const std::vector<Particle>& particles() const { return particles_; }
  void simulate(float dt, Random& random);

  void awake() override;

 protected:
  void on_attach() override;
  void on_detach() override;

 private:
  void spawn(Random& random);
  std::vector<Particle> particles_;
  int pending_ = 0;  // emit() calls waiting for the next step
  float carry_ = 0;  // fractional emission left from the last step
  float elapsed_ = 0;
  bool playing_ = false;
};

}  // namespace eng
