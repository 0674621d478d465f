#include "production/Reach.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "characters/HERO.h"
#include "characters/Unit.h"
#include "economy/CoinsInformer.h"
#include "economy/User_Point.h"
#include "economy/Worker.h"
#include "flow/GAME.h"
#include "flow/User_Next.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/Renderers.h"
#include "production/ItemPlace.h"
#include "production/Mine_X.h"
#include "production/User_Fact.h"
#include "production/User_Furnit.h"
#include "production/User_Jewl.h"
#include "production/User_Mine.h"
#include "production/User_Mine_X.h"
#include "production/User_Pallet.h"
#include "stations/User_Draw.h"
#include "stations/User_Fuel.h"
#include "stations/User_Kran.h"
#include "stations/User_Model.h"
#include "stations/User_Printer_X.h"

namespace game {

using eng::GameObject;

namespace {

constexpr const char* kDisc = "UseArea";
constexpr glm::vec4 kGrey{0.38f, 0.38f, 0.4f, 0.9f};

// Rocks are mined once the probe at the hero's feet touches their sphere.
std::optional<Station_Reach> rock(GameObject& o) {
  Mine_X* r = o.find<Mine_X>();
  if (!r) return std::nullopt;
  eng::SphereCollider* sphere = r->_col_Trig.get();
  return Station_Reach{r, sphere ? sphere->radius() + User_Mine_X::kProbe : 0, sphere};
}

template <class S>
std::optional<Station_Reach> fixed(GameObject& o, float radius) {
  S* s = o.find<S>();
  if (!s) return std::nullopt;
  return Station_Reach{s, radius, nullptr};
}

// The station a use kind looks for, with the reach its row gives: the trigger sphere as set, or
// 1. The instant hand-overs (shape A with no time) have no reach test and start once the hero's
// use capsule touches the sphere.
template <class U>
std::optional<Station_Reach> use_reach(GameObject& o) {
  using S = typename U::Station;
  if constexpr (U::kRow.reach == use::One) {
    return fixed<S>(o, kReach_One);
  } else {
    constexpr float touch = U::kRow.shape == use::A && U::kRow.time_use == 0 ? Unit::kUse_Capsule : 0;
    S* s = o.find<S>();
    if (!s) return std::nullopt;
    eng::SphereCollider* sphere = U::sphere(*s).get();
    return Station_Reach{s, sphere ? sphere->radius() + touch : 0, sphere};
  }
}

// Carried items ride on a character: their ring would follow his back.
bool carried(const GameObject& o) {
  for (const GameObject* p = o.parent(); p; p = p->parent())
    if (p->find<Unit>()) return true;
  return false;
}

}  // namespace

std::optional<Station_Reach> station_reach(GameObject& o) {
  for (auto r :
       {use_reach<User_Draw>(o), use_reach<User_Fact>(o), use_reach<User_Fuel>(o), use_reach<User_Kran>(o),
        use_reach<User_Mine>(o), rock(o), use_reach<User_Model>(o), use_reach<User_Next>(o), use_reach<User_Pallet>(o),
        use_reach<User_Point>(o), use_reach<User_Printer_X>(o), use_reach<User_Furnit>(o), use_reach<User_Jewl>(o),
        fixed<ItemPlace>(o, ItemPlace::kReach), fixed<Worker>(o, Worker::kReach)})
    if (r && r->radius > 0) return r;
  return std::nullopt;
}

void Reach::add_rings(GameObject& root) {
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
