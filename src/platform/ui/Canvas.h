#pragma once
// Canvas: the root of a screen-space interface, drawn over the 3D picture. Its rect is the whole
// screen; children with a RectTransform are laid out in reference pixels (1440x2960 by default)
// scaled to the screen. match 0 scales by width, 1 by height, values between blend the two
// logarithmically, as the common authoring engines do. Canvases with a higher sort order are
// drawn later and so are hit first. Bad field values are refused when the scene is read
// (FieldError, which the loader turns into a SceneError naming file, object and field).
#include <glm/glm.hpp>

#include "platform/core/Object.h"

namespace eng {

class Canvas : public Component {
 public:
  int sort_order = 0;

  glm::vec2 reference_resolution() const { return reference_; }
  void set_reference_resolution(glm::vec2 r);  // throws FieldError unless both are above 0
  float match() const { return match_; }
  void set_match(float m);  // throws FieldError outside 0..1

  // Screen pixels per reference pixel.
  float scale_factor(glm::vec2 screen) const;
  // The canvas rect in reference pixels (the screen divided by the scale factor).
  glm::vec2 reference_size(glm::vec2 screen) const { return screen / scale_factor(screen); }

 protected:
  void on_attach() override;
  void on_detach() override;

 private:
  glm::vec2 reference_{1440, 2960};
  float match_ = 1;
};

}  // namespace eng
