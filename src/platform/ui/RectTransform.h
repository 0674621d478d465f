#pragma once
// RectTransform: the placement of an interface element inside its parent's rect, as the common
// authoring engines define it. Anchors (0..1 of the parent's rect) give the anchor box; the
// element's size is the anchor box plus size_delta; anchored_position places the pivot relative
// to the pivot-weighted point of the anchor box. The object's Transform carries the rest: its
// local position x and y stay equal to the pivot relative to the parent's pivot (writing them
// moves the element, and anchored_position follows), its local rotation and scale turn and
// scale the element and its children about the pivot. Units are reference pixels of the
// Canvas above; screen_rect() gives screen pixels with the origin at the bottom-left.
// An element whose parent chain up to the Canvas holds an object without a RectTransform is
// not on a canvas: it has no rect, is not drawn and is not hit.
#include <glm/glm.hpp>

#include "platform/core/Object.h"

namespace eng {

class Canvas;

class RectTransform : public Component {
 public:
  glm::vec2 anchor_min{0.5f, 0.5f};
  glm::vec2 anchor_max{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 size_delta{100, 100};
  // Scale about the pivot on top of the local scale, for press feedback; not saved.
  float punch = 1;

  glm::vec2 anchored_position() const;
  void set_anchored_position(glm::vec2 p);

  // The Canvas this element lays out under, or nullptr when it is not on one.
  Canvas* canvas() const;
  // Size in reference pixels of the element's own rect.
  glm::vec2 size() const;
  // x, y, w, h in screen pixels from the bottom-left corner (the bounding box when rotated);
  // all zero when the element is not on a canvas.
  glm::vec4 screen_rect() const;
  // The rect in the element's own reference pixels, origin at the pivot: x, y, w, h.
  glm::vec4 local_rect() const;
  // Maps the element's own reference pixels (origin at the pivot) to screen pixels; the
  // identity when the element is not on a canvas.
  glm::mat4 screen_matrix() const;
  glm::vec2 screen_position() const;  // the pivot, in screen pixels (bottom-left origin)
  void set_screen_position(glm::vec2 px);
  bool contains(glm::vec2 screen_px) const;

  // Writes the Transform's local x and y from anchored_position, after taking in any write to
  // the Transform (the interface does this each frame).
  void sync() const;

 private:
  friend struct RectFrame;
  void take_transform(glm::vec2 ref) const;

  mutable glm::vec2 anchored_{0, 0};
  // The Transform's local x, y as last written here; a different value there means game code
  // moved the object, and anchored_position is taken from it. A fresh element takes in the
  // Transform's position the same way.
  mutable glm::vec2 written_{0, 0};
  mutable bool synced_ = true;
};

}  // namespace eng
