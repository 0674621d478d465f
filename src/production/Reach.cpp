#include "production/Reach.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "characters/HERO.h"
#include "characters/Unit.h"
#include "economy/CoinsInformer.h"
#include "economy/Point.h"
#include "economy/Worker.h"
#include "flow/GAME.h"
#include "flow/Next.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/Renderers.h"
#include "production/Fact.h"
#include "production/ItemPlace.h"
#include "production/Mine.h"
#include "production/Mine_X.h"
#include "production/Pallet.h"
#include "production/Stack_Furnit.h"
#include "production/Stack_Jewl.h"
#include "production/User.h"
#include "production/User_Mine_X.h"
#include "stations/Draw.h"
#include "stations/Fuel.h"
#include "stations/Kran.h"
#include "stations/Model.h"
#include "stations/Printer_X.h"

namespace game {

using eng::GameObject;

namespace {

constexpr const char* kDisc = "UseArea";
constexpr glm::vec4 kGrey{0.38f, 0.38f, 0.4f, 0.9f};

// `touch`: how far beyond its sphere the use starts. The instant uses have no reach test and
// start once the hero's use capsule touches the sphere; a rock once his feet's probe does.
template <class S>
std::optional<Station_Reach> sphere_of(GameObject& o, std::string_view kind, eng::Ref<eng::SphereCollider> S::*col,
                                       float touch = 0) {
  S* s = o.find<S>();
  if (!s) return std::nullopt;
  eng::SphereCollider* sphere = (s->*col).get();
  return Station_Reach{s, kind, sphere ? sphere->radius() + touch : 0, sphere};
}

template <class S>
std::optional<Station_Reach> fixed(GameObject& o, std::string_view kind, float radius) {
  S* s = o.find<S>();
  if (!s) return std::nullopt;
  return Station_Reach{s, kind, radius, nullptr};
}

// Carried items ride on a character: their ring would follow his back.
bool carried(const GameObject& o) {
  for (const GameObject* p = o.parent(); p; p = p->parent())
    if (p->find<Unit>()) return true;
  return false;
}

}  // namespace

std::optional<Station_Reach> station_reach(GameObject& o) {
  constexpr float kTouch = Unit::kUse_Capsule;
  for (auto r :
       {sphere_of(o, "Draw", &Draw::_Col, kTouch), sphere_of(o, "Fact", &Fact::_Col),
        sphere_of(o, "Fuel", &Fuel::_Col, kTouch), sphere_of(o, "Kran", &Kran::_Col), sphere_of(o, "Mine", &Mine::_col),
        sphere_of(o, "Mine_X", &Mine_X::_col_Trig, User_Mine_X::kProbe), sphere_of(o, "Model", &Model::_col),
        sphere_of(o, "Next", &Next::_Col, kTouch), sphere_of(o, "Pallet", &Pallet::_Col),
        fixed<Point>(o, "Point", kReach_One), fixed<Printer_X>(o, "Printer_X", kReach_One),
        fixed<Stack_Furnit>(o, "Stack_Furnit", kReach_One), fixed<Stack_Jewl>(o, "Stack_Jewl", kReach_One),
        fixed<ItemPlace>(o, "ItemPlace", ItemPlace::kReach), fixed<Worker>(o, "Worker", Worker::kReach)})
    if (r && r->radius > 0) return r;
  return std::nullopt;
}

void Reach::fn_Rings(GameObject& root) {
  std::vector<GameObject*> todo{&root};
  while (!todo.empty()) {
    GameObject* o = todo.back();
    todo.pop_back();
    for (GameObject* c : o->children()) todo.push_back(c);
    auto r = station_reach(*o);
    if (!r || o->find<Reach>()) continue;
    Reach* ring = o->add<Reach>();
    ring->_station = r->station;
    ring->_radius = r->radius;
    ring->sphere_ = r->sphere;
  }
}

bool Reach::blocked() {
  Behaviour* st = _station.get();
  if (sphere_ && !sphere_->enabled()) return true;  // a spent crane, a used gate
  Unit* hero = HERO::_ ? HERO::_->_Unit.get() : nullptr;
  bool inside = hero && glm::distance(hero->object().transform.position(), object().transform.position()) <= _radius;
  // A reward pile pays out by itself while the hero is near, as long as it holds anything.
  if (auto* place = dynamic_cast<ItemPlace*>(st)) return inside && place->count <= 0;
  // A rock is mined whenever the hero stands on it, busy or not, while his back has room.
  if (dynamic_cast<Mine_X*>(st)) return inside && static_cast<int>(hero->_stack_S.size()) >= hero->_stack_max;
  // A worker is paid from the coin counter, not through a use.
  if (auto* worker = dynamic_cast<Worker*>(st)) {
    CoinsInformer* coins = CoinsInformer::instance.get();
    return inside && (!coins || coins->currentMoney < worker->cost);
  }
  if (inside && hero->_kol_corr_Use <= 0)
    idle_ += world().time.dt;
  else
    idle_ = 0;
  return idle_ >= kIdle_Grey;
}

void Reach::on_disable() {
  if (ring_) ring_->set_active(false);
}

void Reach::on_destroy() {
  if (ring_) world().destroy(ring_.get());
}

float Reach::ground_radius() const {
  float h = object().transform.position().y;
  return std::sqrt(std::max(_radius * _radius - h * h, 0.0f));
}

void Reach::colour(bool grey) {
  _b_grey = grey;
  if (line_) line_->color = grey ? kGrey : line_colour_;
  if (disc_ && disc_->material())
    disc_->material()->color = grey ? glm::vec4(glm::vec3(kGrey), disc_colour_.a) : disc_colour_;
}

void Reach::late_update() {
  if (!line_) {
    // Beside the transient clones, not under the station: stations take their children by index.
    GameObject* holder = world().create("ReachRing " + object().name, GAME::_ ? &GAME::_->object() : nullptr);
    ring_ = holder;
    line_ = holder->add<eng::LineRenderer>();
    line_->width = kWidth;
    line_->set_position_count(kPoints + 1);
    for (GameObject* c : object().children())
      if (c->name == kDisc) disc_ = c->find<eng::MeshRenderer>();
    if (disc_ && disc_->material()) {
      disc_colour_ = disc_->material()->color;
      line_colour_ = glm::vec4(glm::mix(glm::vec3(disc_colour_), glm::vec3(1), 0.35f), 0.95f);
      // The disc is level content; its size is the reach's, whatever the file says.
      glm::vec3 s = disc_->object().transform.local_scale();
      glm::vec3 parent = object().transform.lossy_scale();
      if (parent.x != 0 && parent.z != 0)
        disc_->object().transform.set_local_scale(
            {2 * ground_radius() / parent.x, s.y, 2 * ground_radius() / parent.z});
    } else {
      line_colour_ = {1, 0.95f, 0.8f, 0.9f};
    }
  }
  bool hidden = !_station || carried(object());
  if (line_->object().active_self() == hidden) line_->object().set_active(!hidden);
  if (hidden) return;
  // Flat on the ground in the world, whatever the station's own turn and scale: the reach test
  // measures from the hero's feet and does not scale either.
  glm::vec3 c = object().transform.position();
  float r = ground_radius();
  for (int i = 0; i <= kPoints; ++i) {
    float a = glm::two_pi<float>() * static_cast<float>(i) / kPoints;
    line_->set_position(i, {c.x + r * std::cos(a), kLift, c.z + r * std::sin(a)});
  }
  bool grey = blocked();
  if (grey != _b_grey || !painted_) colour(grey);
  painted_ = true;
}

}  // namespace game
