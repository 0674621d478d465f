/*
 * Measures the page's canvas in CSS pixels and works out its drawing size in device pixels.
 */
#include "platform/web/Screen.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

namespace eng::web {

glm::ivec2 canvas_css_size() {
  double w = 0, h = 0;
  emscripten_get_element_css_size("#canvas", &w, &h);
  return {std::max(1, static_cast<int>(w)), std::max(1, static_cast<int>(h))};
}

glm::ivec2 canvas_pixels() {
  glm::dvec2 px = glm::dvec2(canvas_css_size()) * std::max(1.0, emscripten_get_device_pixel_ratio());
  // One factor for both sides keeps the shape: 1200 x 2700 gets about 0.867 and becomes 1040 x
  // 2340.
  double k = std::min({1.0, kMaxCanvas.x / px.x, kMaxCanvas.y / px.y});
  return {std::max(16, static_cast<int>(std::lround(px.x * k))), std::max(16, static_cast<int>(std::lround(px.y * k)))};
}

}  // namespace eng::web
