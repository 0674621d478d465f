/*
 * Checks the renderer's cameras each frame and shows this object's children only while no active
 * camera sits anywhere but directly under this object.
 */
#include "flow/Loading.h"

#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"

namespace game {

void Loading::late_update() {
  if (!world().render) return;
  bool level_camera = false;
  for (eng::Camera* c : world().render->cameras.items())
    if (c->active_and_enabled() && c->object().parent() != &object()) level_camera = true;
  for (eng::GameObject* c : object().children())
    if (c->active_self() == level_camera) c->set_active(!level_camera);
}

}  // namespace game
