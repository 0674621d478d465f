#pragma once
// Lights and the scene's ambient light. One directional light (the first active one) lights
// the scene and casts the soft shadow; up to Renderer::kMaxPointLights point lights add their
// colour within their range. RenderSettings, when the scene has one, sets the ambient light;
// without it the renderer's own ambient values hold.
//
// In scene files the light type is the field "kind" ("directional" or "point"); an unknown
// name is a FieldError naming it.
#include <glm/glm.hpp>
#include <string>

#include "platform/core/Object.h"

namespace eng {

enum class LightType { Directional, Point };

class Light : public Behaviour {
 public:
  LightType type = LightType::Directional;
  glm::vec4 color{1, 0.96f, 0.9f, 1};
  float intensity = 1;
  float range = 10;     // point lights
  bool shadows = true;  // directional lights
  float shadow_strength = 0.55f;
  float cookie_size = 10;

  std::string type_name() const { return type == LightType::Point ? "point" : "directional"; }
  void set_type_name(std::string name);

 protected:
  void on_attach() override;
  void on_detach() override;
};

class RenderSettings : public Component {
 public:
  float ambient_intensity = 1;
  glm::vec4 ambient_sky{0.46f, 0.50f, 0.58f, 1};
  glm::vec4 ambient_ground{0.34f, 0.31f, 0.30f, 1};

 protected:
  void on_attach() override;
  void on_detach() override;
};

}  // namespace eng
