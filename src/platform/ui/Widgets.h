#pragma once
// The interface's visible pieces and its button. Text and Image are drawn by the renderer in
// canvas order (see Ui::draw_list) from these fields; the colour the renderer uses is
// color * tint, where tint is the button's feedback. Names in scene files: alignment is one of
// upper_left … lower_right, fill_method one of none, horizontal, vertical, radial360; an
// unknown name is refused with a FieldError naming the value.
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"

namespace eng {

class Texture;

class Graphic : public Behaviour {
 public:
  glm::vec4 color{1, 1, 1, 1};
  bool raycast_target = true;
  glm::vec4 tint{1, 1, 1, 1};  // set by a Button on its object; not saved
  // A panel of the interface (a counter, a button, a banner, a floating label): text in the
  // world is kept off it.
  bool panel = false;
  glm::vec4 final_color() const { return color * tint; }
};

enum class Align {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class Text : public Graphic {
 public:
  std::string text;
  float font_size = 40;  // reference pixels
  Align alignment = Align::UpperLeft;
  bool bold = false;

  std::string alignment_name() const;
  void set_alignment_name(std::string name);
  // 0, 0.5 or 1 each way: where the text block sits in the rect (x from the left, y from the bottom).
  glm::vec2 alignment_point() const;
};

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

class Image : public Graphic {
 public:
  std::string texture;                    // file under assets/textures; empty draws a flat colour
  std::shared_ptr<Texture> texture_data;  // loaded by the renderer, or set by game code
  float fill_amount = 1;                  // 0..1; the renderer clamps what game code writes
  FillMethod fill_method = FillMethod::None;
  // Horizontal: 0 fills from the left, 1 from the right. Vertical: 0 from the bottom, 1 from
  // the top. Radial360: 0 bottom, 1 right, 2 top, 3 left, filling clockwise.
  int fill_origin = 0;

  float fill() const { return fill_amount; }
  void set_fill(float f);  // throws FieldError outside 0..1 (a scene file's value)
  std::string fill_method_name() const;
  void set_fill_method_name(std::string name);
};

// Clicks when pressed and released over the same element. Feedback: the Graphic on the button's
// object takes pressed_color as its tint and the rect shrinks to press_scale while held, easing
// back on unscaled time (so it works while the game is paused).
class Button : public Behaviour {
 public:
  bool interactable = true;
  glm::vec4 pressed_color{0.78f, 0.78f, 0.78f, 1};
  glm::vec4 disabled_color{0.78f, 0.78f, 0.78f, 0.5f};
  float press_scale = 0.92f;
  // A call wired in the scene file: the named operation of a behaviour on click_target.
  Ref<GameObject> click_target;
  std::string click_method;

  void add_click(std::function<void()> fn) { clicks_.push_back(std::move(fn)); }
  void clear_clicks() { clicks_.clear(); }
  void click();  // what a press and release over the button does
  bool held() const { return held_; }
  void set_held(bool on) { held_ = on; }

  void start() override;
  void update() override;
  void on_disable() override;

 private:
  std::vector<std::function<void()>> clicks_;
  bool held_ = false;
  float ease_ = 0;  // 0 at rest, 1 fully pressed
};

}  // namespace eng
