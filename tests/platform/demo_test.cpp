// The engine services together on one small scene: a character walks round a wall to its
// target while boxes fall and come to rest, as the program's dump reports it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/Harness.h"

TEST(Demo, WalkerGoesRoundTheWallWhileBoxesSettle) {
  std::string dir = test::temp_dir("demo");
  test::Exit r = test::run_game("--headless --quiet --frames 600 --data " + dir + " --scene " + ARCADE_FIXTURES +
                                "/demo/walk_and_fall.json --dump " + dir + "/d.json");
  ASSERT_EQ(r.code, 0) << r.output;
  auto d = nlohmann::json::parse(test::read_file(dir + "/d.json"));
  std::map<std::string, glm::vec3> at;
  for (auto& o : d["objects"]) at[o["path"]] = {o["position"][0], o["position"][1], o["position"][2]};
  glm::vec3 walker = at["Walker"];
  EXPECT_LT(glm::distance(walker, glm::vec3(0, 0, 6)), 0.8f) << "reached the far side of the wall";
  for (const char* box : {"BoxA", "BoxB", "BoxC"}) {
    EXPECT_GT(at[box].y, 0.3f) << box << " rests on the ground";
    EXPECT_LT(at[box].y, 1.8f) << box << " has fallen";
  }
  std::filesystem::remove_all(dir);
}
