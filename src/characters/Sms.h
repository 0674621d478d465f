#pragma once
// Sms: a bubble of 3D text meshes that all show the same text and face the camera.
#include <string>
#include <vector>

#include "platform/core/World.h"

namespace eng {
class TextMesh;
}

namespace game {

class Sms : public eng::Behaviour {
 public:
  std::vector<eng::Ref<eng::TextMesh>> _text_L;

  void awake() override;
  void late_update() override;

  Sms* fn_(std::string _str);
};

}  // namespace game
