/*
 * Shows the progress of a timed use by shifting a ring texture. awake gives ring and icon private
 * materials, fn_ chooses the icon and resets the ring, and fn_Vol moves the ring and decides
 * whether the object shows. The materials exist only after awake; until then fn_ and fn_Vol skip
 * the parts that need them.
 */
#include "characters/Use.h"

#include "characters/Support.h"
#include "flow/PROTO.h"
#include "flow/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderers.h"

namespace game {

namespace {

// Each ring gets a material of its own: clones share their template's materials otherwise,
// and one ring filling would fill them all.
eng::MaterialPtr own_material(Use& u, std::size_t child, const char* what) {
  eng::GameObject* o = u.object().child(child);
  eng::MeshRenderer* r = o ? o->find<eng::MeshRenderer>() : nullptr;
  if (!r) {
    complain(u, "Use", std::string("child ") + std::to_string(child) + " has no renderer for the " + what);
    return nullptr;
  }
  // With an empty list the renderer's own material() is used as it is; otherwise slot 0 is
  // replaced by a copy and the other slots stay as they were.
  if (r->materials.empty()) return r->material();
  r->materials[0] = r->materials[0]->copy();
  return r->materials[0];
}

}  // namespace

void Use::awake() {
  _mat_Circ = own_material(*this, 0, "ring");
  _mat_Icon = own_material(*this, 2, "icon");
}

Use* Use::fn_(int _i) {
  PROTO* hub = PROTO::_.get();
  if (!hub) {
    complain(*this, "Use", "no PROTO in the scene for the ring icon");
  } else if (_i < 0 || _i >= static_cast<int>(hub->_tx_Use_S.size())) {
    complain(*this, "Use", "PROTO._tx_Use_S has no icon " + std::to_string(_i));
  } else if (_mat_Icon) {
    _mat_Icon->texture = hub->_tx_Use_S[static_cast<std::size_t>(_i)];
    _mat_Icon->main_texture.reset();
    _mat_Icon->texture_failed = false;
  }
  // Zero progress resets the ring and also hides the object until fn_Vol gets a value above 0.
  fn_Vol(0, false);
  return this;
}

void Use::fn_Vol(float _vol, bool _b_color) {
  if (_mat_Circ) {
    // The offset runs from 0.5 to 1: _vol 0.5 gives 0.75, and with colour on, a hue of 0.2.
    _mat_Circ->texture_offset = {0, 0.5f + 0.5f * _vol};
    if (_b_color) _mat_Circ->color = hue_color(0.4f * _vol);
  }
  // Both ends hide the ring, so a finished use needs no separate call to remove it.
  object().set_active(_vol > 0 && _vol < 1);
}

void Use::late_update() {
  eng::Camera* cam = main_camera(world());
  if (!cam || !cam->object().parent()) return;
  object().transform.set_rotation(cam->object().parent()->transform.rotation());
}

}  // namespace game
