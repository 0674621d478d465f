/*
 * Serves drawing, layout and pointer input from one ordering of the interface. canvases() sorts
 * the active canvases back to front and walk() goes through each in drawing order, while hit()
 * runs through both in reverse so that the topmost element is met first. pointer() lays everything
 * out, then casts the press and the release, keeping the pressed button and the press flag between
 * frames.
 */
#include "platform/ui/Ui.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"

namespace eng {

namespace {

// Children drawn after their parent and after earlier siblings; nested canvases and objects
// without a RectTransform (and all below them) are not part of this canvas.
template <class Fn>
void walk(const GameObject& o, bool root, Fn&& fn) {
  // An inactive object takes its whole subtree out. The root is exempt from the next check, since
  // it carries the Canvas that would otherwise end the walk.
  if (!o.active_in_hierarchy()) return;
  if (!root && (o.find<Canvas>() || !o.find<RectTransform>())) return;
  fn(o);
  for (const GameObject* c : o.children()) walk(*c, false, fn);
}

// The mirror of walk(): last child first, and the object itself after its children. It stops at
// the first call that returns true.
template <class Fn>
bool walk_back(const GameObject& o, bool root, Fn&& fn) {
  if (!o.active_in_hierarchy()) return false;
  if (!root && (o.find<Canvas>() || !o.find<RectTransform>())) return false;
  const auto& kids = o.children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    if (walk_back(**it, false, fn)) return true;
  return fn(o);
}

}  // namespace

Ui::Ui(World& world) : world_(world) {
  world_.ui = this;
  world_.tap_point = [this](const std::string& path, glm::vec2& at) { return tap_point(path, at); };
}

void Ui::add(Canvas* c) { canvases_.emplace_back(c); }

void Ui::remove(Canvas* c) {
  // Also clears out references that have become empty.
  std::erase_if(canvases_, [c](const Ref<Canvas>& r) { return !r || r.get() == c; });
}

std::vector<Canvas*> Ui::canvases() const {
  std::vector<Canvas*> out;
  for (auto& r : canvases_)
    if (Canvas* c = r.get(); c && !c->destroyed() && c->object().active_in_hierarchy()) out.push_back(c);
  // Stable, so equal sort orders keep the order of adding: A, B and C with orders 1, 0 and 0 come
  // out as B, C, A.
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sort_order < b->sort_order; });
  return out;
}

void Ui::draw_list(std::vector<Graphic*>& out) const {
  for (Canvas* c : canvases())
    walk(c->object(), true, [&](const GameObject& o) {
      // Only the canvas root can lack a RectTransform here. `out` is appended to, not cleared.
      if (!o.find<RectTransform>()) return;
      for (auto& comp : o.components())
        if (auto* g = dynamic_cast<Graphic*>(comp.get()); g && !g->destroyed() && g->active_and_enabled())
          out.push_back(g);
    });
}

std::vector<glm::vec4> Ui::panel_rects(const Graphic* except) const {
  std::vector<Graphic*> list;
  draw_list(list);
  std::vector<glm::vec4> out;
  for (Graphic* g : list) {
    // A fully transparent panel covers nothing and so reserves no space.
    if (!g->panel || g == except || g->final_color().a <= 0) continue;
    if (auto* t = dynamic_cast<Text*>(g); t && t->text.empty()) continue;
    if (const RectTransform* rt = g->object().find<RectTransform>()) out.push_back(rt->screen_rect());
  }
  return out;
}

Graphic* Ui::hit(glm::vec2 px) const {
  auto list = canvases();
  Graphic* found = nullptr;
  // The first hit ends the search, so lower canvases are not asked. Graphics without
  // raycast_target let the point through to what lies beneath.
  for (auto it = list.rbegin(); it != list.rend() && !found; ++it)
    walk_back((*it)->object(), true, [&](const GameObject& o) {
      const RectTransform* rt = o.find<RectTransform>();
      if (!rt) return false;
      for (auto& comp : o.components())
        if (auto* g = dynamic_cast<Graphic*>(comp.get());
            g && !g->destroyed() && g->raycast_target && g->active_and_enabled() && rt->contains(px)) {
          found = g;
          return true;
        }
      return false;
    });
  return found;
}

void Ui::layout() const {
  for (Canvas* c : canvases())
    walk(c->object(), true, [](const GameObject& o) {
      if (auto* rt = o.find<RectTransform>()) rt->sync();
    });
}

// The click goes to the nearest Button at or above the element, as far as its canvas.
Button* Ui::button_for(Graphic* g) const {
  for (GameObject* o = g ? &g->object() : nullptr; o; o = o->parent()) {
    // A button that is disabled or not interactable is passed over, and one further up may take
    // the click. The canvas object's own Button is tried before the search stops there.
    if (auto* b = o->find<Button>(); b && b->interactable && b->active_and_enabled()) return b;
    if (o->find<Canvas>()) break;
  }
  return nullptr;
}

void Ui::pointer() {
  // Comes first so that Transforms match the layout before any button reacts.
  layout();
  Input& in = world_.input;
  if (in.pressed) {
    Graphic* g = hit(in.press);
    press_on_ui_ = g != nullptr;
    pressed_ = button_for(g);
    if (Button* b = pressed_.get()) b->set_held(true);
  }
  // Worked out before the release below clears press_on_ui_, so the release frame still counts as
  // on the interface.
  in.pointer_on_ui = press_on_ui_ && (in.pressed || in.held || in.released);
  if (in.released) {
    Ref<Button> was = pressed_;
    // The press is cleared before click() runs, so nothing is left held over from it. `was` keeps
    // the button for the comparison.
    pressed_.reset();
    press_on_ui_ = false;
    if (Button* b = was.get()) {
      b->set_held(false);
      // Both ends are resolved to a button, so pressing a button's label and releasing on its
      // background still clicks. Releasing over another button only ends the hold.
      if (button_for(hit(in.pointer)) == b) b->click();
    }
  }
}

// Positions elements as soon as the scene is in, ahead of the next pointer() call.
void Ui::scene_loaded() { layout(); }

bool Ui::tap_point(const std::string& path, glm::vec2& at) const {
  GameObject* o = world_.find_path(path);
  if (!o) return false;
  const RectTransform* rt = o->find<RectTransform>();
  glm::vec4 r;
  glm::vec2 screen = world_.input.screen;
  // Asked first because a canvas covers the whole screen, whatever RectTransform its object may
  // have.
  if (o->find<Canvas>())
    r = {0, 0, screen};
  else if (rt && rt->canvas())
    r = rt->screen_rect();
  else
    return false;
  // The centre of the rect, with y turned to count from the top: on a screen 1000 high, a rect at
  // y 100 with height 50 gives 875.
  at = {r.x + r.z * 0.5f, screen.y - (r.y + r.w * 0.5f)};
  return true;
}

void Ui::add_dump_extras(std::vector<DumpExtra>& out) {
  out.push_back([this](const GameObject& o, json& j) {
    glm::vec2 screen = world_.input.screen;
    glm::vec4 r;
    if (o.find<Canvas>())
      r = {0, 0, screen};
    else if (const RectTransform* rt = o.find<RectTransform>(); rt && rt->canvas())
      r = rt->screen_rect();
    else
      return;
    // The dump gives the top-left corner with y counted down: on a screen 1000 high, y 100 and
    // height 50 become 850. Objects without a rect get no entry.
    j["rect"] = {r.x, screen.y - r.y - r.w, r.z, r.w};
  });
}

}  // namespace eng
