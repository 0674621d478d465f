/*
 * Finds the crane's parts by child index, takes over the room's pieces and supplies the controls
 * that the mini-game calls every frame: steering, the aim test, and the hook, light, desk and hint
 * switches. awake must run before start, and start empties the room's detail group, so from then
 * on the group's child count tells how many pieces are placed. fn_Over is the short way to the
 * same end: it stops the running sequence, restores the cabin and puts the pieces into the group
 * directly. The small accessors return null for a part that is absent, and their callers test for
 * it.
 */
#include "stations/Kran.h"

#include <string>

#include "characters/JOY.h"
#include "characters/Sms.h"
#include "characters/Support.h"
#include "flow/ALL.h"
#include "flow/GAME.h"
#include "flow/LEVEL.h"
#include "flow/PROTO.h"
#include "platform/physics/Collider.h"
#include "platform/render/Light.h"
#include "platform/render/Renderers.h"
#include "platform/ui/Widgets.h"
#include "production/Stack_Detail.h"

namespace game {

using eng::GameObject;

void Kran::awake() {
  GameObject* room = object().parent();
  if (room) _Next = room->child(0);
  if (!_Next) complain(*this, "Kran", "is not inside a room with an exit gate at child 0");
  auto* sphere = object().add<eng::SphereCollider>();
  sphere->set_trigger(true);
  sphere->set_radius(kRadius);
  _Col = sphere;
  _Light = object().find_in_children<eng::Light>(true);
  if (_Light) {
    switch_light(false);
  } else {
    complain(*this, "Kran", "has no Light among its children: no searchlight");
  }
  _Cabina = object().child(0);
  _Lebedka = object().child(1);
  _Rope = _Lebedka ? _Lebedka->child(0) : nullptr;
  _Kruk = _Lebedka ? _Lebedka->child(1) : nullptr;
  if (!_Cabina || !desk())
    complain(*this, "Kran", "child 0 (the cabin) with its child 0 (the control desk) is missing");
  if (!_Rope || !_Kruk)
    complain(*this, "Kran", "child 1 (the winch trolley) needs child 0 (the rope) and child 1 (the hook)");
  if (!shell()) complain(*this, "Kran", "child 2/#0/#3 (the part hidden in the cabin) is missing");
}

// The detail group is matched to the room by position: a room that is child 3 of the level root
// gets child 3 of the construction area. A room that is itself child 0 has no group, hence the
// area != room test.
void Kran::start() {
  GameObject* room = object().parent();
  GameObject* root = room ? room->parent() : nullptr;
  GameObject* area = root ? root->child(0) : nullptr;
  _Room_Level = room;
  GameObject* group = area && area != room ? area->child(room->sibling_index()) : nullptr;
  if (!group) {
    complain(*this, "Kran", "the construction area (child 0 of the level root) has no detail group for its room");
    return;
  }
  _Room_Detail = group;
  // Must be read before the loop below empties the group; it is the total in the label and in the
  // progress bar.
  _detail_count = static_cast<int>(group->child_count());
  // Runs backwards because set_parent takes the piece out of the group, and the lower indices stay
  // valid that way. With three pieces the list holds children 2, 1, 0; run_sequence walks the list
  // from its end, so child 0 is built first.
  for (std::size_t i = group->child_count(); i-- > 0;) {
    GameObject* piece = group->child(i);
    Stack_Detail* d = Stack_Detail::take_out(*piece);
    piece->set_parent(room, true);
    _stack_Detail_S.emplace_back(d);
  }
}

void Kran::update() {
  if (_Light && PROTO::_)
    _Light->cookie_size = 1.5f + 0.1f * PROTO::_->_cur_Zig_Zag.evaluate(static_cast<float>(world().time.time));
}

// Waits a frame so that pieces which start moves out in the current frame are no longer counted as
// placed.
eng::Routine Kran::ie_Start() {
  co_await eng::next_frame();
  detail_label();
}

// With five pieces of which two are set down, the text reads "2/5".
void Kran::detail_label() {
  int placed = _Room_Detail ? static_cast<int>(_Room_Detail->child_count()) : 0;
  if (LEVEL::_ && LEVEL::_->_txt_ui_Detail)
    LEVEL::_->_txt_ui_Detail->text = std::to_string(placed) + "/" + std::to_string(_detail_count);
}

void Kran::piece_built(Stack_Detail& _d) {
  _d.fn_On_Collider_S(true);
  if (auto* c = _d.object().find<eng::Collider>()) c->set_enabled(false);
}

// The sequence is stopped first so that it cannot go on steering a crane that leave_cabin has just
// reset. Pieces already set down go through the loop too and simply get the same pose again.
void Kran::fn_Over() {
  if (run_) stop_routine(run_);
  leave_cabin();
  GameObject* group = _Room_Detail.get();
  for (std::size_t i = 0; group && i < _stack_Detail_S.size(); ++i) {
    Stack_Detail* d = _stack_Detail_S[i].get();
    if (!d) continue;
    world().log.note("DDDDD " + std::to_string(i) + "  " + d->object().name);
    eng::Transform& t = d->object().transform;
    d->object().set_parent(group, true);
    t.set_local_position(d->_v_Start);
    t.set_local_rotation(d->_q_Start);
    t.set_local_scale(glm::vec3(1));
    piece_built(*d);
    d->object().set_active(true);
  }
  // The room is over: nobody may start the crane on its finished building again.
  if (_Col) _Col->set_enabled(false);
}

// Applies one frame of joystick input. The trolley moves by y * dt * 0.05: with y = 20 and dt =
// 0.02 that is 0.02 units.
void Kran::fn_Input(Stack_Detail* _stack_det) {
  glm::vec3 joy = JOY::_ ? JOY::_->_v_Joy_2d : glm::vec3(0);
  float dt = world().time.dt;
  object().transform.rotate({0, joy.x * dt, 0});
  if (GameObject* trolley = _Lebedka.get()) {
    eng::Transform& t = trolley->transform;
    // Along the trolley's own forward, as the boom runs, whatever way the crane faces.
    t.set_local_position(t.local_position() + t.local_rotation() * glm::vec3(0, 0, 1) * (joy.y * dt * 0.05f));
  }
  if (GameObject* stick = _in_Stick.get()) stick->transform.set_local_euler({joy.y * 0.5f, 0, -joy.x * 0.5f});
  // Rewritten each frame so that the carried piece keeps its building orientation while the crane
  // swings. Null means the hook is empty.
  if (_stack_det) {
    glm::quat level = LEVEL::_ ? LEVEL::_->object().transform.rotation() : glm::quat(1, 0, 0, 0);
    _stack_det->object().transform.set_rotation(level * _stack_det->_q_Start);
  }
}

// Takes the target first and the hook second, and shows the player whether the aim is good. Height
// is left out: offsets of 0.3 in x and 0.4 in z give 0.5, on target, however high the hook hangs.
float Kran::fn_Target_Dist(glm::vec3 _v_A, glm::vec3 _v_B) {
  if (_Light)
    if (GameObject* beam = _Light->object().child(0)) beam->transform.look_at(_v_A);
  float d = glm::distance(glm::vec2(_v_A.x, _v_A.z), glm::vec2(_v_B.x, _v_B.z));
  bool on = d < kOn_Target;
  if (_Light) _Light->color = on ? glm::vec4(0, 1, 0, 1) : glm::vec4(0.75f, 0.6911765f, 0.011764707f, 0.75f);
  if (eng::MeshRenderer* butt = _in_Butt.get()) {
    GameObject* cap = butt->object().child(0);
    eng::MeshRenderer* r = cap ? cap->find<eng::MeshRenderer>() : nullptr;
    std::size_t k = on ? 0 : 1;
    if (r && k < _mat_But.size() && _mat_But[k]) {
      if (r->materials.empty()) r->materials.resize(1);
      r->materials[0] = _mat_But[k];
    }
  }
  if (Sms* s = bubble(1)) s->object().set_active(!on);
  if (Sms* s = bubble(2)) s->object().set_active(on);
  // Judged in the crane's own axes, so the arrow tells which way to swing. A target exactly on the
  // line, x = 0, gives the left arrow.
  bool right = object().transform.inverse_transform_point(_v_A).x > 0;
  show_arrows(right, !right);
  return d;
}

GameObject* Kran::desk() const { return _Cabina ? _Cabina->child(0) : nullptr; }

GameObject* Kran::shell() const {
  GameObject* model = object().child(2);
  GameObject* top = model ? model->child(0) : nullptr;
  return top ? top->child(3) : nullptr;
}

GameObject* Kran::arrow(std::size_t _i) const {
  GameObject* holder = _Kruk ? _Kruk->child(1) : nullptr;
  return holder ? holder->child(_i) : nullptr;
}

Sms* Kran::bubble(std::size_t _i) const { return _i < _sms_L.size() ? _sms_L[_i].get() : nullptr; }

void Kran::show_arrows(bool _right, bool _left) {
  if (GameObject* a = arrow(0)) a->set_active(_right);
  if (GameObject* a = arrow(1)) a->set_active(_left);
}

// Switching off disables the light and its first two children but leaves the light's object
// active.
void Kran::switch_light(bool _on) {
  eng::Light* light = _Light.get();
  if (!light) return;
  light->set_enabled(_on);
  if (_on) light->object().set_active(true);
  for (std::size_t i = 0; i < 2; ++i)
    if (GameObject* c = light->object().child(i)) c->set_active(_on);
}

// The desk and the crane part that would be in the way are shown in turn, never together.
void Kran::show_desk(bool _shown) {
  if (GameObject* d = desk()) d->set_active(_shown);
  if (GameObject* s = shell()) s->set_active(!_shown);
}

void Kran::bubbles_off() {
  for (std::size_t i = 0; i < 3; ++i)
    if (Sms* s = bubble(i)) s->object().set_active(false);
}

glm::vec3 Kran::hook_position() const {
  if (_Kruk) return _Kruk->transform.position();
  return _Lebedka ? _Lebedka->transform.position() : object().transform.position();
}

// The ghost stands at the piece's place while the piece is carried; without one the place is
// worked out from the group's transform.
glm::vec3 Kran::place_of(const Stack_Detail& _d) const {
  if (ghost_) return ghost_->transform.position();
  return _Room_Detail ? _Room_Detail->transform.transform_point(_d._v_Start) : _d.object().transform.position();
}

// Stretches the rope to match the hook: a local y of -3.5 gives a rope scale of 3.5.
void Kran::hook_at(glm::vec3 _local) {
  if (_Kruk) _Kruk->transform.set_local_position(_local);
  if (_Rope) _Rope->transform.set_local_scale({1, -_local.y, 1});
}

// Advances the caller's clock and places the hook: at _t = 0.5 it is at -3.5 - 2.3 = -5.8, and
// from _t = 1 on it stays at -8.1.
void Kran::hook_lower(float& _t) {
  _t += world().time.dt;
  hook_at({0, -kHook_Top - kHook_Drop * glm::clamp(_t, 0.0f, 1.0f), 0});
}

void Kran::send_event(const std::string& _suffix) const {
  if (!ALL::_) return;
  int n = ALL::_->_n_level;
  ALL::_->fn_Analitic("L" + std::to_string(n) + object().name + _suffix, n);
}

// Runs as a routine of its own, so the crane does not wait for the banner.
void Kran::show_banner(const std::string& _text) {
  if (PROTO::_) start_routine(PROTO::_->ie_Time_Hide(_text, 2));
}

}  // namespace game
