/*
 * Keeps the visible clones in step with count. AddMoney raises count, update() lowers it one
 * payout at a time, and both then call update_view to redraw the pile.
 */
#include "production/ItemPlace.h"

#include <cmath>

#include "characters/HERO.h"
#include "characters/Support.h"
#include "economy/StarFly.h"

namespace game {

void ItemPlace::start() {
  if (!prefab) complain(*this, "ItemPlace", "prefab is not set: the pile shows and pays nothing");
  update_view();
}

// Hides everything, then shows the first count clones and creates those still lacking, so a
// shrinking pile keeps its clones for later.
void ItemPlace::update_view() {
  for (auto& it : items)
    if (it) it->set_active(false);
  if (!prefab) return;
  glm::vec3 base = point ? point->transform.local_position() : glm::vec3(0);
  for (int i = 1; i <= count; ++i) {
    auto at = static_cast<std::size_t>(i - 1);
    if (at < items.size()) {
      if (items[at]) items[at]->set_active(true);
      continue;
    }
    float a = static_cast<float>(i - 1);
    // The fourth item has a = 3 and sits at 1, 0.75 and 1.5 times the offset on x, y and z.
    glm::vec3 p =
        base + glm::vec3(std::fmod(a, 2.0f) * offset.x, a * 0.25f * offset.y, std::fmod(a * 0.5f, 2.0f) * offset.z);
    eng::GameObject* clone = world().clone(*prefab, &object());
    clone->transform.set_local_position(p);
    items.emplace_back(clone);
  }
}

void ItemPlace::update() {
  // Runs on below zero while nobody collects, so the first payout comes at once.
  time -= world().time.dt;
  if (time > 0 || count <= 0) return;
  // After the hero's death nobody collects until the level reloads.
  if (!HERO::_) return;
  if (glm::distance(object().transform.position(), HERO::_->object().transform.position()) >= kReach) return;
  time = kPeriod;
  eng::GameObject* top = items.empty() ? nullptr : items.back().get();
  if (prefab) {
    glm::vec3 at = top ? top->transform.position() : object().transform.position();
    glm::quat rot = top ? top->transform.rotation() : object().transform.rotation();
    world().clone(*prefab, at, rot, nullptr)->add<StarFly>();
  }
  count -= 1;
  update_view();
}

void ItemPlace::AddMoney() {
  count += factor;
  update_view();
}

}  // namespace game
