#pragma once
// The player bot behind --autoplay. Each frame it looks at the scene (which screen is up, which
// room is being played, what the hero carries, where the stations stand) and plays as a person
// does: taps on buttons and joystick drags, nothing else. Room kinds each have a plan (Plans.h);
// a room whose kind has no plan is crossed to its exit gate.
#include <string>

#include "platform/core/World.h"
#include "platform/input/Driver.h"

namespace game::autoplay {

// What the bot wants this frame.
struct Want {
  enum class Kind { Nothing, Walk, Tap, TapAt, Drag } kind = Kind::Nothing;
  glm::vec3 to{0};                    // Walk: a world point the hero should reach
  float near = 0.4f;                  // Walk: close enough, metres
  eng::GameObject* button = nullptr;  // Tap: an interface element
  std::string why;                    // for the log
  glm::vec2 at{0};                    // TapAt: screen pixels, top-left; Drag: the thumb's offset
};

// What the bot remembers between frames.
struct Memory {
  eng::GameObject* shopped_in = nullptr;  // the room where the shop was last opened
  int purchases = 0;
  int holdoff = 0;                       // frames to keep still after pressing the crane's button
  int paint_spot = 0, paint_frames = 0;  // where the bot stands to paint, and for how long
  float guards_hp = 0;                   // the guards' health when it last fell
  int stalled = 0;                       // frames of fighting since it last fell
};

class Player : public eng::Driver {
 public:
  // Both levels are won once the third level start shows its help screen.
  static constexpr int kLevels = 2;

  void feed(const eng::World& world, eng::Input& in) override;
  bool done() const override { return done_; }
  int wins() const { return wins_; }

 private:
  Want decide(eng::World& w);
  void walk(eng::World& w, eng::Input& in, const Want& want);
  void tap(eng::World& w, eng::Input& in, eng::GameObject* button);
  void tap_at(eng::Input& in, glm::vec2 at);
  void drag(eng::Input& in, glm::vec2 offset);
  void release(eng::Input& in);

  enum class Hand { Free, Tapping, Dragging } hand_ = Hand::Free;
  int wait_ = 0;  // frames to keep the hand off after a tap, so screens can change
  std::string last_why_;
  int wins_ = 0;
  bool done_ = false;
  Memory memory_;
};

}  // namespace game::autoplay
