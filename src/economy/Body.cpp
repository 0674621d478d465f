/*
 * Puts a suit on a character and moves what he carries from the old skeleton to the new one. The
 * swap detaches the weapon, mask and carried items, retires the old suit, clones the new one and
 * lets its set-up rebind the wearer's skin, animator and health. Only then are the items put back,
 * since their anchor is asked for again after the new figure is in place.
 */
#include "economy/Body.h"

#include <algorithm>

#include "characters/Hp.h"
#include "characters/Support.h"
#include "characters/Unit.h"
#include "economy/Ataka.h"
#include "economy/Mask.h"
#include "flow/GAME.h"
#include "flow/Scene.h"
#include "platform/anim/Animator.h"
#include "platform/render/Renderers.h"
#include "production/Stack.h"

namespace game {

Body* Body::fn_() {
  Unit* u = find_wearer();
  if (!u) return this;
  _Unit = u;
  u->_max_hp = _max_hp;
  if (u->_Hp) {
    // Health is cut to the new maximum but never raised: 150 becomes 100 in a suit of 100, while
    // 80 stays 80 in a suit of 200.
    u->_all_hp = std::min(u->_all_hp, _max_hp);
    u->_Hp->fn_(_max_hp);
    u->fn_Hp_Delta(0);
  }
  u->_Skin = object().find_in_children<eng::MeshRenderer>(true);
  eng::Animator* ani = object().find_in_children<eng::Animator>(true);
  u->_Animat = ani;
  if (!ani) {
    complain(*this, "Body", "the suit has no Animator: the wearer cannot hold a weapon, a mask or a stack");
  } else {
    ani->apply_root_motion = false;
    const std::string controller = GAME::_ ? GAME::_->_Controler : std::string();
    if (controller.empty())
      complain(*this, "Body", "GAME._Controler is empty; the suit keeps its own animator controller");
    else
      ani->set_controller(controller);
    ani->set_avatar(_Avatar.get());
  }
  object().transform.set_local_rotation(glm::quat(1, 0, 0, 0));

  // Must come after _Animat is set, because the weapon's set-up takes its hand and chest bones
  // from the wearer's animator.
  if (Ataka* a = u->object().find_in_children<Ataka>()) a->fn_();
  if (Mask* m = u->object().find_in_children<Mask>()) m->fn_();

  u->_Body = this;
  object().set_parent(&u->object(), false);
  object().transform.set_local_position({0, 0, 0});
  object().transform.set_local_rotation(glm::quat(1, 0, 0, 0));
  _col_S = colliders_off();
  u->fn_Speed_Set(u->_speed);
  object().transform.set_local_scale({1, 1, 1});
  settle_outfit();
  return this;
}

void Body::fn_Info() { info_texts("Health", number_text(_max_hp)); }

std::vector<eng::GameObject*> Body::riders_of(Unit& u) {
  std::vector<eng::GameObject*> out;
  for (auto& s : u._stack_S)
    if (s) out.push_back(&s->object());
  if (!u._Animat) return out;
  // Adds pick-ups found on the anchor but missing from the list; the search keeps a listed item
  // from being returned twice.
  for (eng::GameObject* c : u.back_anchor()->children())
    if (c->find<Stack>() && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
  return out;
}

void Body::swap_onto(Unit& u) {
  // The weapon and the mask step off the old skeleton first so that they survive it.
  for (Dress* d : {static_cast<Dress*>(u._Ataka.get()), static_cast<Dress*>(u._Mask.get())})
    if (d) {
      // The weapon's set-up starts its routines again on the new skeleton. Without this stop the
      // old ones would go on and it would fire twice over.
      d->stop_all_routines();
      d->object().set_parent(&u.object(), true);
    }
  struct Held {
    eng::Ref<eng::GameObject> item;
    eng::Ref<eng::GameObject> parent;  // kept for items that do not ride on the old figure (in flight)
    bool on_back;
    glm::vec3 position;
    glm::quat rotation;
  };
  // A suit that was never set up (its wearer's first frame has not come yet) goes too: the
  // wearer ends up in exactly one suit.
  Body* old = u._Body ? u._Body.get() : u.object().find_in_children<Body>();
  std::vector<Held> held;
  for (eng::GameObject* o : riders_of(u)) {
    eng::GameObject* p = o->parent();
    bool on_back = p && old && (p == &old->object() || p->is_descendant_of(&old->object()));
    // The local pose is read before detaching, since it is relative to the parent the item is
    // about to lose.
    held.push_back({o, p, on_back, o->transform.local_position(), o->transform.local_rotation()});
    o->set_parent(nullptr, true);
  }
  // Comes after the detaching, or the carried items would be destroyed along with the old figure.
  if (old) retire(old->object());

  if (Body* b = world().clone(object(), &u.object())->find<Body>()) b->fn_();

  eng::GameObject* anchor = u.back_anchor();
  for (Held& h : held) {
    if (!h.item) continue;
    if (!h.on_back) {
      h.item->set_parent(h.parent.get(), true);
      continue;
    }
    // Items from the old back take up their former local pose on the new anchor, so the stack
    // keeps its shape.
    h.item->set_parent(anchor, false);
    h.item->transform.set_local_position(h.position);
    h.item->transform.set_local_rotation(h.rotation);
  }
}

}  // namespace game
