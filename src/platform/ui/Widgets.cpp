/*
 * Converts the widgets' enums to and from names, works out where text sits, and runs the button's
 * clicks and press feedback. set_held records a press; update then eases ease_ towards 1 or back
 * to 0 and writes the result to the Graphic and RectTransform on the same object. A click runs the
 * operation named by click_method first, then the handlers added in code.
 */
#include "platform/ui/Widgets.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/core/World.h"
#include "platform/ui/RectTransform.h"

namespace eng {

namespace {

// Indexed by the value of Align, so the order must follow the enum's; kFillNames follows
// FillMethod likewise.
constexpr std::array<std::string_view, 9> kAlignNames = {"upper_left",  "upper_center",  "upper_right",
                                                         "middle_left", "middle_center", "middle_right",
                                                         "lower_left",  "lower_center",  "lower_right"};
constexpr std::array<std::string_view, 4> kFillNames = {"none", "horizontal", "vertical", "radial360"};
// Seconds for the press feedback to ease fully in or out.
constexpr float kPressEase = 0.08f;

template <std::size_t N>
int index_of(const std::array<std::string_view, N>& names, const std::string& name, const char* what) {
  for (std::size_t i = 0; i < N; ++i)
    if (names[i] == name) return static_cast<int>(i);
  std::string known;
  for (auto n : names) known += (known.empty() ? "" : ", ") + std::string(n);
  throw FieldError("unknown " + std::string(what) + " '" + name + "' (one of " + known + ")");
}

}  // namespace

std::string Text::alignment_name() const { return std::string(kAlignNames[static_cast<int>(alignment)]); }
void Text::set_alignment_name(std::string name) {
  alignment = static_cast<Align>(index_of(kAlignNames, name, "alignment"));
}

glm::vec2 Text::alignment_point() const {
  int i = static_cast<int>(alignment);
  // The column is i % 3 and the row i / 3, counted from the top: lower_center is 7, so x is 0.5
  // and y is 1 - 0.5 * 2 = 0.
  return {0.5f * static_cast<float>(i % 3), 1.0f - 0.5f * static_cast<float>(i / 3)};
}

void Image::set_fill(float f) {
  // The negated range test also refuses NaN, which fails both comparisons.
  if (!(f >= 0 && f <= 1)) throw FieldError("fill_amount must be 0 to 1, got " + std::to_string(f));
  fill_amount = f;
}
std::string Image::fill_method_name() const { return std::string(kFillNames[static_cast<int>(fill_method)]); }
void Image::set_fill_method_name(std::string name) {
  fill_method = static_cast<FillMethod>(index_of(kFillNames, name, "fill method"));
}

void Button::click() {
  if (!interactable || !active_and_enabled()) return;
  if (!click_method.empty())
    if (GameObject* target = click_target.get())
      for (auto& c : target->components())
        if (Behaviour* b = c->as_behaviour(); b && !c->destroyed() && c->type()) {
          auto it = c->type()->methods.find(click_method);
          if (it != c->type()->methods.end()) {
            it->second(*b);
            break;
          }
        }
  // A handler may add or clear handlers (a screen that rewires its buttons).
  auto calls = clicks_;
  for (auto& fn : calls) fn();
}

// Reports bad wiring in the log at start, because click does its own lookup and stays silent when
// it finds nothing to call.
void Button::start() {
  if (click_method.empty()) return;
  std::string where = "ui: button " + object().path() + ": click_method '" + click_method + "'";
  GameObject* target = click_target.get();
  if (!target) {
    world().log.line(where + " has no click_target");
    return;
  }
  for (auto& c : target->components())
    if (c->type() && c->as_behaviour() && c->type()->methods.count(click_method)) return;
  world().log.line(where + " is not an operation of any behaviour on " + target->path());
}

void Button::update() {
  float step = world().time.unscaled_dt / kPressEase;
  // A 0.016 s frame gives a step of 0.2, so a full press takes five frames; turning interactable
  // off eases back as a release does.
  ease_ = held_ && interactable ? std::min(1.0f, ease_ + step) : std::max(0.0f, ease_ - step);
  glm::vec4 tint = interactable ? glm::mix(glm::vec4(1), pressed_color, ease_) : disabled_color;
  if (auto* g = object().find<Graphic>()) g->tint = tint;
  if (auto* rt = object().find<RectTransform>()) rt->punch = 1.0f + (press_scale - 1.0f) * ease_;
}

// Drops the press without easing, so the object does not stay tinted or shrunk.
void Button::on_disable() {
  held_ = false;
  ease_ = 0;
  if (auto* g = object().find<Graphic>()) g->tint = glm::vec4(1);
  if (auto* rt = object().find<RectTransform>()) rt->punch = 1;
}

}  // namespace eng
