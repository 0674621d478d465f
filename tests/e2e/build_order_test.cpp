// Buildings rise from the ground: the bot plays the construction rooms of both level scenes, and
// the order in which the pieces land in their detail group is checked against where they stand.
// No piece may land while a piece beneath it (by bounds, seen from above) is still missing.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "autoplay/Player.h"
#include "flow/LEVEL.h"
#include "platform/render/Renderers.h"
#include "stations/Model.h"
#include "support/Harness.h"

using namespace eng;

namespace {

// B lies beneath A: their footprints overlap and B ends below where A begins.
bool beneath(const WorldBox& b, const WorldBox& a) {
  constexpr float kOverlap = 0.05f, kSlack = 0.05f;
  bool over = b.lo.x + kOverlap < a.hi.x && a.lo.x + kOverlap < b.hi.x && b.lo.z + kOverlap < a.hi.z &&
              a.lo.z + kOverlap < b.hi.z;
  return over && b.hi.y <= a.lo.y + kSlack;
}

// Plays the scene with the bot until the first room's building is whole; returns the pieces in
// the order they landed, with the group they landed in.
std::vector<GameObject*> play_first_room(test::Harness& h, GameObject*& group) {
  h.app->add_driver(std::make_unique<game::autoplay::Player>());
  std::vector<GameObject*> order;
  std::set<GameObject*> before;
  for (int f = 0; f < 60 * 60 * 4; ++f) {
    h.frames(1);
    GameObject* room = h.find("LEVEL/Room 1");
    game::Model* model = room ? room->find_in_children<game::Model>() : nullptr;
    group = h.find("LEVEL/Construction/Group 1");
    if (!model || !group) continue;
    std::set<GameObject*> now(group->children().begin(), group->children().end());
    if (f > 5)
      for (GameObject* c : group->children())
        if (!before.count(c)) order.push_back(c);
    before = now;
    if (f > 5 && model->placed_count() == model->_detail_count) break;
  }
  return order;
}

}  // namespace

TEST(BuildOrder, EveryPieceLandsOnWhatIsAlreadyBuilt) {
  for (const char* scene : {"level1.json", "level2.json"}) {
    SCOPED_TRACE(scene);
    test::Harness h(std::string(ARCADE_ASSETS) + "/scenes/" + scene);
    ASSERT_TRUE(h.ok) << h.log();
    GameObject* group = nullptr;
    std::vector<GameObject*> order = play_first_room(h, group);
    ASSERT_TRUE(group);
    ASSERT_EQ(order.size(), group->child_count()) << "the building was not finished";
    std::map<GameObject*, WorldBox> at;
    for (GameObject* p : order) at[p] = world_box(*p);
    for (std::size_t i = 0; i < order.size(); ++i)
      for (std::size_t j = i + 1; j < order.size(); ++j)
        EXPECT_FALSE(beneath(at[order[j]], at[order[i]])) << order[i]->name << " landed (" << i << ") before "
                                                          << order[j]->name << " (" << j << "), which lies beneath it";
  }
}
