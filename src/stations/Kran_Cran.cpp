// The crane mini-game: cabin fly-in, one round per piece (transport, aim, hook, carry, set
// down) and the way back to the hero. Everything it changes outside the crane (the camera, the
// hero's walking, the top progress bar, the transport) is given back by leave_cabin, which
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

// Thickness of the capsule from trolley to hook with which lowered looks for the piece.
constexpr float kRope_Radius = 0.25f;
const glm::vec3 kOn_Transport{0, 1.3f, 1};
constexpr float kEngine_Lift = 0.8f;  // engines stand taller on the transport
// The desk slides in from behind the seat, in the cabin's own units, and shows once its curve
// is past kDesk_Shown.
const glm::vec3 kDesk_Out{0, 0, -0.1f};
// The whole slide is 0.115 units; at a curve value of 0.5 the desk is at z = -0.0425.
const glm::vec3 kDesk_In{0, 0, 0.015f};
constexpr float kDesk_Shown = 0.01f;
// The camera's flight into the cabin and back takes 2 s; in the cabin it looks down at the
// desk with a wider view.
constexpr float kFly_Rate = 0.5f;  // of the flight per second
const glm::vec3 kSeat_Euler{25, 0, 0};
constexpr float kCabin_Fov = 65;
// The top progress bar rides small in the cabin while the player sits there.
const glm::vec3 kBar_In_Cabin{0, 0, 0.25f};
const glm::vec3 kBar_Euler{0, 90, 0};
constexpr float kBar_In_Cabin_Scale = 0.01f;
const glm::vec3 kBar_Over_Area{0, 3.7f, 0};
// Each transport drives in along x = the crane's x + kLane_X, from z = -kLane_From to
// z = -kLane_To, in 2 s; after the last piece it drives off backwards at kLeave_Speed for 1 s.
constexpr float kLane_X = 7;
constexpr float kLane_From = 9;
constexpr float kLane_To = 6;
constexpr float kDrive_Rate = 0.5f;  // of the drive per second
constexpr float kLeave_Speed = 11;   // m/s
// After each lowering the hook rests at the bottom, then rises to the top in 1 s.
constexpr double kHook_Rest = 0.25;  // s
// The desk's bubbles: the score (kept hidden), the joystick hint, the button hint.
constexpr const char* kBubble_Texts[] = {"Exelent!", "swipe\nto move", "press"};

// Keeps the blend weights for rotation and desk position in range when a curve or a last time step
// overshoots.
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

// Calls AddMoney by name through the registered type information, so the crane needs no knowledge
// of the display's class. An absent type or method is reported and no money is added.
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
  // Compares identity, so a collider of another piece counts as an obstacle.
  const Stack_Detail* owner = c.object().find_in_parents<Stack_Detail>();
  return owner == &piece;
}

}  // namespace

// The work runs in a second routine whose handle is kept in run_, which is what fn_Over stops.
// This outer routine holds _corr_Cran, so a second start is refused while the first is under way.
eng::Routine Kran::ie_Cran() {
  if (_corr_Cran > 0 || !_Col || !_Col->enabled()) co_return;
  Corr_Guard<Kran> running(this, &Kran::_corr_Cran);
  run_ = start_routine(run_sequence());
  co_await run_;
}

// Holds the waits of the mini-game; the functions it calls each do one step and return. A piece,
// the transport or the camera may vanish during a wait, so the Refs are tested again after it.
eng::Routine Kran::run_sequence() {
  Pose from = seat();
  for (float t = 0; t < 1;) {
    t += kFly_Rate * world().time.dt;
    fly_in(from, t);
    co_await eng::next_frame();
  }
  ready_to_work();

  // Counts down, and i also goes into the event names: three pieces report _take2, _take1, _take0.
  for (int i = static_cast<int>(_stack_Detail_S.size()) - 1; i >= 0; --i) {
    eng::Ref<Stack_Detail> P = _stack_Detail_S[static_cast<std::size_t>(i)];
    if (!P || !_Room_Detail) continue;
    Lane lane = bring_in(*P, i);
    // The player can already swing the crane while the transport drives, but the button is not
    // read until the drive is over.
    for (float t = 0; t < 1 && P;) {
      aim(*P, Phase::Hook);
      t += kDrive_Rate * world().time.dt;
      drive_in(lane, t);
      co_await eng::next_frame();
    }
    show_arrows(false, false);

    // Hook the piece, then set it down at its place: each time the player aims, taps, the hook
    // goes down until it gets there or meets something else, and rises again.
    bool placed = false;
    // Each phase repeats until its lowering succeeds. A piece that vanishes ends the inner loops,
    // and the Place phase is then passed over with done still false.
    for (Phase phase : {Phase::Hook, Phase::Place}) {
      bool done = false;
      while (P && !done) {
        while (P && !_in_b_Down) {
          aim(*P, phase);
          co_await eng::next_frame();
        }
        if (!P) break;
        pressed(*P, phase);
        // Moves the hook, then tests at once where it now is. Reaching the bottom without a
        // contact ends the loop with done still false, so the hook rises and the player aims
        // again.
        for (float t = 0;;) {
          hook_lower(t);
          Lowered r = lowered(*P, phase, i);
          if (r == Lowered::There) {
            done = true;
            if (phase == Phase::Place) {
              // The ghost is a child of the same group whose children are counted, so the count is
              // taken a frame after set_down asked for its removal.
              co_await eng::next_frame();
              show_progress();
              detail_label();
            }
            break;
          }
          if (r == Lowered::Stopped) break;
          co_await eng::next_frame();
          if (t >= 1 || !P) break;
        }
        co_await eng::seconds(kHook_Rest);
        // The hook rises from wherever it stopped, in 1 s whatever the depth: from -5.8 it is at
        // -4.65 after half a second. A piece on the hook rises with it.
        glm::vec3 bottom = _Kruk ? _Kruk->transform.local_position() : glm::vec3(0);
        for (float t = 0; t < 1;) {
          t += world().time.dt;
          hook_at(bottom + (glm::vec3(0, -kHook_Top, 0) - bottom) * clamp01(t));
          co_await eng::next_frame();
        }
      }
      placed = done;
    }
    // A piece lost on the way leaves its place unmarked for the next one.
    if (!placed && ghost_) world().destroy(ghost_.get());
    marker_.reset();
    ghost_.reset();
  }

  switch_light(false);
  // A pause of about a second in the cabin, with the light already off.
  for (float t = world().time.dt; t < 1;) {
    co_await eng::next_frame();
    t += world().time.dt;
  }
  // The hero is moved while the camera is still in the cabin; unseat then hands the camera back to
  // its rig and gives the pose from which the flight out starts.
  hero_back();
  from = unseat();
  for (float t = 0; t < 1;) {
    t += kFly_Rate * world().time.dt;
    // The parameter falls from 1 to 0, so the flight out plays the curves of the flight in
    // backwards.
    fly_out(from, 1 - t);
    co_await eng::next_frame();
  }
  top_bar_to_area();
  for (float t = 0; t < 1;) {
    t += world().time.dt;
    if (trans_) trans_->transform.translate(-trans_->transform.forward() * (kLeave_Speed * world().time.dt));
    co_await eng::next_frame();
  }
  // The rig glides to the hero in the last second. His position is read every frame, so the glide
  // ends at him even if he has moved.
  if (cam_rig_) {
    glm::vec3 r = cam_rig_->transform.position();
    for (float t = 0; t < 1;) {
      t += world().time.dt;
      if (cam_rig_) cam_rig_->transform.set_position(r + (hero_position() - r) * PROTO::eased(&PROTO::_cur_Break, t));
      co_await eng::next_frame();
    }
  }

  // Walking comes back only now, after the camera has arrived. The disabled sphere makes ie_Cran
  // refuse another start, and clearing seated_ turns a later leave_cabin into a no-op before the
  // wait on ie_Next begins.
  HERO::set_input_speed(1);
  if (_Col) _Col->set_enabled(false);
  seated_ = false;
  cam_.reset();
  cam_rig_.reset();
  if (GAME::_) co_await start_routine(GAME::_->ie_Next(_Next));
}

// Sets seated_ before changing anything, so a skip at any later moment makes leave_cabin undo the
// changes. The returned pose is the camera's, expressed in the cabin's axes.
Kran::Pose Kran::seat() {
  seated_ = true;
  audio(0);
  if (GameObject* bar = top_bar(); bar && _Cabina) {
    bar->set_parent(_Cabina.get(), false);
    bar->transform.set_local_position(kBar_In_Cabin);
    bar->transform.set_local_euler(kBar_Euler);
    bar->transform.set_local_scale(glm::vec3(kBar_In_Cabin_Scale));
    bar->set_active(false);
  }
  HERO::set_input_speed(0);

  eng::Camera* cam = main_camera(world());
  cam_ = cam ? &cam->object() : nullptr;
  Pose from;
  if (cam && _Cabina && cam->object().parent()) {
    eng::Transform& t = cam->object().transform;
    // The view and the local pose must be saved before set_parent, while they are still relative
    // to the rig. The same local pose read after it is relative to the cabin and becomes the start
    // of the flight.
    fov0_ = cam->field_of_view;
    cam_pos0_ = t.local_position();
    cam_rot0_ = t.local_rotation();
    cam_rig_ = cam->object().parent();
    cam->object().set_parent(_Cabina.get(), true);
    from = {t.local_position(), t.local_rotation()};
  } else {
    complain(*this, "Kran", "no main camera on a rig, or no cabin: the camera stays where it is");
  }

  _sms_L.clear();
  // Searches under the button's parent, or under the desk when there is no button. The order in
  // which the bubbles are found decides which of them gets which text.
  GameObject* holder = _in_Butt && _in_Butt->object().parent() ? _in_Butt->object().parent() : desk();
  if (holder) {
    std::vector<Sms*> found;
    holder->find_all_in_children(found, true);
    _sms_L.assign(found.begin(), found.end());
  }
  if (_sms_L.size() < 3) complain(*this, "Kran", "the control desk has fewer than three Sms bubbles");
  bubbles_off();
  for (std::size_t i = 0; i < 3; ++i)
    if (Sms* s = bubble(i)) s->fn_(kBubble_Texts[i]);
  return from;
}

void Kran::fly_in(const Pose& _from, float _t) {
  const glm::quat seat = eng::euler_to_quat(kSeat_Euler);
  if (cam_ && cam_->parent() == _Cabina.get()) {
    eng::Transform& ct = cam_->transform;
    ct.set_local_position(_from.pos - _from.pos * PROTO::eased(&PROTO::_cur_Break, _t));
    ct.set_local_rotation(eng::nlerp(_from.rot, seat, clamp01(_cur_Cam.evaluate(_t))));
    if (auto* c = cam_->find<eng::Camera>())
      c->field_of_view = fov0_ + (kCabin_Fov - fov0_) * PROTO::eased(&PROTO::_cur_Soft, _t);
  }
  slide_desk(_t, true);
}

void Kran::ready_to_work() {
  if (GameObject* bar = top_bar()) bar->set_active(true);
  switch_light(true);
  send_event("_cranestart :");
}

// Serves both flights. Until the curve passes the threshold the desk keeps its visibility, so on
// the way in it does not pop up at its outer position.
void Kran::slide_desk(float _t, bool _in) {
  float k = _cur_Desk.evaluate(_t);
  if (k > kDesk_Shown) show_desk(_in);
  if (GameObject* d = desk()) d->transform.set_local_position(kDesk_Out + (kDesk_In - kDesk_Out) * clamp01(k));
}

// The marker is made first, as a child of the piece at the piece's present pose, so it travels
// with it onto the transport and gets the same layer. The previous transport can be destroyed here
// because its piece has by then gone to the hook and into the building.
Kran::Lane Kran::bring_in(Stack_Detail& _piece, int _i) {
  GameObject& piece = _piece.object();
  if (GAME::_ && GAME::_->_pref_Kran_Point)
    marker_ = world().clone(*GAME::_->_pref_Kran_Point, piece.transform.position(), piece.transform.rotation(), &piece);
  if (trans_) world().destroy(trans_.get());
  glm::quat heading = _Room_Level ? _Room_Level->transform.rotation() : glm::quat(1, 0, 0, 0);
  // The lane lies in world axes: a crane at x = 10 gets a transport driving along x = 17 from z =
  // -9 to z = -6.
  float x = object().transform.position().x;
  const Lane lane{glm::vec3(x + kLane_X, 0, 0) - glm::vec3(0, 0, kLane_From),
                  glm::vec3(x + kLane_X, 0, 0) - glm::vec3(0, 0, kLane_To)};
  if (_pref_Trans) {
    trans_ = world().clone(*_pref_Trans, lane.from, heading, nullptr);
  } else {
    // True only for the highest index, so the complaint is not repeated for every piece. The empty
    // object made below still gives the piece something to ride on.
    if (_i + 1 == static_cast<int>(_stack_Detail_S.size()))
      complain(*this, "Kran", "_pref_Trans is not set: the pieces ride in on nothing");
    trans_ = world().create("Transport");
    trans_->transform.set_position_and_rotation(lane.from, heading);
  }
  if (Sms* s = bubble(1)) s->object().set_active(true);
  if (auto* r = piece.find_in_children<eng::MeshRenderer>(true)) {
    outline_ = r->object().add<eng::Outline>();
    outline_->erase = true;
  }
  piece.set_active(true);
  piece.set_parent(trans_.get(), true);
  glm::vec3 ride = kOn_Transport;
  // An engine rides at a height of 1.3 + 0.8 = 2.1.
  if (piece.name == "Engine" || piece.name == "Engine_1") ride.y += kEngine_Lift;
  piece.transform.set_local_position(ride);
  set_layer_all(piece, kLayer_Crane_Piece);
  return lane;
}

void Kran::drive_in(const Lane& _lane, float _t) {
  if (trans_)
    trans_->transform.set_position(_lane.from + (_lane.to - _lane.from) * PROTO::eased(&PROTO::_cur_Break, _t));
}

// Steers first and measures afterwards, so the hints fit the hook's new position. While hooking,
// the piece is the target and is not turned; while placing, it is turned and its place is the
// target.
void Kran::aim(Stack_Detail& _piece, Phase _phase) {
  if (_phase == Phase::Hook) {
    fn_Input(nullptr);
    fn_Target_Dist(_piece.object().transform.position(), hook_position());
  } else {
    fn_Input(&_piece);
    fn_Target_Dist(place_of(_piece), hook_position());
  }
}

// Uses up the tap, so each lowering needs a new one. Before a placement the crash flag is cleared,
// so that only contacts of this lowering count, and the piece's own collider is switched off.
void Kran::pressed(Stack_Detail& _piece, Phase _phase) {
  _in_b_Down = false;
  vibrate();
  show_arrows(false, false);
  if (_phase == Phase::Place) {
    piece_built(_piece);
    _piece._b_crush = false;
  }
}

// Placing is judged by the full distance including height, unlike the flat test in fn_Target_Dist,
// so good aim alone is not enough: the hook must also bring the piece down. Arrival is tested
// before the crash flag and wins if both hold in one frame.
Kran::Lowered Kran::lowered(Stack_Detail& _piece, Phase _phase, int _i) {
  if (_phase == Phase::Place) {
    if (glm::distance(_piece.object().transform.position(), place_of(_piece)) < kOn_Target) {
      set_down(_piece, _i);
      return Lowered::There;
    }
    return _piece._b_crush ? Lowered::Stopped : Lowered::On;
  }
  std::vector<eng::Collider*> hits;
  if (world().physics && _Lebedka) {
    // Transforms were changed earlier in this frame; syncing lets the query see the colliders
    // where they are now.
    world().physics->sync_transforms();
    hits = world().physics->overlap_capsule(_Lebedka->transform.position(), hook_position(), kRope_Radius);
  }
  // The whole list is searched for the piece before anything else in it counts as an obstacle, so
  // touching both at once still takes the piece.
  for (eng::Collider* c : hits)
    if (belongs_to(*c, _piece)) {
      take(_piece, _i);
      return Lowered::There;
    }
  if (hits.empty()) return Lowered::On;
  world().log.note(hits.front()->object().name);
  return Lowered::Stopped;
}

// Marks the piece's place with a ghost in the building group, then hangs the piece on the hook.
// With the piece's origin exactly at the hook, aiming the hook also aims the piece.
void Kran::take(Stack_Detail& _piece, int _i) {
  if (marker_) world().destroy(marker_.get());
  if (outline_) world().destroy(outline_.get());
  audio(1);
  show_banner("Exelent!");
  vibrate();
  send_event("_take" + std::to_string(_i) + ":");
  if (GAME::_ && GAME::_->_pref_Baza) {
    ghost_ = world().clone(*GAME::_->_pref_Baza, _Room_Detail.get());
    ghost_->transform.set_local_position(_piece._v_Start);
    ghost_->transform.set_local_rotation(_piece._q_Start);
  }
  if (_Kruk) _piece.object().set_parent(_Kruk.get(), true);
  _piece.object().transform.set_local_position(glm::vec3(0));
}

// Snaps the piece to its stored pose in the group, which removes the remaining error of up to
// kOn_Target. Joining the group is also what makes it count as placed.
void Kran::set_down(Stack_Detail& _piece, int _i) {
  if (ghost_) world().destroy(ghost_.get());
  audio(2);
  show_banner("Perfect!");
  vibrate();
  send_event("_place" + std::to_string(_i) + ":");
  eng::Transform& pt = _piece.object().transform;
  _piece.object().set_parent(_Room_Detail.get(), true);
  pt.set_local_position(_piece._v_Start);
  pt.set_local_rotation(_piece._q_Start);
  pt.set_local_scale(glm::vec3(1));
  if (_pref_par_Electric)
    world().clone(*_pref_par_Electric, pt.position(), pt.rotation(), GAME::_ ? &GAME::_->object() : nullptr);
  if (eng::Behaviour* place = itemPlace.get()) add_money(*this, *place);
}

// With two of five pieces placed the bar is scaled to 0.4. The test for a positive total keeps an
// empty room from dividing by zero.
void Kran::show_progress() {
  if (PROTO::_ && PROTO::_->_ui_Progress && _Room_Detail && _detail_count > 0)
    PROTO::_->_ui_Progress->transform.set_local_scale(
        {static_cast<float>(_Room_Detail->child_count()) / static_cast<float>(_detail_count), 1, 1});
}

void Kran::hero_back() {
  send_event("_cranefinish:");
  HERO::set_input_speed(0);
  if (HERO::_ && _Room_Level) {
    glm::vec3 spot = _Room_Level->transform.position();
    Unit* u = HERO::_->_Unit.get();
    // A hero with a navigation agent is moved through the agent; the transform is set directly
    // only when there is none.
    if (u && u->_Agent)
      u->_Agent->warp(spot);
    else
      HERO::_->object().transform.set_position(spot);
  }
  bubbles_off();
  if (GameObject* bar = top_bar()) bar->set_active(false);
}

// Keeps the camera where it is in the world while changing its parent. The default pose returned
// without a camera or rig is not used, since fly_out makes the same test.
Kran::Pose Kran::unseat() {
  if (!cam_ || !cam_rig_) return {};
  cam_->set_parent(cam_rig_.get(), true);
  return {cam_->transform.local_position(), cam_->transform.local_rotation()};
}

// _s = 1 is the cabin end and _s = 0 the saved pose on the rig, so position, rotation and view all
// end at what seat stored.
void Kran::fly_out(const Pose& _from, float _s) {
  if (cam_ && cam_rig_ && cam_->parent() == cam_rig_.get()) {
    eng::Transform& ct = cam_->transform;
    ct.set_local_position(cam_pos0_ + (_from.pos - cam_pos0_) * PROTO::eased(&PROTO::_cur_Break, _s));
    ct.set_local_rotation(eng::nlerp(cam_rot0_, _from.rot, clamp01(_cur_Cam.evaluate(_s))));
    if (auto* c = cam_->find<eng::Camera>())
      c->field_of_view = fov0_ + (kCabin_Fov - fov0_) * PROTO::eased(&PROTO::_cur_Soft, _s);
  }
  slide_desk(_s, false);
}

// Used by both endings, the finished game and the skipped room. It undoes the cabin's small scale,
// and without a bar or an area it changes nothing.
void Kran::top_bar_to_area() {
  GameObject* bar = top_bar();
  GameObject* area = LEVEL::_ ? LEVEL::_->object().child(0) : nullptr;
  if (!bar || !area) return;
  bar->set_parent(area, false);
  bar->transform.set_local_position(kBar_Over_Area);
  bar->transform.set_local_euler(kBar_Euler);
  bar->transform.set_local_scale(glm::vec3(1));
  bar->set_active(true);
}

void Kran::drop_props() {
  for (eng::Ref<GameObject>* o : {&trans_, &marker_, &ghost_})
    if (*o) world().destroy(o->get());
  if (outline_) world().destroy(outline_.get());
  trans_.reset();
  marker_.reset();
  ghost_.reset();
  outline_.reset();
}

// The immediate way out, without flights, taken when fn_Over ends the room. It returns at once
// unless the player is seated, so calling it for a crane that was not started or has finished
// changes nothing.
void Kran::leave_cabin() {
  if (!seated_) return;
  seated_ = false;
  if (cam_ && cam_rig_ && cam_->is_descendant_of(&object())) {
    cam_->set_parent(cam_rig_.get(), true);
    cam_->transform.set_local_position(cam_pos0_);
    cam_->transform.set_local_rotation(cam_rot0_);
    if (auto* c = cam_->find<eng::Camera>()) c->field_of_view = fov0_;
  }
  // A bar that has already left the cabin stays where it is.
  if (GameObject* bar = top_bar(); bar && _Cabina && bar->is_descendant_of(_Cabina.get())) top_bar_to_area();
  switch_light(false);
  bubbles_off();
  show_desk(false);
  show_arrows(false, false);
  // The hook may have been stopped halfway, so it is put straight back to the top with its rope.
  hook_at({0, -kHook_Top, 0});
  drop_props();
  _in_b_Down = false;
  HERO::set_input_speed(1);
  cam_.reset();
  cam_rig_.reset();
}

}  // namespace game
