// Culling remembers, per renderer, its world bounds and whether it hangs under a canvas, and
// works them out again only when the object (or an ancestor) moves or is re-parented, or the set
// of canvases changes. These scenes run headless, where culling and its visibility calls go on
// without a picture, and check the calls a behaviour on the renderer's object receives.
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/render/Renderer.h"
#include "platform/render/Renderers.h"
#include "platform/scene/Fields.h"
#include "platform/ui/Canvas.h"
#include "support/Harness.h"

namespace {

struct Watcher : eng::Behaviour {
  std::string calls;
  void on_became_visible() override { calls += "+"; }
  void on_became_invisible() override { calls += "-"; }
};

void watcher_types(eng::Registry& reg) { reg.add<Watcher>("Watcher"); }

// A camera at z = -5 looking along +z; a box with a watcher under Holder, both at the origin; a
// canvas and a plain object that can become one.
const std::string kScene = R"({"objects": [
  {"name": "Cam", "position": [0, 0, -5], "components": [{"type": "Camera", "field_of_view": 60}]},
  {"name": "Holder", "children": [
    {"name": "Box", "components": [{"type": "MeshRenderer", "mesh": "box"}, {"type": "Watcher"}]}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [{"name": "Panel"}]},
  {"name": "Plain"}]})";

struct Culled {
  Culled() : h(kScene, &watcher_types, {"--size", "180x370"}) {
    EXPECT_TRUE(h.ok) << h.log();
    box = h.find("Holder/Box");
    watcher = box ? box->find<Watcher>() : nullptr;
    renderer = box ? box->find<eng::MeshRenderer>() : nullptr;
  }
  // One frame; the calls it brought and whether the box ends up in view.
  std::string step() {
    watcher->calls.clear();
    h.frames(1);
    return watcher->calls + (renderer->visible() ? " in" : " out");
  }
  test::Harness h;
  eng::GameObject* box = nullptr;
  Watcher* watcher = nullptr;
  eng::MeshRenderer* renderer = nullptr;
};

}  // namespace

TEST(RenderCull, ReparentingUnderAndOutOfACanvasCullsAsTheHierarchyIsNow) {
  Culled c;
  ASSERT_TRUE(c.watcher);
  EXPECT_EQ(c.step(), "+ in");
  EXPECT_EQ(c.step(), " in");
  c.box->set_parent(c.h.find("Canvas/Panel"));  // a canvas two levels up
  EXPECT_EQ(c.step(), "- out");
  EXPECT_EQ(c.step(), " out");
  eng::GameObject* holder = c.h.find("Holder");
  c.box->set_parent(holder);
  EXPECT_EQ(c.step(), "+ in");
  // The holder itself goes under the canvas: the box's own placement stays as it was.
  holder->set_parent(c.h.find("Canvas"));
  EXPECT_EQ(c.step(), "- out");
  holder->set_parent(nullptr);
  EXPECT_EQ(c.step(), "+ in");
}

TEST(RenderCull, AnAncestorBecomingOrCeasingToBeACanvasIsSeenWithoutAMove) {
  Culled c;
  ASSERT_TRUE(c.watcher);
  EXPECT_EQ(c.step(), "+ in");
  eng::GameObject* holder = c.h.find("Holder");
  auto* canvas = holder->add<eng::Canvas>();
  EXPECT_EQ(c.step(), "- out");
  c.h.w().destroy(canvas);
  EXPECT_EQ(c.step(), "+ in");
  // A canvas elsewhere coming and going changes nothing for the box.
  c.h.find("Canvas")->set_active(false);
  EXPECT_EQ(c.step(), " in");
  c.h.find("Canvas")->set_active(true);
  EXPECT_EQ(c.step(), " in");
}

TEST(RenderCull, MovingTheObjectOrAnAncestorOutOfViewAndBackCallsEachTime) {
  Culled c;
  ASSERT_TRUE(c.watcher);
  EXPECT_EQ(c.step(), "+ in");
  struct Move {
    const char* who;
    glm::vec3 to;
    const char* expect;
  };
  const Move moves[] = {
      {"Holder/Box", {0, 0, -10}, "- out"},  // behind the camera
      {"Holder/Box", {0, 0, -10}, " out"},   // set again: no call
      {"Holder/Box", {0, 0, 0}, "+ in"},     //
      {"Holder", {40, 0, 0}, "- out"},       // the parent carries it far to the side
      {"Holder", {1, 0, 0}, "+ in"},         // and back, still inside the view
      {"Holder", {1, 0, 2000}, "- out"},     // beyond the far plane
      {"Holder", {0, 0, 0}, "+ in"},
  };
  for (const Move& m : moves) {
    c.h.find(m.who)->transform.set_position(m.to);
    EXPECT_EQ(c.step(), m.expect) << m.who << " to " << m.to.x << ", " << m.to.z;
  }
  // Bigger bounds: scaled up, a box just off to the side reaches into the view again.
  c.box->transform.set_position({12, 0, 10});
  EXPECT_EQ(c.step(), "- out");
  c.box->transform.set_local_scale(glm::vec3(12));
  EXPECT_EQ(c.step(), "+ in");
}

TEST(RenderCull, ARendererThatStopsOrHasItsMeshReplacedIsCulledAfresh) {
  Culled c;
  ASSERT_TRUE(c.watcher);
  EXPECT_EQ(c.step(), "+ in");
  c.box->transform.set_position({6, 0, 10});
  EXPECT_EQ(c.step(), "- out");
  // A mesh made in code, far wider than the box, on the same transform.
  auto wide = std::make_shared<eng::MeshData>(*eng::make_primitive("box"));
  wide->min *= 20.0f;
  wide->max *= 20.0f;
  c.renderer->set_mesh_data(wide);
  EXPECT_EQ(c.step(), "+ in");
  c.renderer->set_enabled(false);
  EXPECT_EQ(c.step(), " out");  // a disabled renderer is out of view, and no call goes out
}

TEST(RenderCull, RenderersGoingInAnyOrderLeaveTheOthersCulledAndCounted) {
  Culled c;
  ASSERT_TRUE(c.watcher);
  eng::World& w = c.h.w();
  std::vector<eng::GameObject*> boxes{c.box};
  for (int i = 0; i < 5; ++i) {
    eng::GameObject* o = w.create("Extra" + std::to_string(i));
    o->transform.set_position({0.2f * static_cast<float>(i), 0, 0});
    o->add<eng::MeshRenderer>();
    boxes.push_back(o);
  }
  // One from near the front, the last, one from the middle, the scene's own: each going
  // rearranges the renderer's list, and what stays must still be seen.
  for (std::size_t pick : {std::size_t{1}, std::size_t{4}, std::size_t{1}, std::size_t{0}, std::size_t{0}}) {
    w.destroy(boxes[pick]);
    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(pick));
    c.h.frames(1);
    EXPECT_EQ(w.render->stats().visible, static_cast<int>(boxes.size()));
    for (eng::GameObject* o : boxes) EXPECT_TRUE(o->find<eng::MeshRenderer>()->visible()) << o->name;
  }
  w.destroy(boxes[0]);
  c.h.frames(1);
  EXPECT_EQ(w.render->stats().visible, 0);
}
