/*
 * Runs one particle system from queued requests to live particles. Calls to emit and the playing
 * flag only record what is wanted; simulate turns that into particles, first moving, ageing and
 * dropping the old ones, then calling spawn for the new. Particles are stored in world space, so
 * moving the object later leaves them where they are.
 */
#include "platform/render/Particles.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Random.h"
#include "platform/core/World.h"

namespace eng {

void ParticleSystem::awake() {
  if (play_on_awake) play();
}

void ParticleSystem::emit(int n) { pending_ = std::min(pending_ + std::max(n, 0), kMaxParticles); }

void ParticleSystem::spawn(Random& random) {
  int cap = std::clamp(max_particles, 0, kMaxParticles);
  // At the cap the request is dropped, not kept for a later step.
  if (static_cast<int>(particles_.size()) >= cap) return;
  const Transform& t = transform();
  glm::vec3 local{(random.value() - 0.5f) * box.x, (random.value() - 0.5f) * box.y, (random.value() - 0.5f) * box.z};
  // A direction inside the cone about local up, spread evenly over the cap.
  float cos_max = std::cos(glm::radians(std::clamp(spread, 0.0f, 180.0f)));
  float c = 1 - random.value() * (1 - cos_max), s = std::sqrt(std::max(0.0f, 1 - c * c));
  float a = random.value() * 6.2831853f;
  glm::vec3 dir = t.transform_direction({s * std::cos(a), c, s * std::sin(a)});
  // The floor on life keeps it above zero.
  particles_.push_back({t.transform_point(local), dir * speed, 0, std::max(lifetime, 1e-3f), size});
}

void ParticleSystem::simulate(float dt, Random& random) {
  if (dt < 0) dt = 0;
  glm::vec3 g{0, -9.81f * gravity, 0};
  for (auto& p : particles_) {
    p.velocity += g * dt;
    p.position += p.velocity * dt;
    p.age += dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
  // Bursts are taken even when stopped, so emit works without play.
  int n = pending_;
  pending_ = 0;
  if (playing_) {
    elapsed_ += dt;
    if (!looping && elapsed_ >= duration) playing_ = false;
    // Rate 10 at dt 0.016 adds 0.16 a step: the seventh reaches 1.12, spawns one and keeps 0.12.
    carry_ += std::max(rate, 0.0f) * dt;
    int whole = static_cast<int>(carry_);
    carry_ -= static_cast<float>(whole);
    n += whole;
  }
  for (int i = 0; i < n; ++i) spawn(random);
}

}  // namespace eng
