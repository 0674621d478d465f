#include "flow/GAME.h"

#include "characters/HERO.h"
#include "characters/Unit.h"
#include "economy/TopProgress.h"
#include "flow/ALL.h"
#include "flow/Celebrate.h"
#include "flow/Help.h"
#include "flow/LEVEL.h"
#include "flow/Next.h"
#include "flow/PROTO.h"
#include "flow/Scene.h"
#include "game/Layers.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Renderers.h"
#include "platform/store/Prefs.h"
#include "platform/ui/Widgets.h"
#include "production/Stack.h"
#include "production/User_Detail.h"
#include "stations/Kran.h"
#include "stations/Model.h"

namespace game {

static_assert(kLayer_Stvor == eng::kIgnoreRaycastLayer);

using eng::GameObject;

void GAME::awake() {
  _ = this;
  world().time.scale = timeScale;
  if (world().physics) {
    eng::Physics& ph = *world().physics;
    const int shots[] = {shot_layer(0), shot_layer(1)};
    const int units[] = {unit_layer(0), unit_layer(1)};
    // Characters of team 1 pass through each other, and so do paint balls.
    ph.ignore_layers(unit_layer(1), unit_layer(1));
    ph.ignore_layers(kLayer_Paint, kLayer_Paint);
    // Banknotes settle on the floor untouched by walkers and shots, and a note lying kinematic in
    // front of a printer never pushes the hero. Loose items (trash and jewels) do the same and
    // pass through each other too: a knocked-off stack lands in a heap without a pile of contacts
    // to solve.
    for (int loose : {kLayer_Dollar, kLayer_Items}) {
      for (int b : shots) ph.ignore_layers(loose, b);
      for (int b : units) ph.ignore_layers(loose, b);
    }
    ph.ignore_layers(kLayer_Items, kLayer_Items);
    // Projectiles leave their own team's characters and each other alone: a volley starts inside
    // its shooter, all from one point.
    for (int klan : {0, 1}) {
      ph.ignore_layers(shot_layer(klan), unit_layer(klan));
      for (int b : shots) ph.ignore_layers(shot_layer(klan), b);
    }
  }
}

void GAME::start() {
  if (world().render) world().render->ambient_intensity = 1;
  start_routine(ie_Game());
}

void GAME::update() {
  if (world().input.key("N")) b_next_ = true;
}

GameObject* GAME::follow_point() const {
  eng::Camera* cam = main_camera(world());
  return cam ? cam->object().parent() : nullptr;
}

namespace {

GameObject* hero() { return HERO::_ ? &HERO::_->object() : nullptr; }

float soft(float t) { return PROTO::eased(&PROTO::_cur_Soft, t); }

// However a room ended (its gate, a station, a skip, a debug key), its gate is spent: walked
// through later, it must not finish the room the hero is then in.
void spend_gate(GameObject* room) {
  GameObject* gate = room ? room->child(0) : nullptr;
  if (Next* n = gate ? gate->find<Next>() : nullptr)
    if (n->_Col) n->_Col->set_enabled(false);
}

}  // namespace

eng::Routine GAME::ie_Game() {
  fn_Load();
  if (GameObject* f = follow_point(); f && hero()) f->transform.set_position(hero_position());
  while (PROTO::_ && PROTO::_->_ui_Game && PROTO::_->_ui_Game->active_self()) co_await eng::next_frame();
  if (PROTO::_ && PROTO::_->_ui_Game) PROTO::_->_ui_Game->set_active(true);
  i_Room = 1;
  for (;;) {
    GameObject* root = LEVEL::_ ? &LEVEL::_->object() : nullptr;
    if (!root || i_Room >= static_cast<int>(root->child_count())) break;
    eng::Ref<GameObject> room = root->child(static_cast<std::size_t>(i_Room));
    if (PROTO::_ && PROTO::_->_ui_Progress) PROTO::_->_ui_Progress->transform.set_local_scale({0, 1, 1});
    if (HERO::_)
      if (auto* magnet = HERO::_->object().find<User_Detail>()) magnet->_magnit_radius = 0;
    eng::Ref<Model> model = room->find_in_children<Model>();
    if (model) co_await model->start_routine(model->ie_Start());
    eng::Ref<Kran> kran = room ? room->find_in_children<Kran>() : nullptr;
    if (kran) co_await kran->start_routine(kran->ie_Start());
    eng::Ref<Help> help = room ? room->find_in_children<Help>(true) : nullptr;
    if (help) help->object().set_active(true);

    while (!b_next_ && !_b_Next_But) co_await eng::next_frame();

    if (help) help->object().set_active(false);
    spend_gate(room.get());
    b_next_ = true;
    bool skip = world().input.key("N") || _b_Next_But;
    if (skip) {
      // First, so the camera is back on its rig (not in a crane's cabin) when the rig moves on.
      if (room)
        if (Kran* k = room->find_in_children<Kran>()) k->fn_Over();
      // Move the rig on by one room from wherever it stands: setting it to an absolute
      // spot would throw the hero several rooms ahead once an earlier room was played.
      GameObject* f = follow_point();
      if (GameObject* rig = f ? f->parent() : nullptr)
        rig->transform.set_position(rig->transform.position() + glm::vec3(static_cast<float>(_x_steep), 0, 0));
      if (f && HERO::_ && HERO::_->_Unit && HERO::_->_Unit->_Agent)
        HERO::_->_Unit->_Agent->warp(f->transform.position());
      if (room)
        if (Model* m = room->find_in_children<Model>()) m->fn_Over();
    }
    b_next_ = false;
    _b_Next_But = false;
    if (ALL::_) {
      int n = ALL::_->_n_level;
      ALL::_->fn_Analitic("L" + std::to_string(n) + "c" + std::to_string(i_Room) + ":", n);
    }
    if (PROTO::_ && PROTO::_->_ui_Canvas)
      if (Celebrate* c = PROTO::_->_ui_Canvas->find<Celebrate>()) c->room_done(i_Room);
    if (LEVEL::_ && LEVEL::_->_txt_ui_Detail) LEVEL::_->_txt_ui_Detail->text.clear();
    if (TopProgress::_) TopProgress::_->object().set_active(false);
    HERO::set_input_speed(0);

    GameObject* area = root->child(0);
    // The flight frames the building this room just finished: its detail group has a spot of its
    // own in the construction area. A room without pieces frames the area itself.
    GameObject* built = area ? area->child(static_cast<std::size_t>(i_Room)) : nullptr;
    if (built && built->child_count() == 0) built = nullptr;
    {
      GameObject* f = follow_point();
      glm::vec3 o = f ? f->transform.position() : glm::vec3(0);
      for (float t = skip ? 1.0f : 0.0f; t < 1;) {
        t += world().time.dt;
        f = follow_point();
        if (f && area) {
          glm::vec3 seen = area->transform.position();
          if (built) seen.x = built->transform.position().x;
          f->transform.set_position(o + (seen - glm::vec3(0, 0, 5) - o) * soft(t));
        }
        co_await eng::next_frame();
      }
    }
    if (PROTO::_) PROTO::_->fn_Vibro(1, nullptr);
    {
      GameObject* f = follow_point();
      glm::vec3 o = f ? f->transform.position() : glm::vec3(0);
      // The area keeps its place relative to the camera: the framed building stays in view.
      glm::vec3 held = area ? area->transform.position() - o : glm::vec3(0, 0, 5);
      for (float t = skip ? 1.0f : 0.0f; t < 1;) {
        t += 0.5f * world().time.dt;
        f = follow_point();
        if (f) {
          f->transform.set_position(o + glm::vec3(static_cast<float>(_x_steep), 0, 0) * glm::clamp(t, 0.0f, 1.0f));
          if (area) area->transform.set_position(f->transform.position() + held);
        }
        co_await eng::next_frame();
      }
    }
    if (i_Room + 1 >= static_cast<int>(root->child_count())) break;
    {
      GameObject* f = follow_point();
      glm::vec3 o = f ? f->transform.position() : glm::vec3(0);
      for (float t = skip ? 1.0f : 0.0f; t < 1;) {
        t += world().time.dt;
        f = follow_point();
        if (f) f->transform.set_position(o + (hero_position() - o) * soft(t));
        co_await eng::next_frame();
      }
    }
    if (area) area->transform.set_position({static_cast<float>(_x_steep * i_Room), 0, 5});
    if (TopProgress::_) TopProgress::_->object().set_active(true);
    if (GameObject* f = follow_point()) f->transform.set_position(hero_position());
    HERO::set_input_speed(1);
    i_Room += 1;
  }

  co_await eng::seconds(1);
  {
    GameObject* root = LEVEL::_ ? &LEVEL::_->object() : nullptr;
    GameObject* area = root ? root->child(0) : nullptr;
    GameObject* f = follow_point();
    glm::vec3 o = f ? f->transform.position() : glm::vec3(0);
    glm::vec3 held = area ? area->transform.position() - o : glm::vec3(0, 0, 5);
    float t = 0;
    do {
      t += world().time.dt;
      float h = _cur_Fly.evaluate(t);
      float k = PROTO::eased(&PROTO::_cur_Acc, t);
      f = follow_point();
      if (f) {
        f->transform.set_position(o + glm::vec3(100, 40 * h, 0) * k);
        if (area) {
          area->transform.set_position(f->transform.position() + held);
          glm::quat tilt = glm::angleAxis(glm::radians(15 * h), glm::vec3(0, 0, 1));
          area->transform.set_rotation(glm::normalize(glm::lerp(glm::quat(1, 0, 0, 0), tilt, k)));
        }
      }
      co_await eng::next_frame();
    } while (t < 1);
  }
  fn_Vic();
}

void GAME::fn_Vic() {
  // The next level's number and the money and outfits won with it are one save.
  eng::Prefs* prefs = world().prefs && may_save() ? world().prefs : nullptr;
  if (prefs) prefs->begin();
  if (ALL::_) {
    int n = ALL::_->_n_level;
    ALL::_->fn_Analitic("L" + std::to_string(n) + "_finish:", n);
    ALL::_->_n_level += 1;
    if (prefs) prefs->set_int("_n_level", ALL::_->_n_level);
  }
  // Earnings carry over to the next level with the outfits.
  fn_Save_Dress();
  if (prefs) prefs->end();
  if (PROTO::_) {
    if (PROTO::_->_ui_Game) PROTO::_->_ui_Game->set_active(false);
    if (PROTO::_->_ui_Vic) PROTO::_->_ui_Vic->set_active(true);
  }
}

eng::Routine GAME::ie_Next(eng::Ref<GameObject> _Next) {
  if (PROTO::_) PROTO::_->start_routine(PROTO::_->ie_Time_Hide("Level completed!", 2));
  if (_Next) {
    if (auto* r = _Next->find_in_children<eng::MeshRenderer>(true)) r->material()->color = {0, 1, 0, 1};
  }
  if (HERO::_ && HERO::_->_Unit) {
    Unit& u = *HERO::_->_Unit;
    while (!u._stack_S.empty()) {
      if (Stack* s = u._stack_S.back().get()) world().destroy(&s->object());
      u._stack_S.pop_back();
    }
    u.fn_Sms_Bufer(std::to_string(u._stack_S.size()) + "/" + std::to_string(u._stack_max));
  }
  if (_Next) {
    if (GameObject* c = _Next->child(0)) c->set_active(false);
    // A gate spent by a station must not finish the next room when the hero walks through it.
    if (Next* gate = _Next->find<Next>())
      if (gate->_Col) gate->_Col->set_enabled(false);
  }
  b_next_ = true;
  co_return;
}

glm::vec3 GAME::fn_World_to_Screen(glm::vec3 _v) const {
  eng::Camera* cam = main_camera(world());
  if (!cam) return glm::vec3(0);
  glm::vec3 s = cam->world_to_screen(_v);
  glm::vec2 screen = world().input.screen;
  return s - glm::vec3(screen.x / 2, screen.y / 2, 0);
}

}  // namespace game
