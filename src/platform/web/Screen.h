#pragma once
// The page's canvas in device pixels: its CSS size times the device's pixel ratio, scaled down
// to fit kMaxCanvas so that a 3x phone does not draw nine times the pixels of a 1x one.
#include <glm/glm.hpp>

namespace eng::web {

constexpr glm::ivec2 kMaxCanvas{1080, 2340};

glm::ivec2 canvas_css_size();
glm::ivec2 canvas_pixels();

}  // namespace eng::web
