// The crane mini-game: cabin fly-in, one round per piece (transport, aim, hook, carry, set
// down) and the way back to the hero. Everything it changes outside the crane (the camera, the
// hero's walking, the top progress bar, the transport) is given back by fn_Leave_Cabin, which
// the finish and a skipped room share.
#include <string>

#include "characters/HERO.h"
#include "characters/Sms.h"
#include "characters/Support.h"
#include "characters/Unit.h"
#include "economy/TopProgress.h"
#include "flow/GAME.h"
#include "flow/LEVEL.h"
#include "flow/PROTO.h"
#include "flow/Scene.h"
#include "game/Layers.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Outline.h"
#include "platform/render/Renderers.h"
#include "production/Stack_Detail.h"
#include "production/User.h"
#include "stations/Kran.h"

namespace game {

using eng::GameObject;

namespace {

constexpr float kRope_Radius = 0.25f;
const glm::vec3 kOn_Transport{0, 1.3f, 1};
constexpr float kEngine_Lift = 0.8f;  // engines stand taller on the transport
// The desk slides in from behind the seat, in the cabin's own units.
const glm::vec3 kDesk_Out{0, 0, -0.1f};
const glm::vec3 kDesk_In{0, 0, 0.015f};

float clamp01(float t) { return glm::clamp(t, 0.0f, 1.0f); }

GameObject* top_bar() { return TopProgress::_ ? &TopProgress::_->object() : nullptr; }

void set_layer_all(GameObject& o, int layer) {
  o.set_layer(layer);
  for (GameObject* c : o.children()) set_layer_all(*c, layer);
}

void vibrate() {
  if (PROTO::_) PROTO::_->fn_Vibro(0, nullptr);
}

void audio(int i) {
  if (PROTO::_) PROTO::_->fn_Audio(i);
}

void add_money(Kran& k, eng::Behaviour& place) {
  if (const eng::TypeInfo* type = place.type()) {
    auto it = type->methods.find("AddMoney");
    if (it != type->methods.end()) {
      it->second(place);
      return;
    }
  }
  complain(k, "Kran", "itemPlace (" + place.object().name + ") has no AddMoney operation");
}

// The piece itself, or one of its children (the hook marker), is what the rope touched.
bool belongs_to(const eng::Collider& c, const Stack_Detail& piece) {
  const Stack_Detail* owner = c.object().find_in_parents<Stack_Detail>();
  return owner == &piece;
}

}  // namespace

eng::Routine Kran::ie_Cran() {
  if (_corr_Cran > 0 || !_Col || !_Col->enabled()) co_return;
  Corr_Guard<Kran> running(this, &Kran::_corr_Cran);
  run_ = start_routine(ie_Sequence());
  co_await run_;
}

eng::Routine Kran::ie_Sequence() {
  seated_ = true;
  audio(0);
  if (GameObject* bar = top_bar(); bar && _Cabina) {
    bar->set_parent(_Cabina.get(), false);
    bar->transform.set_local_position({0, 0, 0.25f});
    bar->transform.set_local_euler({0, 90, 0});
    bar->transform.set_local_scale(glm::vec3(0.01f));
    bar->set_active(false);
  }
  HERO::set_input_speed(0);

  eng::Camera* cam = main_camera(world());
  cam_ = cam ? &cam->object() : nullptr;
  glm::vec3 p{0};
  glm::quat q{1, 0, 0, 0};
  if (cam && _Cabina && cam->object().parent()) {
    eng::Transform& t = cam->object().transform;
    fov0_ = cam->field_of_view;
    cam_pos0_ = t.local_position();
    cam_rot0_ = t.local_rotation();
    cam_rig_ = cam->object().parent();
    cam->object().set_parent(_Cabina.get(), true);
    p = t.local_position();
    q = t.local_rotation();
  } else {
    complain(*this, "Kran", "no main camera on a rig, or no cabin: the camera stays where it is");
  }

  _sms_L.clear();
  GameObject* holder = _in_Butt && _in_Butt->object().parent() ? _in_Butt->object().parent() : desk();
  if (holder) {
    std::vector<Sms*> found;
    holder->find_all_in_children(found, true);
    _sms_L.assign(found.begin(), found.end());
  }
  if (_sms_L.size() < 3) complain(*this, "Kran", "the control desk has fewer than three Sms bubbles");
  fn_Bubbles_Off();
  const char* texts[] = {"Exelent!", "swipe\nto move", "press"};
  for (std::size_t i = 0; i < 3; ++i)
    if (Sms* s = bubble(i)) s->fn_(texts[i]);

  const glm::quat seat = eng::euler_to_quat({25, 0, 0});
  for (float t = 0; t < 1;) {
    t += 0.5f * world().time.dt;
    if (cam_ && cam_->parent() == _Cabina.get()) {
      eng::Transform& ct = cam_->transform;
      ct.set_local_position(p - p * PROTO::eased(&PROTO::_cur_Break, t));
      ct.set_local_rotation(eng::nlerp(q, seat, clamp01(_cur_Cam.evaluate(t))));
      if (auto* c = cam_->find<eng::Camera>())
        c->field_of_view = fov0_ + (65 - fov0_) * PROTO::eased(&PROTO::_cur_Soft, t);
    }
    float k = _cur_Desk.evaluate(t);
    if (k > 0.01f) fn_Desk(true);
    if (GameObject* d = desk()) d->transform.set_local_position(kDesk_Out + (kDesk_In - kDesk_Out) * clamp01(k));
    co_await eng::next_frame();
  }
  if (GameObject* bar = top_bar()) bar->set_active(true);
  fn_Light(true);
  fn_Send("_cranestart :");

  for (int i = static_cast<int>(_stack_Detail_S.size()) - 1; i >= 0; --i) {
    eng::Ref<Stack_Detail> P = _stack_Detail_S[static_cast<std::size_t>(i)];
    if (!P || !_Room_Detail) continue;
    GameObject& piece = P->object();

    if (GAME::_ && GAME::_->_pref_Kran_Point)
      marker_ =
          world().clone(*GAME::_->_pref_Kran_Point, piece.transform.position(), piece.transform.rotation(), &piece);
    if (trans_) world().destroy(trans_.get());
    glm::quat heading = _Room_Level ? _Room_Level->transform.rotation() : glm::quat(1, 0, 0, 0);
    float x = object().transform.position().x;
    const glm::vec3 a = glm::vec3(x + 7, 0, 0) - glm::vec3(0, 0, 9);
    const glm::vec3 b = glm::vec3(x + 7, 0, 0) - glm::vec3(0, 0, 6);
    if (_pref_Trans) {
      trans_ = world().clone(*_pref_Trans, a, heading, nullptr);
    } else {
      if (i + 1 == static_cast<int>(_stack_Detail_S.size()))
        complain(*this, "Kran", "_pref_Trans is not set: the pieces ride in on nothing");
      trans_ = world().create("Transport");
      trans_->transform.set_position_and_rotation(a, heading);
    }
    if (Sms* s = bubble(1)) s->object().set_active(true);
    if (auto* r = piece.find_in_children<eng::MeshRenderer>(true)) {
      outline_ = r->object().add<eng::Outline>();
      outline_->erase = true;
    }
    piece.set_active(true);
    piece.set_parent(trans_.get(), true);
    glm::vec3 ride = kOn_Transport;
    if (piece.name == "Engine" || piece.name == "Engine_1") ride.y += kEngine_Lift;
    piece.transform.set_local_position(ride);
    set_layer_all(piece, kLayer_Crane_Piece);

    for (float t = 0; t < 1 && P;) {
      fn_Input(nullptr);
      fn_Target_Dist(P->object().transform.position(), hook_position());
      t += 0.5f * world().time.dt;
      if (trans_) trans_->transform.set_position(a + (b - a) * PROTO::eased(&PROTO::_cur_Break, t));
      co_await eng::next_frame();
    }
    fn_Arrows(false, false);

    bool hooked = false;
    while (P && !hooked) {
      while (P && !_in_b_Down) {
        fn_Input(nullptr);
        fn_Target_Dist(P->object().transform.position(), hook_position());
        co_await eng::next_frame();
      }
      if (!P) break;
      _in_b_Down = false;
      vibrate();
      fn_Arrows(false, false);

      for (float t = 0;;) {
        fn_Hook_Lower(t);
        std::vector<eng::Collider*> hits;
        if (world().physics && _Lebedka) {
          world().physics->sync_transforms();
          hits = world().physics->overlap_capsule(_Lebedka->transform.position(), hook_position(), kRope_Radius);
        }
        bool caught = false;
        for (eng::Collider* c : hits) caught = caught || belongs_to(*c, *P);
        if (caught) {
          if (marker_) world().destroy(marker_.get());
          if (outline_) world().destroy(outline_.get());
          audio(1);
          fn_Banner("Exelent!");
          vibrate();
          fn_Send("_take" + std::to_string(i) + ":");
          if (GAME::_ && GAME::_->_pref_Baza) {
            ghost_ = world().clone(*GAME::_->_pref_Baza, _Room_Detail.get());
            ghost_->transform.set_local_position(P->_v_Start);
            ghost_->transform.set_local_rotation(P->_q_Start);
          }
          if (_Kruk) P->object().set_parent(_Kruk.get(), true);
          P->object().transform.set_local_position(glm::vec3(0));
          hooked = true;
          break;
        }
        if (!hits.empty()) {
          world().log.note(hits.front()->object().name);
          break;
        }
        co_await eng::next_frame();
        if (t >= 1 || !P) break;
      }
      co_await eng::seconds(0.25);
      glm::vec3 from = _Kruk ? _Kruk->transform.local_position() : glm::vec3(0);
      for (float t = 0; t < 1;) {
        t += world().time.dt;
        fn_Hook_At(from + (glm::vec3(0, -kHook_Top, 0) - from) * clamp01(t));
        co_await eng::next_frame();
      }
    }

    bool placed = false;
    while (P && !placed) {
      while (P && !_in_b_Down) {
        fn_Input(P.get());
        fn_Target_Dist(place_of(*P), hook_position());
        co_await eng::next_frame();
      }
      if (!P) break;
      _in_b_Down = false;
      vibrate();
      fn_Arrows(false, false);
      fn_Piece_Built(*P);
      P->_b_crush = false;

      for (float t = 0;;) {
        fn_Hook_Lower(t);
        if (glm::distance(P->object().transform.position(), place_of(*P)) < kOn_Target) {
          placed = true;
          if (ghost_) world().destroy(ghost_.get());
          audio(2);
          fn_Banner("Perfect!");
          vibrate();
          fn_Send("_place" + std::to_string(i) + ":");
          eng::Transform& pt = P->object().transform;
          P->object().set_parent(_Room_Detail.get(), true);
          pt.set_local_position(P->_v_Start);
          pt.set_local_rotation(P->_q_Start);
          pt.set_local_scale(glm::vec3(1));
          if (_pref_par_Electric)
            world().clone(*_pref_par_Electric, pt.position(), pt.rotation(), GAME::_ ? &GAME::_->object() : nullptr);
          if (eng::Behaviour* place = itemPlace.get()) add_money(*this, *place);
          co_await eng::next_frame();
          if (PROTO::_ && PROTO::_->_ui_Progress && _Room_Detail && _detail_count > 0)
            PROTO::_->_ui_Progress->transform.set_local_scale(
                {static_cast<float>(_Room_Detail->child_count()) / static_cast<float>(_detail_count), 1, 1});
          fn_Detail_Label();
          break;
        }
        if (P->_b_crush) break;
        co_await eng::next_frame();
        if (t >= 1 || !P) break;
      }
      co_await eng::seconds(0.25);
      glm::vec3 from = _Kruk ? _Kruk->transform.local_position() : glm::vec3(0);
      for (float t = 0; t < 1;) {
        t += world().time.dt;
        fn_Hook_At(from + (glm::vec3(0, -kHook_Top, 0) - from) * clamp01(t));
        co_await eng::next_frame();
      }
    }
    // A piece lost on the way leaves its place unmarked for the next one.
    if (!placed && ghost_) world().destroy(ghost_.get());
    marker_.reset();
    ghost_.reset();
  }

  fn_Light(false);
  for (float t = world().time.dt; t < 1;) {
    co_await eng::next_frame();
    t += world().time.dt;
  }
  fn_Send("_cranefinish:");
  HERO::set_input_speed(0);
  if (HERO::_ && _Room_Level) {
    glm::vec3 spot = _Room_Level->transform.position();
    Unit* u = HERO::_->_Unit.get();
    if (u && u->_Agent)
      u->_Agent->warp(spot);
    else
      HERO::_->object().transform.set_position(spot);
  }
  fn_Bubbles_Off();
  if (GameObject* bar = top_bar()) bar->set_active(false);

  if (cam_ && cam_rig_) {
    cam_->set_parent(cam_rig_.get(), true);
    p = cam_->transform.local_position();
    q = cam_->transform.local_rotation();
  }
  for (float t = 0; t < 1;) {
    t += 0.5f * world().time.dt;
    float s = 1 - t;
    if (cam_ && cam_rig_ && cam_->parent() == cam_rig_.get()) {
      eng::Transform& ct = cam_->transform;
      ct.set_local_position(cam_pos0_ + (p - cam_pos0_) * PROTO::eased(&PROTO::_cur_Break, s));
      ct.set_local_rotation(eng::nlerp(cam_rot0_, q, clamp01(_cur_Cam.evaluate(s))));
      if (auto* c = cam_->find<eng::Camera>())
        c->field_of_view = fov0_ + (65 - fov0_) * PROTO::eased(&PROTO::_cur_Soft, s);
    }
    float k = _cur_Desk.evaluate(s);
    if (k > 0.01f) fn_Desk(false);
    if (GameObject* d = desk()) d->transform.set_local_position(kDesk_Out + (kDesk_In - kDesk_Out) * clamp01(k));
    co_await eng::next_frame();
  }
  fn_Top_Bar_To_Area();

  for (float t = 0; t < 1;) {
    t += world().time.dt;
    if (trans_) trans_->transform.translate(-trans_->transform.forward() * (11 * world().time.dt));
    co_await eng::next_frame();
  }
  if (cam_rig_) {
    glm::vec3 r = cam_rig_->transform.position();
    for (float t = 0; t < 1;) {
      t += world().time.dt;
      if (cam_rig_) cam_rig_->transform.set_position(r + (hero_position() - r) * PROTO::eased(&PROTO::_cur_Break, t));
      co_await eng::next_frame();
    }
  }

  HERO::set_input_speed(1);
  if (_Col) _Col->set_enabled(false);
  seated_ = false;
  cam_.reset();
  cam_rig_.reset();
  if (GAME::_) co_await start_routine(GAME::_->ie_Next(_Next));
}

void Kran::fn_Top_Bar_To_Area() {
  GameObject* bar = top_bar();
  GameObject* area = LEVEL::_ ? LEVEL::_->object().child(0) : nullptr;
  if (!bar || !area) return;
  bar->set_parent(area, false);
  bar->transform.set_local_position({0, 3.7f, 0});
  bar->transform.set_local_euler({0, 90, 0});
  bar->transform.set_local_scale(glm::vec3(1));
  bar->set_active(true);
}

void Kran::fn_Drop_Props() {
  for (eng::Ref<GameObject>* o : {&trans_, &marker_, &ghost_})
    if (*o) world().destroy(o->get());
  if (outline_) world().destroy(outline_.get());
  trans_.reset();
  marker_.reset();
  ghost_.reset();
  outline_.reset();
}

void Kran::fn_Leave_Cabin() {
  if (!seated_) return;
  seated_ = false;
  if (cam_ && cam_rig_ && cam_->is_descendant_of(&object())) {
    cam_->set_parent(cam_rig_.get(), true);
    cam_->transform.set_local_position(cam_pos0_);
    cam_->transform.set_local_rotation(cam_rot0_);
    if (auto* c = cam_->find<eng::Camera>()) c->field_of_view = fov0_;
  }
  if (GameObject* bar = top_bar(); bar && _Cabina && bar->is_descendant_of(_Cabina.get())) fn_Top_Bar_To_Area();
  fn_Light(false);
  fn_Bubbles_Off();
  fn_Desk(false);
  fn_Arrows(false, false);
  fn_Hook_At({0, -kHook_Top, 0});
  fn_Drop_Props();
  _in_b_Down = false;
  HERO::set_input_speed(1);
  cam_.reset();
  cam_rig_.reset();
}

}  // namespace game
