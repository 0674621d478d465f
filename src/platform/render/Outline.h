#pragma once
// The outline effect: renderers marked with Outline get a ring of colour drawn around their
// silhouette on screen, in the colour of their index in the effect's palette. An erasing mark
// rings nothing: where its renderer covers the screen no ring is drawn (a character walking in
// front of a marked station hides that part of the ring).
// The effect is an OutlineEffect component (usually on the camera); disabling it switches
// every outline off.
//
// Errors: none; an index outside the palette uses the palette's last colour.
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Object.h"

namespace eng {

class Outline : public Behaviour {
 public:
  int color_index = 0;
  bool erase = false;

 protected:
  void on_attach() override;
  void on_detach() override;
};

class OutlineEffect : public Behaviour {
 public:
  static constexpr std::size_t kMaxPalette = 8;
  std::vector<glm::vec4> palette{{1, 0.85f, 0.1f, 1}, {0.2f, 0.9f, 0.3f, 1}, {1, 0.25f, 0.2f, 1}, {0.3f, 0.6f, 1, 1}};
  static constexpr float kWidthScreenHeight = 1480;
  float width = 4;  // pixels on a screen kWidthScreenHeight high; scaled with the screen

 protected:
  void on_attach() override;
  void on_detach() override;
};

}  // namespace eng
