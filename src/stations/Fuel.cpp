/*
 * Two coroutines share the work: ie_Priezd, started in awake, moves the vehicle in and later away,
 * and ie_Fuel runs the handover of the nozzle, the hose and the filling. They meet in the flag
 * fuelled_: ie_Fuel sets it at its very end, and ie_Priezd polls it each frame together with the
 * gate before it clears the hose away and drives off. The nozzle, the rope holder and its line are
 * held as Refs, so either coroutine can find one gone. The hose has to be redrawn by calling
 * rope_line in each waiting loop of ie_Fuel.
 */
#include "stations/Fuel.h"

#include <string>

#include "characters/Bot.h"
#include "characters/HERO.h"
#include "characters/Support.h"
#include "flow/GAME.h"
#include "flow/LEVEL.h"
#include "flow/Next.h"
#include "flow/PROTO.h"
#include "flow/Scene.h"
#include "game/Layers.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderers.h"
#include "production/User.h"

namespace game {

using eng::GameObject;

namespace {}  // namespace

void Fuel::awake() {
  GameObject* room = object().parent();
  _Next = room ? room->child(0) : nullptr;
  if (!_Next) complain(*this, "Fuel", "is not inside a room with an exit gate at child 0");
  // Stays hidden until ie_Fuel has handed over the nozzle, and is hidden again when filling
  // begins.
  if (GameObject* point = filling_point()) point->set_active(false);
  auto* sphere = object().add<eng::SphereCollider>();
  sphere->set_trigger(true);
  sphere->set_radius(kRadius);
  _Col = sphere;
  // ie_Fuel takes the nozzle by index and uses the filling point without a null test, so idle_
  // turns it away at its first line when either child is absent.
  if (object().child_count() < 2) {
    complain(*this, "Fuel", "needs the filling point at child 0 and the nozzle at child 1: it stays idle");
    idle_ = true;
    sphere->set_enabled(false);
  }
  // Started even when idle: the vehicle still drives in, but fuelled_ then stays false and it
  // remains parked.
  start_routine(ie_Priezd());
}

// Reads the parking place s a frame after awake, then moves the vehicle to its waiting place. The
// hero's distance is measured to s, not to the waiting vehicle.
eng::Routine Fuel::ie_Priezd() {
  co_await eng::next_frame();
  const glm::vec3 s = object().transform.position();
  // Back along the room's own z: below the bottom edge of the view, whatever way it faces.
  object().transform.set_local_position(glm::vec3(0, 0, -kBack));
  while (glm::distance(s, hero_position()) > kCome) co_await eng::next_frame();

  const glm::vec3 w = object().transform.position();
  // At 0.5 per second the drive takes 2 s. The loop tests t after moving, so its last pass applies
  // the curve at t of 1 or just above, and the vehicle does not stop a frame short.
  float t = 0;
  do {
    t += 0.5f * world().time.dt;
    object().transform.set_position(w + (s - w) * PROTO::eased(&PROTO::_cur_Break, t));
    co_await eng::next_frame();
  } while (t < 1);

  // Parked. A gate that carries Next from the start must not send the vehicle off before the
  // hero had the nozzle, nor have it clear away a hose that was never made.
  while (!fuelled_ || !_Next || !_Next->find<Next>()) co_await eng::next_frame();
  // The last hose body was moved from the rope holder to the nozzle, so destroying the holder
  // alone would not reach it.
  if (GameObject* nozzle = _trn_Pistol.get()) world().destroy(nozzle);
  if (GameObject* rope = _trn_Rope.get()) world().destroy(rope);
  if (eng::LineRenderer* line = _line_Rope.get()) world().destroy(&line->object());

  // The way out runs from s back to w at 0.25 per second: 4 s, twice the time of the arrival.
  t = 0;
  do {
    t += 0.25f * world().time.dt;
    object().transform.set_position(s + (w - s) * PROTO::eased(&PROTO::_cur_Acc, t));
    co_await eng::next_frame();
  } while (t < 1);
}

// Builds a chain of kRope bodies, all starting at one point, each hinged to the one before it: 20
// bodies, 19 joints. The start offset is added in world axes and does not turn with the vehicle.
void Fuel::make_rope() {
  GameObject* holder = world().create("Rope", &object());
  _trn_Rope = holder;
  auto* line = holder->add<eng::LineRenderer>();
  line->color = kRope_Color;
  _line_Rope = line;

  const glm::vec3 start = object().transform.position() + glm::vec3(0, 0.2f, 0.6f);
  const int layer = HERO::_ ? HERO::_->object().layer() : kLayer_Walls;
  rope_.clear();
  eng::Rigidbody* previous = nullptr;
  for (int k = 0; k < kRope; ++k) {
    GameObject* body = world().create("rope_" + std::to_string(k), holder);
    body->transform.set_position(start);
    body->set_layer(layer);
    auto* rb = body->add<eng::Rigidbody>();
    rb->set_mass(0.01f);
    rb->set_drag(1);
    body->add<eng::SphereCollider>()->set_radius(0.1f);
    if (previous) body->add<eng::HingeJoint>()->connected_body = previous;
    previous = rb;
    rope_.emplace_back(body);
  }
  // A kinematic first body is not moved by the simulation, so it anchors the vehicle's end while
  // the others hang from it.
  if (auto* rb = rope_.front()->find<eng::Rigidbody>()) rb->set_kinematic(true);
}

// Line point k follows body k; a body that is gone leaves its point where it was. The point count
// must be set first, as ie_Fuel does before its first waiting loop.
void Fuel::rope_line() {
  eng::LineRenderer* line = _line_Rope.get();
  if (!line) return;
  for (int k = 0; k < static_cast<int>(rope_.size()); ++k)
    if (GameObject* body = rope_[static_cast<std::size_t>(k)].get()) line->set_position(k, body->transform.position());
}

eng::Routine Fuel::ie_Fuel() {
  if (_corr_Fuel > 0 || idle_) co_return;
  Corr_Guard<Fuel> guard(this, &Fuel::_corr_Fuel);
  if (PROTO::_) PROTO::_->fn_Vibro(0, nullptr);
  if (_Col) _Col->set_enabled(false);

  _trn_Pistol = object().child(1);
  make_rope();

  GameObject* hand = Bot::_ && Bot::_->_Ani ? Bot::_->_Ani->bone(eng::Bone::RightHand) : nullptr;
  if (GameObject* nozzle = _trn_Pistol.get()) {
    if (hand) {
      nozzle->set_parent(hand, true);
      nozzle->transform.set_local_position(glm::vec3(0));
      nozzle->transform.set_local_euler({-90, 0, 180});
    } else {
      complain(*this, "Fuel", "no Bot with a RightHand bone to hold the nozzle: it stays on the vehicle");
    }
    // With this end kinematic too, bodies 1 to 18 swing freely between the vehicle and the nozzle.
    GameObject* end = rope_.back().get();
    end->set_parent(nozzle, true);
    end->transform.set_local_position({0, 0, -0.2f});
    if (auto* rb = end->find<eng::Rigidbody>()) rb->set_kinematic(true);
  }

  eng::Ref<GameObject> point = filling_point();
  point->set_active(true);
  if (eng::LineRenderer* line = _line_Rope.get()) {
    line->set_position_count(kRope);
    line->width = kRope_Width;
  }

  while (point && glm::distance(hero_position(), point->transform.position()) >= kFill_Reach) {
    rope_line();
    co_await eng::next_frame();
  }
  // Leaving here keeps fuelled_ false, so the vehicle stays parked.
  if (!point) co_return;

  if (PROTO::_) PROTO::_->fn_Vibro(0, nullptr);
  _corr_Vibro = start_routine(ie_Vibro());
  point->set_active(false);
  if (GameObject* nozzle = _trn_Pistol.get()) {
    nozzle->set_parent(&object(), true);
    nozzle->transform.set_position(point->transform.position() + glm::vec3(0, 1.5f, 0));
    nozzle->transform.set_local_rotation(glm::quat(1, 0, 0, 0));
  }
  // Enables every animator below the level object, but cross-fades only those that have the state.
  if (LEVEL::_) {
    std::vector<eng::Animator*> rotors;
    LEVEL::_->object().find_all_in_children(rotors);
    for (eng::Animator* a : rotors) {
      a->set_enabled(true);
      if (a->has_state("Rotor_play")) a->cross_fade("Rotor_play", 0.15f);
    }
  }

  float t = 0;
  do {
    t += 0.333f * world().time.dt;
    if (PROTO::_ && PROTO::_->_ui_Progress) PROTO::_->_ui_Progress->transform.set_local_scale({t, 1, 1});
    rope_line();
    co_await eng::next_frame();
  } while (t < 1);

  stop_routine(_corr_Vibro);
  if (GameObject* nozzle = _trn_Pistol.get(); nozzle && point) {
    nozzle->transform.set_position(point->transform.position() + glm::vec3(0, 0.1f, 0));
    nozzle->transform.set_rotation(nozzle->transform.rotation() * eng::euler_to_quat({0, 0, 90}));
  }

  t = 0;
  do {
    t += 2 * world().time.dt;
    rope_line();
    co_await eng::next_frame();
  } while (t < 1);

  // Awaited before fuelled_ is set, so the vehicle cannot leave while ie_Next is still running.
  if (GAME::_) co_await GAME::_->start_routine(GAME::_->ie_Next(_Next));
  fuelled_ = true;
}

// Plays the sound once, then vibrates every half second without end; ie_Fuel must stop it through
// _corr_Vibro.
eng::Routine Fuel::ie_Vibro() {
  if (PROTO::_) PROTO::_->fn_Audio(5);
  for (;;) {
    if (PROTO::_) PROTO::_->fn_Vibro(0, nullptr);
    float t = 0;
    do {
      t += 2 * world().time.dt;
      co_await eng::next_frame();
    } while (t < 1);
  }
}

}  // namespace game
