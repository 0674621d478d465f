/*
 * Acts on input left from the previous frame before starting anything new: a tap is lifted, a
 * running drag takes the whole frame, and otherwise one random roll picks the next action. Every
 * choice draws from the same generator, so adding, removing or reordering draws changes all later
 * play for a seed.
 */
#include "autoplay/Monkey.h"

#include <array>

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"

namespace game::autoplay {

namespace {

// Every key the game answers, debug keys included, and a few it does not.
constexpr std::array<const char*, 20> kKeys = {"P", "R", "C", "V", "M", "I", "3", "4",     "5", "6",
                                               "K", "O", "N", "H", "F", "S", "Q", "Space", "1", "A"};

}  // namespace

void Monkey::feed(const eng::World& world, eng::Input& in) {
  if (tapping_) {
    in.up();
    tapping_ = false;
  }
  if (drag_left_ > 0) {
    --drag_left_;
    // Each axis moves by -30 to 30 pixels, and the clamp keeps the pointer on the screen.
    glm::vec2 step{(uniform() - 0.5f) * 60, (uniform() - 0.5f) * 60};
    glm::vec2 p = glm::clamp(glm::vec2(in.pointer.x, in.screen.y - in.pointer.y) + step, glm::vec2(0), in.screen);
    in.move(p);
    if (drag_left_ == 0) in.up();
    return;
  }
  // Out of 1000 idle frames about 40 start a drag, 40 tap a button, 5 press a key, 15 tap anywhere
  // and 900 do nothing.
  float roll = uniform();
  if (roll < 0.04f) {
    in.down(anywhere(in));
    drag_left_ = 1 + static_cast<int>(uniform() * 120);
  } else if (roll < 0.08f) {
    // A tap on one of the buttons now shown, as a player hunting for them would.
    std::vector<eng::Button*> shown;
    for (eng::GameObject* o : world.all_objects())
      if (auto* b = o->find<eng::Button>(); b && o->active_in_hierarchy() && b->enabled()) shown.push_back(b);
    if (shown.empty()) return;
    // The modulo keeps the index in range should the product round up to the size.
    eng::Button* b = shown[static_cast<std::size_t>(uniform() * static_cast<float>(shown.size())) % shown.size()];
    const eng::RectTransform* rt = b->object().find<eng::RectTransform>();
    if (!rt || !rt->canvas()) return;
    glm::vec4 r = rt->screen_rect();
    in.down({r.x + r.z * uniform(), in.screen.y - (r.y + r.w * uniform())});
    tapping_ = true;
  } else if (roll < 0.085f) {
    in.keys.insert(kKeys[static_cast<std::size_t>(uniform() * kKeys.size()) % kKeys.size()]);
  } else if (roll < 0.1f) {
    in.down(anywhere(in));
    tapping_ = true;
  }
}

}  // namespace game::autoplay
