#pragma once
// Where a world text lands on the screen, kept readable and off the interface: its glyph block
// is projected, moved inside the screen's edges and away from the interface's panels (down from
// a panel in the upper half of the screen, up from one in the lower half), and left out of the
// frame when no such place is near. The move is made in the camera's plane at the text's depth,
// so the text keeps its size. A text whose middle lies off the screen is left out: it belongs to
// something out of sight.
#include <array>
#include <glm/glm.hpp>
#include <vector>

namespace eng {

struct Frame;

struct TextPlace {
  glm::vec4 rect{0};    // screen pixels, bottom-left origin: x, y, w, h (after the move)
  glm::vec3 offset{0};  // added to the text's world position
  bool shown = false;
};

inline constexpr float kTextMargin = 4;  // pixels kept clear around a world text's glyphs

// `corners` are the four corners of the glyph block in the world; `panels` screen rects.
TextPlace place_text(const std::array<glm::vec3, 4>& corners, const Frame& f, glm::vec2 screen,
                     const std::vector<glm::vec4>& panels);

bool rects_overlap(glm::vec4 a, glm::vec4 b);
// The outline drawn around a text's glyphs: dark under light text, light under dark text.
glm::vec4 outline_colour(glm::vec4 text);
// The screen shift (pixels) that takes `rect` inside the screen and off the panels, as above;
// `clear` says whether the moved rect is free of both.
glm::vec2 clear_shift(glm::vec4 rect, glm::vec2 screen, const std::vector<glm::vec4>& panels, bool& clear);

}  // namespace eng
