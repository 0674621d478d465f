// Navigation as a level uses it: agents walking the mesh built from scene data, warps, team
// obstacles, the mesh cache, and the errors a designer gets for broken navigation data.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/nav/NavAgent.h"
#include "platform/nav/Navigation.h"
#include "support/Harness.h"

using namespace eng;

namespace {

const std::string kWalk = std::string(ARCADE_FIXTURES) + "/nav/walk.json";

// A corridor along z, 4 m wide, cut across at z = 0 by an obstacle closed to `team`.
std::string corridor(int obstacle_team, int agent_team) {
  // The obstacle is 6 m wide against the corridor's 4 m, so there is no way round it: a walker
  // starting at z = -8 either passes through the gate, which fills z from -0.5 to 0.5, or has to
  // stop short of it.
  return R"({"objects": [
    {"name": "Ground", "components": [{"type": "NavSurface", "size": [4, 0, 20]}]},
    {"name": "Gate", "position": [0, 1, 0], "components": [{"type": "NavObstacle", "size": [6, 2, 1], "team": )" +
         std::to_string(obstacle_team) + R"(}]},
    {"name": "Walker", "position": [0, 0, -8],
     "components": [{"type": "NavAgent", "destination": [0, 0, 8], "team": )" +
         std::to_string(agent_team) + "}]}]}";
}

}  // namespace

TEST(Navigation, AgentWalksAroundObstacleAndStopsWithinStoppingDistance) {
  test::Harness h(kWalk);
  ASSERT_TRUE(h.ok) << h.log();
  ASSERT_TRUE(h.w().nav->has_mesh()) << h.log();
  GameObject* walker = h.find("Walker");
  auto* agent = walker->find<NavAgent>();
  ASSERT_TRUE(agent->on_mesh());
  const glm::vec3 goal(0, 0, 6);
  float widest = 0;
  int arrived_at = -1;
  // Steps one frame at a time so the wall check sees the position after each frame, and ends at
  // the first arrival or after 600 frames, leaving arrived_at at -1 if it never came.
  for (int f = 0; f < 600 && arrived_at < 0; ++f) {
    h.frames(1);
    glm::vec3 p = walker->transform.position();
    widest = std::max(widest, std::abs(p.x));
    EXPECT_FALSE(std::abs(p.x) < 4 && std::abs(p.z) < 0.5f) << "walked through the wall at frame " << f;
    if (agent->has_arrived()) arrived_at = f;
  }
  ASSERT_GE(arrived_at, 0) << "never arrived; at " << walker->transform.position().x << ", "
                           << walker->transform.position().z;
  EXPECT_GT(widest, 4.0f) << "went around the wall's end";
  float d = glm::distance(walker->transform.position(), goal);
  // The two bounds leave a band from 0.25 m inside the stopping distance to 1 mm beyond it, the
  // latter for rounding.
  EXPECT_LE(d, agent->stopping_distance() + 1e-3f);
  EXPECT_GT(d, agent->stopping_distance() - 0.25f) << "braked to rest near the stopping distance, not at the goal";
  glm::vec3 rest = walker->transform.position();
  h.frames(60);
  EXPECT_LT(glm::distance(walker->transform.position(), rest), 0.02f) << "stays put once arrived";
  EXPECT_LT(glm::length(agent->velocity()), 0.05f);
  EXPECT_EQ(agent->remaining_distance(), 0.0f);
  // Turned toward its way: the last leg heads back to the middle, toward +z.
  EXPECT_GT(walker->transform.forward().z, 0.3f);
}

// More agents than the crowd starts with: it grows as they come, and every one walks, those
// of the scene file and those that join later.
TEST(Navigation, EveryAgentOfABigSceneWalks) {
  std::string objs = R"({"name": "Ground", "components": [{"type": "NavSurface", "size": [80, 0, 80]}]})";
  // Lays agents out in rows of 20, 3 m apart, by integer arithmetic: i = 0 stands at (-30, -30), i
  // = 19 at x = 27, and i = 20 begins the next row at (-30, -27).
  auto x_of = [](int i) { return static_cast<float>(i % 20 * 3 - 30); };
  auto z_of = [](int i) { return static_cast<float>(i / 20 * 3 - 30); };
  // Six short of kMaxAgents come from the file and 50 join in code, so the total ends 44 above it
  // and the crowd has to grow after loading.
  const int from_file = Navigation::kMaxAgents - 6, n = from_file + 50;
  for (int i = 0; i < from_file; ++i)
    objs += R"(, {"name": "A)" + std::to_string(i) + R"(", "position": [)" + std::to_string(x_of(i)) + ", 0, " +
            std::to_string(z_of(i)) + R"(], "components": [{"type": "NavAgent", "destination": [)" +
            std::to_string(x_of(i) + 1) + ", 0, " + std::to_string(z_of(i)) + "]}]}";
  test::Harness h(R"({"objects": [)" + objs + "]}");
  ASSERT_TRUE(h.ok) << h.log();
  for (int i = from_file; i < n; ++i) {
    GameObject* late = h.w().create("A" + std::to_string(i));
    late->transform.set_position({x_of(i), 0, z_of(i)});
    late->add<NavAgent>()->set_destination({x_of(i) + 1, 0, z_of(i)});
  }
  h.frames(90);
  EXPECT_EQ(h.log().find("crowd is full"), std::string::npos) << h.log();
  int walked = 0;
  // Each comparison adds 0 or 1. The goal is 1 m along x, so passing the halfway mark counts as
  // having walked.
  for (int i = 0; i < n; ++i) walked += h.find("A" + std::to_string(i))->transform.position().x > x_of(i) + 0.5f;
  EXPECT_EQ(walked, n);
}

TEST(Navigation, WarpAndMovingTheTransformPlaceAtOnce) {
  test::Harness h(R"({"objects": [
    {"name": "Ground", "components": [{"type": "NavSurface", "size": [20, 0, 20]}]},
    {"name": "A", "position": [-5, 0, -5], "components": [{"type": "NavAgent"}]}]})");
  ASSERT_TRUE(h.ok) << h.log();
  GameObject* a = h.find("A");
  auto* agent = a->find<NavAgent>();
  h.frames(1);
  // The target is 0.3 m above the surface and the agent must land at y = 0, so warp puts it on the
  // mesh and not at the raw point.
  ASSERT_TRUE(agent->warp({5, 0.3f, 5}));
  EXPECT_LT(glm::distance(a->transform.position(), glm::vec3(5, 0, 5)), 1e-3f) << "placed on the mesh before any frame";
  h.frames(10);
  EXPECT_LT(glm::distance(a->transform.position(), glm::vec3(5, 0, 5)), 1e-3f);

  // The surface ends 10 m from the origin along x and z, so the warp is refused and must leave the
  // agent where it was.
  EXPECT_FALSE(agent->warp({60, 0, 60})) << "no mesh near that point";
  EXPECT_LT(glm::distance(a->transform.position(), glm::vec3(5, 0, 5)), 1e-3f);

  a->transform.set_position({-3, 0, 2});
  h.frames(5);
  EXPECT_LT(glm::distance(a->transform.position(), glm::vec3(-3, 0, 2)), 1e-3f)
      << "the crowd follows a move made in code";
  ASSERT_TRUE(agent->set_destination({-3, 0, 6}));
  agent->set_is_stopped(true);
  h.frames(30);
  EXPECT_LT(glm::distance(a->transform.position(), glm::vec3(-3, 0, 2)), 1e-3f) << "a stopped agent keeps its place";
  agent->set_is_stopped(false);
  h.frames(30);
  float speed = glm::length(agent->velocity());
  ASSERT_GT(speed, 3.0f);
  // Pushes x from -3 to -2.7; the check for more than -2.8 fails if the crowd pulls the agent back
  // to its own idea of the place.
  a->transform.translate({0.3f, 0, 0});
  h.frames(1);
  EXPECT_GT(glm::length(agent->velocity()), 0.8f * speed) << "a small push (physics, a script) keeps the agent's pace";
  EXPECT_GT(a->transform.position().x, -2.8f) << "and the agent where it was pushed to";
  h.frames(180);
  EXPECT_LT(glm::distance(a->transform.position(), glm::vec3(-3, 0, 6)), 0.1f) << "walks on from the new place";
}

TEST(Navigation, TeamObstacleClosesOnlyToItsTeam) {
  struct Case {
    int obstacle, agent;
    bool crosses;
  };
  // Equal teams close the gate. An agent of team -1 passes a gate of team 1, while a gate of team
  // -1 also stops team 3, so -1 means different things on the two sides.
  for (Case c : {Case{1, 1, false}, Case{1, 0, true}, Case{1, -1, true}, Case{-1, 3, false}}) {
    SCOPED_TRACE("obstacle team " + std::to_string(c.obstacle) + ", agent team " + std::to_string(c.agent));
    test::Harness h(corridor(c.obstacle, c.agent));
    ASSERT_TRUE(h.ok) << h.log();
    GameObject* w = h.find("Walker");
    h.frames(420);
    float z = w->transform.position().z;
    auto* agent = w->find<NavAgent>();
    if (c.crosses) {
      EXPECT_GT(z, 7.8f);
      EXPECT_FALSE(agent->path_partial());
    } else {
      // The gate's near face is at z = -0.5 and the agent's centre stays a radius further back;
      // path_partial tells the caller that the route ends short of the destination.
      EXPECT_LT(z, -0.5f) << "kept out of the closed gate and its agent radius";
      EXPECT_GT(z, -2.5f) << "went as near as it could";
      EXPECT_TRUE(agent->path_partial());
    }
  }
}

TEST(Navigation, SameGeometryComesFromTheCache) {
  // All blocks share this directory and depend on their order: the first fills the cache, the
  // second reads it, then the file is damaged, rebuilt and read once more.
  std::string data = test::temp_dir("navcache");
  {
    test::Harness h(kWalk, &game::register_types, {}, data);
    ASSERT_TRUE(h.ok) << h.log();
    Navigation& nav = *h.w().nav;
    EXPECT_EQ(nav.source(), Navigation::Source::Built);
    // Drops the mesh in use but not the copy kept in memory, which the rebuild must then pick up.
    nav.clear();
    ASSERT_TRUE(nav.rebuild());
    EXPECT_EQ(nav.source(), Navigation::Source::Memory);
    EXPECT_TRUE(h.find("Walker")->find<NavAgent>()->on_mesh()) << "agents rejoin the new crowd";
  }
  std::string file;
  {
    test::Harness h(kWalk, &game::register_types, {}, data);
    ASSERT_TRUE(h.ok) << h.log();
    EXPECT_EQ(h.w().nav->source(), Navigation::Source::Disk);
    h.frames(400);
    EXPECT_TRUE(h.find("Walker")->find<NavAgent>()->has_arrived()) << "a mesh from disk walks like a built one";
  }
  for (auto& e : std::filesystem::directory_iterator(data + "/navmesh")) file = e.path().string();
  ASSERT_FALSE(file.empty());
  {
    // Opening for both reading and writing keeps the old content, so only bytes 100 to 106 change
    // and the rest of the file still looks like a cache file.
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(100);
    f.write("garbage", 7);
  }
  {
    test::Harness h(kWalk, &game::register_types, {}, data);
    ASSERT_TRUE(h.ok) << h.log();
    EXPECT_EQ(h.w().nav->source(), Navigation::Source::Built);
    EXPECT_NE(h.log().find("damaged cache file"), std::string::npos) << h.log();
  }
  {
    test::Harness h(kWalk, &game::register_types, {}, data);
    EXPECT_EQ(h.w().nav->source(), Navigation::Source::Disk) << "the damaged file was written again";
  }
  std::filesystem::remove_all(data);
}

TEST(Navigation, BrokenNavigationDataIsReported) {
  struct Case {
    const char* scene;
    bool loads;
    const char* log;
  };
  // The first five scenes break a field's own rule and must not load. The other four are well
  // formed but do not work out as navigation, so they load and only log the problem.
  const Case cases[] = {
      {R"({"objects": [{"name": "G", "components": [{"type": "NavSurface", "size": [-1, 0, 4]}]}]})", false,
       "NavSurface.size"},
      {R"({"objects": [{"name": "Box", "components": [{"type": "NavObstacle", "team": 8}]}]})", false,
       "NavObstacle.team"},
      {R"({"objects": [{"name": "Box", "components": [{"type": "NavObstacle", "size": [1, 0, 1]}]}]})", false,
       "NavObstacle.size"},
      {R"({"objects": [{"name": "Bob", "components": [{"type": "NavAgent", "speed": -2}]}]})", false, "NavAgent.speed"},
      {R"({"objects": [{"name": "Bob", "components": [{"type": "NavAgent", "destination": [1, 2]}]}]})", false,
       "NavAgent.destination"},
      {R"({"objects": [{"name": "G", "components": [{"type": "NavSurface"}]},
          {"name": "Bob", "position": [30, 0, 0], "components": [{"type": "NavAgent"}]}]})",
       true, "Bob at (30.00, 0.00, 0.00) is not on the navigation mesh"},
      {R"({"objects": [{"name": "G", "components": [{"type": "NavSurface"}]},
          {"name": "Bob", "components": [{"type": "NavAgent", "destination": [40, 0, 0]}]}]})",
       true, "Bob: destination (40.00, 0.00, 0.00) is not near the navigation mesh"},
      {R"({"objects": [{"name": "Bob", "components": [{"type": "NavAgent"}]}]})", true, "has no NavSurface; 1 agents"},
      {R"({"objects": [{"name": "G", "components": [{"type": "NavSurface", "size": [0.3, 0, 0.3]}]}]})", true,
       "building the navigation mesh of"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    test::Harness h(c.scene);
    EXPECT_EQ(h.ok, c.loads);
    // Frames run only when the scene has loaded, so that problems logged during play are also in
    // the log by the check.
    if (h.ok) h.frames(2);
    EXPECT_NE(h.log().find(c.log), std::string::npos) << h.log();
  }
}
