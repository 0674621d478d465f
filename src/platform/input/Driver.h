#pragma once
// Driver: something that plays the game from outside, as a person at the screen would: each
// frame, after the device and the input script, it may press, move and release the pointer and
// press keys on the frame's Input. It may look at the world to decide, but it must change
// nothing there; the game sees only the input. The player bot and random play are drivers.
namespace eng {

class World;
struct Input;

class Driver {
 public:
  virtual ~Driver() = default;
  virtual void feed(const World& world, Input& in) = 0;
  // A headless run ends as soon as a driver says it is done (the bot, after both levels).
  virtual bool done() const { return false; }
  // A driver that checks the game may fail the run: the program then exits with code 1.
  virtual bool failed() const { return false; }
};

}  // namespace eng
