// The arena of the first level: the hero stands within a guard's reach near the side of the
// room, where the plain follow camera leaves the guard off screen; the fight framing brings the
// guard into the picture with the hero.
#include "flow/Cam_Fight.h"

#include <gtest/gtest.h>

#include "characters/HERO.h"
#include "characters/Unit.h"
#include "flow/GAME.h"
#include "flow/Scene.h"
#include "platform/render/Camera.h"
#include "support/Harness.h"

using namespace eng;

namespace {

std::string script() {
  std::string path = test::temp_dir("camfight") + "/input.txt";
  test::write_file(path, "5 tap Canvas/#0\n20 key R\n60 key R\n100 key R\n");  // on to room 4, the arena
  return path;
}

bool on_screen(World& w, glm::vec3 p) {
  Camera* cam = game::main_camera(w);
  glm::vec3 s = cam->world_to_screen(p + glm::vec3(0, 1.2f, 0));
  glm::vec2 size = cam->screen();
  return s.z > 0 && s.x >= 0 && s.x <= size.x && s.y >= 0 && s.y <= size.y;
}

}  // namespace

TEST(CamFight, AGuardInReachIsKeptOnScreen) {
  for (bool framing : {false, true}) {
    SCOPED_TRACE(framing ? "with the framing" : "without it");
    test::Harness h("", &game::register_types, {"--input", script()});
    ASSERT_TRUE(h.ok) << h.log();
    h.frames(200);
    ASSERT_EQ(game::GAME::_->i_Room, 4);
    GameObject* guard = h.find("LEVEL/Room 4/Enemy 3");
    ASSERT_TRUE(guard);
    auto* cf = game::main_camera(h.w())->object().find<game::Cam_Fight>();
    ASSERT_TRUE(cf);
    cf->set_enabled(framing);
    // The hero at the west side of the arena, 5 m from the guard at the east end.
    glm::vec3 g = guard->transform.position();
    game::HERO::_->object().transform.set_position({g.x - 4.8f, 0, g.z - 1.2f});
    h.frames(90);
    EXPECT_EQ(on_screen(h.w(), guard->transform.position()), framing);
    EXPECT_TRUE(on_screen(h.w(), game::HERO::_->object().transform.position()));
  }
}
