/*
 * Computes rects by walking from an element up to its Canvas and composing placements on the way
 * back down, afresh for every query. Each step first takes in any move made through the Transform,
 * so a query sees game code's writes even before the next sync(). sync() goes the other way and
 * writes the resulting position into the Transform, remembering it so that a later difference can
 * be recognised as an outside write.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/World.h"
#include "platform/ui/Canvas.h"

namespace eng {

// The placement of one object's rect: `m` maps its reference pixels (origin at the pivot) to
// screen pixels.
struct RectFrame {
  glm::mat4 m{1.0f};
  glm::vec2 size{0, 0};
  glm::vec2 pivot{0.5f, 0.5f};
  Canvas* canvas = nullptr;

  static bool of(const GameObject& o, RectFrame& out) {
    // A Canvas ends the recursion, and its own Transform plays no part. With a 720x1480 screen and
    // factor 0.5 the size is 1440x2960 and the origin maps to (360, 740), the screen's centre.
    if (Canvas* c = o.find<Canvas>()) {
      glm::vec2 screen = o.world().input.screen;
      float s = c->scale_factor(screen);
      out.canvas = c;
      out.size = screen / s;
      out.pivot = {0.5f, 0.5f};
      out.m = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(screen * 0.5f, 0)), glm::vec3(s, s, 1));
      return true;
    }
    const RectTransform* rt = o.find<RectTransform>();
    GameObject* parent = o.parent();
    RectFrame pf;
    // One ancestor without a RectTransform fails the whole chain; `out` is then left as it was.
    if (!rt || !parent || !of(*parent, pf)) return false;
    glm::vec2 ref = anchor_ref(*rt, pf);
    rt->take_transform(ref);
    glm::vec2 pos = ref + rt->anchored_;
    const Transform& t = o.transform;
    out.canvas = pf.canvas;
    // With anchors 0 and 1 the element stretches: a parent 200 wide and a size_delta of -20 give
    // 180. With equal anchors the size is size_delta alone.
    out.size = (rt->anchor_max - rt->anchor_min) * pf.size + rt->size_delta;
    out.pivot = rt->pivot;
    glm::vec3 scale = t.local_scale() * glm::vec3(rt->punch, rt->punch, 1);
    // Scale and rotation apply before the move to the pivot, so they act about it. Children build
    // on this matrix and inherit both, punch included.
    out.m = pf.m * glm::translate(glm::mat4(1.0f), glm::vec3(pos, 0)) * glm::mat4_cast(t.local_rotation()) *
            glm::scale(glm::mat4(1.0f), scale);
    return true;
  }

  // The pivot-weighted point of the anchor box, relative to the parent's pivot.
  static glm::vec2 anchor_ref(const RectTransform& rt, const RectFrame& parent) {
    // For a parent 200 wide with pivot 0.5, the left edge is at -100. Anchors 0 and 1 span -100 to
    // 100, and an element pivot of 0.25 gives -50.
    glm::vec2 origin = -parent.pivot * parent.size;
    glm::vec2 lo = origin + rt.anchor_min * parent.size;
    glm::vec2 hi = origin + rt.anchor_max * parent.size;
    return lo + (hi - lo) * rt.pivot;
  }

  // An element on the Canvas object itself has no parent rect to be placed in, so this is false
  // for it too.
  static bool parent_of(const RectTransform& rt, RectFrame& out) {
    GameObject* parent = rt.object().parent();
    return !rt.object().find<Canvas>() && parent && of(*parent, out);
  }
};

void RectTransform::take_transform(glm::vec2 ref) const {
  glm::vec2 local(object().transform.local_position());
  // While synced_ is false, a newly set anchored_ outranks the Transform. Otherwise, with ref x at
  // 10, a Transform moved to x 50 gives an anchored x of 40.
  if (synced_ && local != written_) {
    anchored_ = local - ref;
    written_ = local;
  }
}

glm::vec2 RectTransform::anchored_position() const {
  RectFrame pf;
  if (RectFrame::parent_of(*this, pf)) take_transform(RectFrame::anchor_ref(*this, pf));
  return anchored_;
}

void RectTransform::set_anchored_position(glm::vec2 p) {
  anchored_ = p;
  // Without this, sync() could take the Transform's old position for a fresh write and overwrite
  // p.
  synced_ = false;
  sync();
}

void RectTransform::sync() const {
  RectFrame pf;
  if (!RectFrame::parent_of(*this, pf)) {
    // Not on a canvas yet (a fresh clone before it is placed): remember the Transform as it
    // stands, so a write to it before the first layout still counts.
    written_ = glm::vec2(object().transform.local_position());
    synced_ = true;
    return;
  }
  glm::vec2 ref = RectFrame::anchor_ref(*this, pf);
  // Must come before `want` is computed, or a move made by game code would be written over.
  take_transform(ref);
  glm::vec2 want = ref + anchored_;
  Transform& t = object().transform;
  if (glm::vec2(t.local_position()) != want) t.set_local_position({want, t.local_position().z});
  written_ = want;
  synced_ = true;
}

Canvas* RectTransform::canvas() const {
  RectFrame f;
  return RectFrame::of(object(), f) ? f.canvas : nullptr;
}

glm::vec2 RectTransform::size() const {
  RectFrame f;
  if (RectFrame::of(object(), f)) return f.size;
  return size_delta;
}

glm::vec4 RectTransform::local_rect() const {
  RectFrame f;
  if (!RectFrame::of(object(), f)) return {-pivot * size_delta, size_delta};
  return {-f.pivot * f.size, f.size};
}

glm::mat4 RectTransform::screen_matrix() const {
  RectFrame f;
  return RectFrame::of(object(), f) ? f.m : glm::mat4(1.0f);
}

glm::vec4 RectTransform::screen_rect() const {
  RectFrame f;
  if (!RectFrame::of(object(), f)) return {0, 0, 0, 0};
  glm::vec2 lo(INFINITY), hi(-INFINITY);
  glm::vec2 origin = -f.pivot * f.size;
  for (int i = 0; i < 4; ++i) {
    // The two bits of i pick the corner: 0 to 3 give (0,0), (1,0), (0,1) and (1,1).
    glm::vec2 corner = origin + f.size * glm::vec2(i & 1, i >> 1);
    glm::vec2 p(f.m * glm::vec4(corner, 0, 1));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {lo, hi - lo};
}

glm::vec2 RectTransform::screen_position() const {
  RectFrame f;
  if (!RectFrame::of(object(), f)) return {0, 0};
  // The fourth column is where the matrix sends the origin, which is the pivot.
  return glm::vec2(f.m[3]);
}

void RectTransform::set_screen_position(glm::vec2 px) {
  RectFrame pf;
  if (!RectFrame::parent_of(*this, pf)) return;
  // The parent's inverse turns the screen point into an offset from the parent's pivot; taking off
  // the anchor point leaves the anchored position.
  glm::vec2 local(glm::inverse(pf.m) * glm::vec4(px, 0, 1));
  set_anchored_position(local - RectFrame::anchor_ref(*this, pf));
}

bool RectTransform::contains(glm::vec2 px) const {
  RectFrame f;
  if (!RectFrame::of(object(), f)) return false;
  glm::vec2 origin = -f.pivot * f.size;
  // A rect shrunk to nothing (a banner scaled away) has no inverse and is never hit.
  glm::mat2 linear(f.m);
  if (std::abs(glm::determinant(linear)) < 1e-9f || f.size.x <= 0 || f.size.y <= 0) return false;
  // The point is brought into the element's own axes, so a rotated element is tested by its true
  // shape and not by its bounding box. Edges count as inside.
  glm::vec2 local = glm::inverse(linear) * (px - glm::vec2(f.m[3]));
  return local.x >= origin.x && local.y >= origin.y && local.x <= origin.x + f.size.x && local.y <= origin.y + f.size.y;
}

}  // namespace eng
