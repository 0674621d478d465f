/*
 * Writes one text to each mesh under the bubble and turns the bubble with the camera.
 */
#include "characters/Sms.h"

#include "flow/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderers.h"

namespace game {

void Sms::awake() {
  std::vector<eng::TextMesh*> found;
  // Takes inactive meshes too, so one shown later already has the text.
  object().find_all_in_children(found, true);
  _text_L.assign(found.begin(), found.end());
}

Sms* Sms::fn_(std::string _str) {
  for (auto& t : _text_L)
    if (t) t->text = _str;
  return this;
}

void Sms::late_update() {
  if (eng::Camera* cam = main_camera(world())) object().transform.set_rotation(cam->transform().rotation());
  if (world().input.key("I")) object().set_active(false);
}

}  // namespace game
