/*
 * Turns a world text's corners into a padded pixel rectangle, finds the shift that clears edges
 * and panels, and converts that shift into a world offset. The moved corners are then projected
 * again, so the final verdict rests on where the text really lands rather than on the planned
 * rectangle. Nothing is kept between calls.
 */
#include "platform/render/TextPlace.h"

#include "platform/render/Frame.h"

namespace eng {

namespace {

// One corner at or behind the camera fails the whole block, since dividing by such a w would flip
// or blow up the point. A 100 by 20 pixel block gives a 108 by 28 rectangle.
bool project(const Frame& f, glm::vec2 screen, const std::array<glm::vec3, 4>& corners, glm::vec4& rect) {
  glm::vec2 lo(1e30f), hi(-1e30f);
  for (glm::vec3 c : corners) {
    glm::vec4 clip = f.view_projection * glm::vec4(c, 1);
    if (clip.w <= 1e-4f) return false;  // behind the camera
    glm::vec2 p = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * screen;
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  rect = {lo - kTextMargin, hi - lo + 2 * kTextMargin};
  return true;
}

bool on_screen(glm::vec4 r, glm::vec2 screen) {
  return r.x >= 0 && r.y >= 0 && r.x + r.z <= screen.x && r.y + r.w <= screen.y;
}

// The shift along one axis that brings [lo, lo + len] inside [0, size]; 0 when it is inside.
float inside(float lo, float len, float size) {
  if (lo < 0) return -lo;
  if (lo + len > size) return size - (lo + len);
  return 0;
}

}  // namespace

glm::vec4 outline_colour(glm::vec4 c) {
  float luma = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
  return luma > 0.45f ? glm::vec4(0.04f, 0.04f, 0.07f, 0.75f * c.a) : glm::vec4(1, 1, 1, 0.45f * c.a);
}

bool rects_overlap(glm::vec4 a, glm::vec4 b) {
  return a.x < b.x + b.z && b.x < a.x + a.z && a.y < b.y + b.w && b.y < a.y + a.w;
}

glm::vec2 clear_shift(glm::vec4 r, glm::vec2 screen, const std::vector<glm::vec4>& panels, bool& clear) {
  glm::vec2 shift{inside(r.x, r.z, screen.x), inside(r.y, r.w, screen.y)};
  // Each round clears one panel, the last overlapping one in the list, and measures from the
  // unmoved r, so shift.y is replaced and not added to. With a screen 1000 high, a panel from 900
  // to 1000 and r from 880 to 920, it becomes 900 - 920 = -20. The limit of four ends the case
  // where two panels push the text back and forth.
  for (int round = 0; round < 4; ++round) {
    glm::vec4 at{r.x + shift.x, r.y + shift.y, r.z, r.w};
    const glm::vec4* hit = nullptr;
    for (const glm::vec4& p : panels)
      if (rects_overlap(at, p)) hit = &p;
    if (!hit) break;
    bool upper = hit->y + hit->w / 2 > screen.y / 2;
    shift.y = upper ? hit->y - (r.y + r.w) : hit->y + hit->w - r.y;
  }
  glm::vec4 at{r.x + shift.x, r.y + shift.y, r.z, r.w};
  clear = on_screen(at, screen);
  for (const glm::vec4& p : panels) clear = clear && !rects_overlap(at, p);
  return shift;
}

TextPlace place_text(const std::array<glm::vec3, 4>& corners, const Frame& f, glm::vec2 screen,
                     const std::vector<glm::vec4>& panels) {
  TextPlace out;
  glm::vec4 r;
  if (!project(f, screen, corners, r) || r.z > screen.x || r.w > screen.y) return out;
  // A text whose middle is off the screen belongs to something out of sight: it is not pulled in.
  glm::vec2 middle{r.x + r.z / 2, r.y + r.w / 2};
  if (middle.x < 0 || middle.y < 0 || middle.x > screen.x || middle.y > screen.y) return out;
  bool clear = false;
  glm::vec2 shift = clear_shift(r, screen, panels, clear);
  // Into the camera's plane at the text's depth: pixels per metre there, each way.
  glm::vec3 centre = (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
  float depth = glm::dot(centre - f.eye, f.forward);
  if (depth <= 1e-3f) return out;
  // With a projection scale of 1, a width of 800 and a depth of 4, per_x is 100, so 20 pixels
  // become 0.2 metres.
  float per_x = f.projection[0][0] * screen.x / (2 * depth), per_y = f.projection[1][1] * screen.y / (2 * depth);
  out.offset = f.right * (shift.x / per_x) + f.up * (shift.y / per_y);
  std::array<glm::vec3, 4> moved = corners;
  for (glm::vec3& c : moved) c += out.offset;
  if (!project(f, screen, moved, out.rect)) return out;
  out.shown = on_screen(out.rect, screen);
  for (const glm::vec4& p : panels) out.shown = out.shown && !rects_overlap(out.rect, p);
  return out;
}

}  // namespace eng
