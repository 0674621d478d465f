// The rewards as the player sees and hears them on the first level: a finished room sets off
// confetti with a jingle, and the victory screen counts the level's earnings up to the money
// made, with its fanfare and confetti in front of the camera.
#include "flow/Celebrate.h"

#include <gtest/gtest.h>

#include "flow/PROTO.h"
#include "platform/audio/Audio.h"
#include "platform/ui/Widgets.h"
#include "support/Harness.h"

using namespace eng;

namespace {

std::string script() {
  std::string path = test::temp_dir("celebrate") + "/input.txt";
  // Help away, 100$ twice, room 1 finished by key, then the level won by key.
  test::write_file(path, "5 tap Canvas/#0\n20 key M\n22 key M\n40 key N\n400 key V\n");
  return path;
}

int count_named(const GameObject& o, const std::string& prefix) {
  int n = o.name.starts_with(prefix);
  for (const GameObject* c : o.children()) n += count_named(*c, prefix);
  return n;
}

int bursts(World& w) {
  int n = 0;
  for (GameObject* r : w.find_path("GAME")->scene()->roots()) n += count_named(*r, "Fx_Puff(Clone)");
  return n;
}

bool heard(World& w, const std::string& clip) {
  for (auto& c : w.audio->recent())
    if (c == clip) return true;
  return false;
}

}  // namespace

TEST(Celebrate, AFinishedRoomAndTheVictoryRewardThePlayer) {
  test::Harness h("", &game::register_types, {"--input", script()});
  ASSERT_TRUE(h.ok) << h.log();
  h.frames(38);
  int before = bursts(h.w());
  EXPECT_FALSE(heard(h.w(), "win"));
  h.frames(6);
  EXPECT_GE(bursts(h.w()) - before, 2) << "confetti over the building and at the gate";
  EXPECT_TRUE(heard(h.w(), "win"));

  h.frames(400 - 44 + 3);
  GameObject* vic = game::PROTO::_->_ui_Vic.get();
  ASSERT_TRUE(vic && vic->active_in_hierarchy());
  EXPECT_TRUE(heard(h.w(), "fanfare"));
  Text* label = h.find("Canvas/Vic/Earned")->find<Text>();
  h.frames(20);
  EXPECT_NE(label->text, "+200$") << "still counting";
  EXPECT_GT(bursts(h.w()), 0);
  h.frames(120);
  EXPECT_EQ(label->text, "+200$");
  EXPECT_EQ(vic->child(0)->name, "Next Level") << "the button stays child 0";
  EXPECT_EQ(vic->child(1)->name, "Title");
}
