/*
 * Chooses the bot's next step for the full-screen panels, the building rooms and the exit gate.
 * Player::decide asks the plans in a fixed order and takes the first Want it gets, so an empty
 * result hands the turn on, while a Want of kind Nothing ends it. The plans here keep no state:
 * each call reads the scene afresh, so a job changes as soon as the hero's load or the room does.
 */
#include "autoplay/Plans.h"

#include <limits>

#include "characters/HERO.h"
#include "characters/Unit.h"
#include "flow/GAME.h"
#include "flow/LEVEL.h"
#include "flow/Next.h"
#include "flow/PROTO.h"
#include "production/Fact.h"
#include "production/Mine.h"
#include "production/Mine_X.h"
#include "production/Stack_Detail.h"
#include "production/Stack_Trash.h"
#include "stations/Model.h"

namespace game::autoplay {

namespace {

bool shown(const eng::Ref<eng::GameObject>& o) { return o && o->active_in_hierarchy(); }

Unit* hero() { return HERO::_ ? HERO::_->_Unit.get() : nullptr; }

glm::vec3 hero_at() { return HERO::_ ? HERO::_->object().transform.position() : glm::vec3(0); }

// An object counts as under itself, and a null root matches nothing.
bool under(const eng::GameObject& o, const eng::GameObject* root) {
  for (const eng::GameObject* p = &o; p; p = p->parent())
    if (p == root) return true;
  return false;
}

template <class T>
T* nearest(const std::vector<T*>& all, glm::vec3 from) {
  // Compares squared ground distances, so height is ignored; an empty list gives null.
  T* best = nullptr;
  float d = std::numeric_limits<float>::max();
  for (T* t : all) {
    glm::vec3 g = t->object().transform.position() - from;
    g.y = 0;
    if (float l = glm::dot(g, g); l < d) d = l, best = t;
  }
  return best;
}

template <class T>
int carried(const Unit& u) {
  int n = 0;
  for (auto& s : u._stack_S)
    if (s && dynamic_cast<T*>(s.get())) ++n;
  return n;
}

}  // namespace

eng::GameObject* current_room() {
  if (!LEVEL::_ || !GAME::_) return nullptr;
  eng::GameObject& root = LEVEL::_->object();
  int i = GAME::_->i_Room;
  // Child 0 is never a room: with four children, indexes 1 to 3 pass and others give null.
  if (i < 1 || i >= static_cast<int>(root.child_count())) return nullptr;
  return root.child(static_cast<std::size_t>(i));
}

std::optional<Want> plan_screens(eng::World&) {
  PROTO* hub = PROTO::_.get();
  if (!hub) return Want{Want::Kind::Nothing, {}, 0, nullptr, "no level yet"};
  // Player::feed counts wins and ends the run by how these texts begin, so "tap the help" and
  // "victory" must stay in step with it.
  if (shown(hub->_ui_Help)) return tap_on(hub->_ui_Help.get(), "tap the help screen away");
  if (shown(hub->_ui_Vic)) return tap_on(hub->_ui_Vic->child(0), "victory: next level");
  if (shown(hub->_ui_Los)) return tap_on(hub->_ui_Los->child(0), "defeat: try again");
  if (!hero()) return Want{Want::Kind::Nothing, {}, 0, nullptr, "the hero is gone"};
  return std::nullopt;
}

std::optional<Want> plan_shop(eng::World&) { return std::nullopt; }

std::optional<Want> plan_construction(eng::World&, eng::GameObject& room) {
  Model* model = room.find_in_children<Model>();
  Unit* u = hero();
  if (!model || !u || model->placed_count() >= model->_detail_count) return std::nullopt;
  glm::vec3 me = hero_at();
  int details = carried<Stack_Detail>(*u), trash = carried<Stack_Trash>(*u);
  bool room_left = static_cast<int>(u->_stack_S.size()) < u->_stack_max;

  // Finished details lying about (on the output pile), not yet on a back, in the building or set
  // down on the model's plate to wait for the pieces beneath them.
  std::vector<Stack_Detail*> all, loose;
  room.find_all_in_children(all);
  eng::GameObject* area = LEVEL::_ && LEVEL::_->object().child_count() ? LEVEL::_->object().child(0) : nullptr;
  for (Stack_Detail* d : all)
    if (!under(d->object(), &HERO::_->object()) && !(area && under(d->object(), area)) &&
        !under(d->object(), &model->object()) && model->owns(*d))
      loose.push_back(d);

  Fact* fact = room.find_in_children<Fact>();
  // He delivers once his back is full or nothing loose remains: with 3 details, no trash, a limit
  // of 5 and more lying about, he goes on collecting.
  if (details > 0 && (!room_left || loose.empty()))
    return walk_to(model->object().transform.position(), 0.5f, "bring the details to the model");
  if (!loose.empty() && room_left && trash == 0)
    return walk_to(nearest(loose, me)->object().transform.position(), 0.6f, "pick up the details");

  // Without a factory this is 0, so no trash is mined.
  int wanted = fact ? static_cast<int>(fact->_stack_Detail_S.size()) : 0;
  std::vector<Mine*> mines;
  std::vector<Mine_X*> rocks;
  room.find_all_in_children(mines);
  room.find_all_in_children(rocks);
  bool sources = !mines.empty() || !rocks.empty();
  // With 4 wanted, he feeds the factory at 4 trash, at 3 if that fills his back, or with any
  // amount when the room has no source.
  if (trash > 0 && fact && (!room_left || trash >= wanted || !sources))
    return walk_to(fact->object().transform.position(), 1.2f, "feed the factory");
  if (trash < wanted && room_left && sources) {
    Mine* m = nearest(mines, me);
    Mine_X* r = nearest(rocks, me);
    // A missing kind counts as 1e9 away, so the other one wins; a tie goes to the mine.
    auto dist = [&](eng::Behaviour* b) { return b ? glm::length(b->object().transform.position() - me) : 1e9f; };
    if (m && dist(m) <= dist(r)) return walk_to(m->object().transform.position(), 0.5f, "mine trash");
    if (r) return walk_to(r->object().transform.position(), 0.9f, "break a rock");
  }
  // Details bring him this far only when he also carries trash and the room has no factory; the
  // other cases have returned above.
  if (details > 0) return walk_to(model->object().transform.position(), 0.5f, "bring the details to the model");
  if (!loose.empty()) return walk_to(nearest(loose, me)->object().transform.position(), 0.6f, "pick up the details");
  if (fact) return walk_to(fact->object().transform.position() + glm::vec3(0, 0, 2.5f), 0.8f, "wait at the factory");
  return std::nullopt;
}

// Player::decide asks this plan last, so he heads for the gate only when no other plan wants
// something.
std::optional<Want> plan_gate(eng::World&, eng::GameObject& room) {
  Next* gate = room.find_in_children<Next>();
  if (!gate) return std::nullopt;
  return walk_to(gate->object().transform.position(), 0.3f, "walk through the gate of " + room.name);
}

}  // namespace game::autoplay
