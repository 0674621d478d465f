// The bot in a crane room: it walks to the crane's foot to climb in, then, seated, drags the
// joystick to turn the boom and run the trolley until the hook hangs over the piece (on its
// truck) or over the piece's place, and presses the cabin button to lower the hook there.
#include <cmath>

#include "autoplay/Plans.h"
#include "characters/HERO.h"
#include "flow/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Renderers.h"
#include "production/Stack_Detail.h"
#include "stations/Kran.h"

namespace game::autoplay {

namespace {

constexpr int kHoldoff = 20;  // frames to keep still after a press, while the hook goes down
constexpr float kOnTarget = 0.2f;

float flat_distance(glm::vec3 a, glm::vec3 b) { return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)); }

// The piece being worked on: the last one not yet back in the building and shown.
Stack_Detail* current(Kran& k) {
  for (auto it = k._stack_Detail_S.rbegin(); it != k._stack_Detail_S.rend(); ++it)
    if (Stack_Detail* d = it->get(); d && d->object().active_self() && d->object().parent() != k._Room_Detail.get())
      return d;
  return nullptr;
}

bool hooked(Kran& k, const Stack_Detail& d) { return d.object().parent() == k._Kruk.get(); }

}  // namespace

std::optional<Want> plan_crane(eng::World& w, eng::GameObject& room, Memory& m) {
  Kran* k = room.find_in_children<Kran>();
  if (!k || !k->object().active_in_hierarchy()) return std::nullopt;
  if (k->_corr_Cran == 0) {
    if (k->_Room_Detail && static_cast<int>(k->_Room_Detail->child_count()) >= k->_detail_count) return std::nullopt;
    return Want{Want::Kind::Walk, k->object().transform.position(), 0.3f, nullptr, "climb into the crane"};
  }
  Want still{Want::Kind::Nothing, {}, 0, nullptr, "wait for the crane"};
  Stack_Detail* p = current(*k);
  bool hook_up = k->_Kruk && std::abs(k->_Kruk->transform.local_position().y + Kran::kHook_Top) < 1e-3f;
  if (m.holdoff > 0) --m.holdoff;
  if (!p || !k->_Light || !k->_Light->enabled() || !hook_up || m.holdoff > 0) return still;
  // A piece not on the hook must wait on its truck until the truck has stopped.
  eng::GameObject* truck = p->object().parent();
  if (!hooked(*k, *p) && !(truck && truck->name.starts_with("Kran_Truck") && truck->transform.position().z > -6.001f))
    return still;
  glm::vec3 aim =
      hooked(*k, *p) ? k->_Room_Detail->transform.transform_point(p->_v_Start) : p->object().transform.position();
  eng::Camera* cam = main_camera(w);
  if (flat_distance(aim, k->_Kruk->transform.position()) < kOnTarget) {
    if (!cam || !k->_in_Butt) return still;
    glm::vec3 s = cam->world_to_screen(k->_in_Butt->object().transform.position());
    m.holdoff = kHoldoff;
    return Want{Want::Kind::TapAt, {}, 0, nullptr, "press the crane button", {s.x, w.input.screen.y - s.y}};
  }
  glm::vec3 local = k->object().transform.inverse_transform_point(aim);
  float turn = glm::degrees(std::atan2(local.x, local.z));
  float reach = std::hypot(local.x, local.z) - k->_Lebedka->transform.local_position().z;
  glm::vec2 drag{glm::clamp(2.0f * turn, -30.0f, 30.0f), -glm::clamp(30.0f * reach, -30.0f, 30.0f)};
  return Want{Want::Kind::Drag, {}, 0, nullptr, "steer the crane", drag};
}

}  // namespace game::autoplay
