#pragma once
// Input as the game reads it in a frame: the primary pointer (mouse or first touch) and the
// keys pressed this frame. Screen positions are pixels with the origin at the bottom-left,
// y up, as the game's screen-space maths expects; device and script input arrive top-left
// and are flipped on the way in.
#include <glm/glm.hpp>
#include <set>
#include <string>

namespace eng {

struct Input {
  glm::vec2 screen{720, 1480};  // screen size in pixels
  glm::vec2 pointer{0, 0};
  // Where the press began: a finger that lands and moves within one frame is still pressed
  // where it landed (the pointer is already where it moved to).
  glm::vec2 press{0, 0};
  bool held = false;
  bool pressed = false;        // went down this frame
  bool released = false;       // went up this frame
  bool pointer_on_ui = false;  // the current press began on an interface element (true until its release)
  std::set<std::string> keys;  // pressed this frame, named as SDL names them ("P", "N", "3")

  bool key(const std::string& name) const { return keys.count(name) != 0; }
  void begin_frame() {
    pressed = released = false;
    keys.clear();
  }
  void down(glm::vec2 top_left) {
    pointer = flip(top_left);
    if (!held) {
      pressed = true;
      press = pointer;
    }
    held = true;
  }
  void move(glm::vec2 top_left) { pointer = flip(top_left); }
  void up() {
    if (held) released = true;
    held = false;
  }
  glm::vec2 flip(glm::vec2 top_left) const { return {top_left.x, screen.y - top_left.y}; }
};

}  // namespace eng
