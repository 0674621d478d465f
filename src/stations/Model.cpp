/*
 * Takes a room's building apart at start and puts it back piece by piece. start records which
 * pieces stand on which and hands them to the factory; ie_Model_In takes a delivered piece off its
 * carrier and either parks it on the plate or flies it home through run_fly_in. Each landing can
 * free parked pieces, which follow in turn. Progress is the number of children in the detail
 * group, so parenting a piece there is what counts it as placed. fn_Over skips all this and sets
 * the remaining pieces at once.
 */
#include "stations/Model.h"

#include <algorithm>
#include <string>

#include "characters/HERO.h"
#include "characters/Support.h"
#include "characters/Unit.h"
#include "flow/GAME.h"
#include "flow/LEVEL.h"
#include "flow/PROTO.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderers.h"
#include "platform/ui/Widgets.h"
#include "production/Fact.h"
#include "production/Stack_Detail.h"
#include "production/User.h"
#include "production/User_Detail.h"

namespace game {

using eng::GameObject;

namespace {

// The factory marks the look it dresses a detail in by this clone name.
constexpr const char* kDetail_Ava = "Detail_Ava(Clone)";

void set_label(const std::string& s) {
  if (LEVEL::_ && LEVEL::_->_txt_ui_Detail) LEVEL::_->_txt_ui_Detail->text = s;
}

// A built-in piece keeps its child colliders on (the detail magnet recognises the factory by
// them) but not the first collider on its own object.
void built_colliders(Stack_Detail& d) {
  d.fn_On_Collider_S(true);
  if (auto* c = d.object().find<eng::Collider>()) c->set_enabled(false);
}

// `low` is beneath `high`: seen from above they overlap, and `low` ends where `high` begins.
bool beneath(const eng::WorldBox& low, const eng::WorldBox& high) {
  // Neighbours that merely touch or cut into each other by up to 0.05 do not overlap. A top at
  // 1.03 still counts as beneath a bottom at 1.0, one at 1.1 does not; there is no limit on the
  // gap between them.
  constexpr float kOverlap = 0.05f, kSlack = 0.05f;
  bool over = low.lo.x + kOverlap < high.hi.x && high.lo.x + kOverlap < low.hi.x && low.lo.z + kOverlap < high.hi.z &&
              high.lo.z + kOverlap < low.hi.z;
  return over && low.hi.y <= high.lo.y + kSlack;
}

}  // namespace

void Model::awake() {
  if (GameObject* room = object().parent()) _Next = room->child(0);
  auto* sphere = object().add<eng::SphereCollider>();
  sphere->set_trigger(true);
  sphere->set_radius(kRadius);
  _col = sphere;
}

void Model::start() {
  GameObject* room = object().parent();
  if (!room) {
    complain(*this, "Model", "is not inside a room: it has nothing to build");
    return;
  }
  _Room_Level = room;
  _Fact = room->find_in_children<Fact>();
  if (!_Next) complain(*this, "Model", "its room " + room->name + " has no child 0 for the exit gate");
  GameObject* root = room->parent();
  GameObject* area = root ? root->child(0) : nullptr;
  // Rooms and detail groups pair up by index: the room at index 2 under the root owns child 2 of
  // the area. The area is itself child 0 of the root, so a room in that place gets no group.
  GameObject* group = area && area != room ? area->child(room->sibling_index()) : nullptr;
  if (!group) {
    complain(*this, "Model",
             "the construction area (child 0 of " + (root ? root->name : std::string("the level root")) +
                 ") has no detail group at index " + std::to_string(room->sibling_index()));
    return;
  }
  _Room_Detail = group;
  // Counted before the pieces leave, because this is the total that later placements are measured
  // against.
  _detail_count = static_cast<int>(group->child_count());
  Fact* fact = _Fact.get();
  if (!fact) {
    // The pieces stay built: with nobody to produce them the room could never be whole again.
    complain(*this, "Model", "its room " + room->name + " has no active Fact: the building stays as it is");
    return;
  }
  // A building rises from the ground whatever order its details come back in: each piece
  // waits for the pieces it stands on.
  std::vector<eng::WorldBox> bounds;
  // Boxes are measured while the building is still whole, and in the same last-to-first order as
  // the loop that fills own_, so one index serves both lists: with 3 children, index 0 is child 2
  // in each.
  for (std::size_t i = group->child_count(); i-- > 0;) bounds.push_back(eng::world_box(*group->child(i)));
  beneath_.assign(bounds.size(), {});
  for (std::size_t a = 0; a < bounds.size(); ++a)
    for (std::size_t b = 0; b < bounds.size(); ++b)
      if (a != b && beneath(bounds[b], bounds[a])) beneath_[a].push_back(b);
  // Going backwards keeps the lower indices valid while set_parent takes children out of the
  // group.
  for (std::size_t i = group->child_count(); i-- > 0;) {
    GameObject* piece = group->child(i);
    Stack_Detail* d = Stack_Detail::take_out(*piece);
    d->_Fact = fact;
    piece->set_parent(&fact->object(), true);
    fact->_stack_Detail_S.emplace_back(d);
    own_.emplace_back(d);
  }
}

// A piece counts from the moment run_fly_in parents it to the group, before it has landed; pieces
// waiting on the plate do not count.
int Model::placed_count() const { return _Room_Detail ? static_cast<int>(_Room_Detail->child_count()) : 0; }

bool Model::owns(const Stack_Detail& _detail) const {
  return std::any_of(own_.begin(), own_.end(), [&](const eng::Ref<Stack_Detail>& d) { return d.get() == &_detail; });
}

void Model::write_stage_label() {
  eng::TextMesh* label = object().find_in_children<eng::TextMesh>();
  if (!label || !_Room_Detail) return;
  label->text = "STAGE " + std::to_string(_Room_Detail->sibling_index()) + "\nCONSTRUCTION\n" +
                std::to_string(placed_count()) + "/" + std::to_string(_detail_count);
}

eng::Routine Model::ie_Start() {
  co_await eng::next_frame();
  if (HERO::_)
    if (auto* magnet = HERO::_->object().find<User_Detail>()) magnet->_magnit_radius = 1;
  set_label(std::to_string(placed_count()) + "/" + std::to_string(_detail_count));
  write_stage_label();
}

eng::Routine Model::ie_Model_In(eng::Ref<Unit> _Unit, eng::Ref<Stack_Detail> _Stack_Detail) {
  if (_corr_Model_In > 0 || !_Stack_Detail || !_Room_Detail || !owns(*_Stack_Detail)) co_return;
  // Held until the routine ends, through the whole chain of fly-ins below, so a detail brought
  // meanwhile is refused and stays with its carrier.
  Corr_Guard<Model> guard(this, &Model::_corr_Model_In);

  {
    Stack_Detail& d = *_Stack_Detail;
    if (d._Rig) d._Rig->set_kinematic(true);
    d.fn_On_Collider_S(false);
    if (Unit* u = _Unit.get()) {
      auto& s = u->_stack_S;
      // The piece leaves the list before the carrier's text and stack order are refreshed, so both
      // are made from what is left.
      s.erase(std::remove_if(s.begin(), s.end(), [&](const eng::Ref<Stack>& e) { return e.get() == &d; }), s.end());
      u->fn_Sms_Bufer(u->stack_text());
      u->fn_Stack_Sort();
      if (PROTO::_) {
        PROTO::_->fn_Vibro(0, u);
        PROTO::_->fn_Sound(5, u);
      }
    }
    GameObject* look = d.object().child(0);
    if (look && look->name == kDetail_Ava) {
      for (GameObject* c : d.object().children()) c->set_active(true);
      world().destroy(look);
    }
    if (!footed(d)) {
      // Set down on the plate, stacked, until the pieces beneath it are in.
      d.object().set_parent(&object(), true);
      eng::Transform& t = d.object().transform;
      // Height follows the number already waiting: the first sits at 0.15, the third at 0.85. The
      // half scale is also the one a fly-in begins with.
      t.set_local_position({0, 0.15f + 0.35f * static_cast<float>(waiting_.size()), 0});
      t.set_local_scale(glm::vec3(0.5f));
      waiting_.push_back(_Stack_Detail);
      co_return;
    }
  }
  co_await run_fly_in(_Stack_Detail);
  while (eng::Ref<Stack_Detail> next = next_footed()) co_await run_fly_in(next);
}

// A lower piece that has been destroyed no longer holds anything back; otherwise the piece above
// could wait for ever. A detail with nothing beneath it is ready at once.
bool Model::footed(const Stack_Detail& d) const {
  GameObject* group = _Room_Detail.get();
  for (std::size_t i = 0; i < own_.size(); ++i) {
    if (own_[i].get() != &d) continue;
    for (std::size_t b : beneath_[i]) {
      Stack_Detail* low = own_[b].get();
      if (low && low->object().parent() != group) return false;
    }
  }
  return true;
}

// Picks the earliest delivered piece that is ready and removes it from the list, so the caller
// must fly it in. Null means that nothing waiting is ready, which ends the chain in ie_Model_In.
eng::Ref<Stack_Detail> Model::next_footed() {
  std::erase_if(waiting_, [](const eng::Ref<Stack_Detail>& d) { return !d; });
  for (std::size_t i = 0; i < waiting_.size(); ++i)
    if (footed(*waiting_[i])) {
      eng::Ref<Stack_Detail> d = waiting_[i];
      waiting_.erase(waiting_.begin() + static_cast<std::ptrdiff_t>(i));
      return d;
    }
  return nullptr;
}

eng::Routine Model::run_fly_in(eng::Ref<Stack_Detail> _Stack_Detail) {
  if (!_Stack_Detail || !_Room_Detail) co_return;
  _Stack_Detail->object().set_parent(_Room_Detail.get(), true);

  glm::vec3 p0;
  glm::quat q0;
  {
    eng::Transform& t = _Stack_Detail->object().transform;
    // Read after the change of parent, so the start pose is in the group's space, like _v_Start
    // and _q_Start. The half turn about Y makes the piece spin as it flies.
    p0 = t.local_position();
    q0 = t.local_rotation() * glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0));
    built_colliders(*_Stack_Detail);
  }

  for (float t = 0;;) {
    t += 5 * world().time.dt;
    // Fetched anew on each pass, because the piece may be destroyed while the routine waits for a
    // frame.
    Stack_Detail* d = _Stack_Detail.get();
    if (!d) break;
    float c = PROTO::shape(&PROTO::_cur_Para, t);
    float k = glm::clamp(t, 0.0f, 1.0f);
    glm::quat to = d->_q_Start;
    // q and -q are the same rotation; matching the signs makes the blend take the shorter way
    // round.
    if (glm::dot(q0, to) < 0) to = -to;
    eng::Transform& tr = d->object().transform;
    // The flight takes about 0.2 seconds. The curve lifts the target by up to 3 times its value,
    // so the piece ends exactly on _v_Start only if the curve is 0 at its end.
    tr.set_local_position(p0 + (d->_v_Start + glm::vec3(0, 3 * c, 0) - p0) * k);
    tr.set_local_rotation(glm::normalize(glm::lerp(q0, to, k)));
    // Grows from 0.5 to 2 in flight; the next loop shrinks it from 2 to 1 in about 0.1 seconds.
    tr.set_local_scale(glm::vec3(0.5f + 1.5f * k));
    co_await eng::next_frame();
    if (t >= 1) break;
  }
  for (float t = 0;;) {
    t += 10 * world().time.dt;
    Stack_Detail* d = _Stack_Detail.get();
    if (!d) break;
    d->object().transform.set_local_scale(glm::vec3(2 - glm::clamp(t, 0.0f, 1.0f)));
    co_await eng::next_frame();
    if (t >= 1) break;
  }

  if (Stack_Detail* d = _Stack_Detail.get(); d && _pref_par_Electric)
    world().clone(*_pref_par_Electric, d->object().transform.position(), d->object().transform.rotation(),
                  GAME::_ ? &GAME::_->object() : nullptr);
  if (ItemPlace* place = itemPlace.get()) place->AddMoney();
  if (PROTO::_ && PROTO::_->_ui_Progress && _detail_count > 0)
    PROTO::_->_ui_Progress->transform.set_local_scale(
        {static_cast<float>(placed_count()) / static_cast<float>(_detail_count), 1, 1});
  write_stage_label();
  // The floating label follows every placement, as the stage label and the bar do; left at
  // its first count it would contradict them for the whole room.
  set_label(std::to_string(placed_count()) + "/" + std::to_string(_detail_count));
  // Being whole replaces the count just written with FULL. The exit is awaited, so ie_Model_In
  // keeps its guard and accepts no detail until ie_Next is done.
  if (placed_count() == _detail_count) {
    set_label("FULL");
    if (GAME::_) co_await GAME::_->start_routine(GAME::_->ie_Next(_Next));
  }
}

// Gathers the pieces still queued at the factory and those on the plate, then gives each its final
// pose, scale 1 and built colliders directly, with no flight, reward or label update. Without a
// factory or a group it does nothing.
void Model::fn_Over() {
  Fact* fact = _Fact.get();
  GameObject* group = _Room_Detail.get();
  if (!fact || !group) return;
  std::vector<Stack_Detail*> put;
  for (auto& e : fact->_stack_Detail_S) {
    Stack* s = e.get();
    if (Stack_Detail* d = s ? s->object().find<Stack_Detail>() : nullptr) put.push_back(d);
  }
  for (auto& w : waiting_)
    if (w) put.push_back(w.get());
  waiting_.clear();
  for (Stack_Detail* d : put) {
    eng::Transform& t = d->object().transform;
    d->object().set_parent(group, true);
    t.set_local_position(d->_v_Start);
    t.set_local_rotation(d->_q_Start);
    t.set_local_scale(glm::vec3(1));
    built_colliders(*d);
    d->object().set_active(true);
  }
}

}  // namespace game
