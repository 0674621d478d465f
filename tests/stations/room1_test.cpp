// Room 1 of the first level scene played from outside, as a player: the pointer is held down
// and dragged towards the next stop of a round (mine or rock, factory, output pile, model) until
// the building stands again. What the player sees and what leaves the game is then checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "characters/HERO.h"
#include "characters/Unit.h"
#include "flow/GAME.h"
#include "flow/LEVEL.h"
#include "flow/PROTO.h"
#include "platform/render/Renderers.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Widgets.h"
#include "production/Fact.h"
#include "production/Stack_Detail.h"
#include "production/Stack_Trash.h"
#include "stations/Model.h"
#include "support/Harness.h"
#include "support/Joystick.h"

using namespace eng;
using namespace game;

namespace {

struct Room1 : test::Harness {
  // The help screen is tapped away, then the pointer goes down below the interface for good.
  Room1() : Harness("", &game::register_types, {"--input", script()}) {}
  static std::string script() {
    std::string path = test::temp_dir("room1") + "/input.txt";
    test::write_file(path, "5 tap Canvas/#0\n12 down 360 1000\n");
    return path;
  }

  GameObject* room() { return find("LEVEL/Room 1"); }
  Fact& fact() { return *find("LEVEL/Room 1/Factory")->find<Fact>(); }
  Model& model() { return *find("LEVEL/Room 1/Model")->find<Model>(); }
  GameObject& group() { return *find("LEVEL/Construction/Group 1"); }
  Unit& hero() { return *HERO::_->_Unit; }
  glm::vec3 hero_pos() { return hero().object().transform.position(); }

  int carried(bool details) {
    int n = 0;
    for (auto& s : hero()._stack_S)
      if (s && (details ? s->object().find<Stack_Detail>() != nullptr : s->object().find<Stack_Trash>() != nullptr))
        ++n;
    return n;
  }
  std::vector<GameObject*> sources() {
    std::vector<GameObject*> out;
    for (auto* c : room()->children())
      if (c->name.rfind("Mine", 0) == 0 || c->name.rfind("Rock", 0) == 0) out.push_back(c);
    return out;
  }

  // Where a player heads next: details to the model, finished details from the pile, trash
  // (one piece more than the building still needs, which rides along to the end) to the
  // factory, and otherwise to the nearest mine or rock.
  glm::vec3 next_stop() {
    Unit& u = hero();
    bool full = static_cast<int>(u._stack_S.size()) >= u._stack_max;
    int queued = static_cast<int>(fact()._stack_Detail_S.size());
    int trash = carried(false), details = carried(true);
    glm::vec3 factory = fact().object().transform.position() + glm::vec3(-1.6f, 0, 0);
    glm::vec3 pile = fact().object().transform.transform_point({-0.15f, 0, 4.95f});
    auto found = sources();
    bool pile_ready = !fact()._pallet_S.empty();
    if (details > 0 && (full || !pile_ready)) return model().object().transform.position();
    if (pile_ready && !full) return pile;
    if (trash > 0 && queued > 0 && (full || found.empty() || trash > queued)) return factory;
    if (!found.empty() && !full && trash < queued + 1) {
      auto near = std::min_element(found.begin(), found.end(), [&](GameObject* a, GameObject* b) {
        return glm::distance(a->transform.position(), hero_pos()) < glm::distance(b->transform.position(), hero_pos());
      });
      return (*near)->transform.position();
    }
    if (trash > 0 && queued > 0) return factory;
    return pile;
  }

  // Drags the held pointer towards `target` on the ground, or back to the press to stand.
  void steer(glm::vec3 target) { w().input.move(test::joystick_towards(hero_pos(), target, 0.2f)); }
};

bool near(float a, float b) { return std::abs(a - b) < 1e-4f; }

}  // namespace

TEST(Room1, PlayedByHandTheHouseRebuildsAndTheRoomCloses) {
  Room1 p;
  ASSERT_TRUE(p.ok) << p.log();
  p.frames(14);
  ASSERT_TRUE(PROTO::_ && HERO::_ && LEVEL::_ && GAME::_);
  ASSERT_NE(p.room(), nullptr);
  const int n = p.model()._detail_count;
  ASSERT_GE(n, 20);
  EXPECT_EQ(p.group().child_count(), 0u) << "the pieces wait, hidden, at the factory";
  EXPECT_EQ(static_cast<int>(p.fact()._stack_Detail_S.size()), n);
  EXPECT_EQ(LEVEL::_->_txt_ui_Detail->text, "0/" + std::to_string(n));

  GameObject* bar = PROTO::_->_ui_Progress.get();
  std::vector<float> widths;
  std::vector<Ref<Stack>> last_carried;
  bool full = false;
  for (int frame = 0; frame < 60 * 600 && !full; ++frame) {
    last_carried = p.hero()._stack_S;
    p.steer(p.next_stop());
    p.frames(1);
    float x = bar->transform.local_scale().x;
    if (x > 0 && (widths.empty() || !near(widths.back(), x))) widths.push_back(x);
    full = LEVEL::_->_txt_ui_Detail->text == "FULL";
  }
  ASSERT_TRUE(full) << "placed " << p.group().child_count() << " of " << n << "\n" << p.log();

  ASSERT_EQ(static_cast<int>(widths.size()), n) << "one step of the bar per placed detail";
  for (int i = 0; i < n; ++i) EXPECT_NEAR(widths[i], static_cast<float>(i + 1) / n, 1e-5f) << "after detail " << i + 1;

  bool banner = false;
  std::vector<Text*> texts;
  PROTO::_->_ui_Game->find_all_in_children(texts, true);
  for (Text* t : texts) banner = banner || t->text == "Level completed!";
  EXPECT_TRUE(banner);
  auto* gate = p.find("LEVEL/Room 1/Gate")->find_in_children<MeshRenderer>(true);
  EXPECT_EQ(gate->material()->color, glm::vec4(0, 1, 0, 1));

  // Whatever spare trash was still on the hero's back (the drones may have brought the rest) goes
  // with the room.
  p.frames(2);
  for (auto& s : last_carried)
    if (s && !s->object().find<Stack_Detail>()) ADD_FAILURE() << s->object().name << " was carried and survives";
  EXPECT_TRUE(p.hero()._stack_S.empty());
  auto& ids = p.w().analytics->ids();
  EXPECT_NE(std::find(ids.begin(), ids.end(), "L0c1:0"), ids.end());

  p.frames(20);
  ASSERT_EQ(static_cast<int>(p.group().child_count()), n);
  for (GameObject* c : p.group().children()) {
    auto* d = c->find<Stack_Detail>();
    ASSERT_NE(d, nullptr) << c->name;
    EXPECT_LT(glm::distance(c->transform.local_position(), d->_v_Start), 1e-4f) << c->name << " is in its own place";
    EXPECT_NEAR(c->transform.local_scale().x, 1, 1e-5f) << c->name;
    EXPECT_TRUE(c->active_self()) << c->name;
  }
}
