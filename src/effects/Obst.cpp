#include "effects/Obst.h"

#include "game/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderers.h"

namespace game {

void Obst::awake() {
  object().set_layer(kObst_Layer);
  // The rule is world-wide; the first obstacle sets it and the others find it in place.
  if (eng::Physics* physics = world().physics)
    for (int layer : {unit_layer(0), shot_layer(0), shot_layer(1)})
      if (physics->layers_collide(kObst_Layer, layer)) physics->ignore_layers(kObst_Layer, layer);
  eng::Rigidbody* body = object().find<eng::Rigidbody>();
  if (!body) body = object().add<eng::Rigidbody>();
  body->set_kinematic(true);
  if (eng::MeshRenderer* r = object().find<eng::MeshRenderer>()) r->set_enabled(false);
}

}  // namespace game
