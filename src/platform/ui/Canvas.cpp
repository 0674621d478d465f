/*
 * Checks and stores a canvas's scaling settings, turns them into a scale factor, and registers the
 * canvas with the interface service.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/World.h"
#include "platform/ui/Ui.h"

namespace eng {

void Canvas::set_reference_resolution(glm::vec2 r) {
  if (!(r.x > 0 && r.y > 0)) throw FieldError("reference resolution must be above 0 each way");
  reference_ = r;
}

void Canvas::set_match(float m) {
  if (!(m >= 0 && m <= 1)) throw FieldError("match must be 0 to 1, got " + std::to_string(m));
  match_ = m;
}

float Canvas::scale_factor(glm::vec2 screen) const {
  float by_width = std::log2(screen.x / reference_.x);
  float by_height = std::log2(screen.y / reference_.y);
  // A 720x2960 screen against 1440x2960 gives -1 and 0, so match 0.5 yields 2^-0.5, about 0.71.
  return std::exp2(by_width + (by_height - by_width) * match_);
}

void Canvas::on_attach() {
  if (world().ui) world().ui->add(this);
}

void Canvas::on_detach() {
  if (world().ui) world().ui->remove(this);
}

}  // namespace eng
