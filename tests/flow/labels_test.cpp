// What a first-time player reads on the screen: in every room of both levels and at three
// phone sizes (9:16 to 9:19.5), as drawn, no text in the world (stage labels, counters, the
// "FULL" and money bubbles) sits on a panel of the interface or leaves the screen, and neither
// does the floating detail label or any text of the in-game screen.
#include <gtest/gtest.h>

#include <sstream>

#include "characters/HERO.h"
#include "characters/Unit.h"
#include "flow/GAME.h"
#include "flow/LEVEL.h"
#include "flow/PROTO.h"
#include "platform/render/Renderer.h"
#include "platform/render/Renderers.h"
#include "platform/render/TextPlace.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Ui.h"
#include "platform/ui/Widgets.h"
#include "support/Harness.h"

using namespace eng;
using namespace game;

namespace {

std::string shown(glm::vec4 r) {
  std::ostringstream s;
  s << "(" << r.x << ", " << r.y << ", " << r.z << " x " << r.w << ")";
  return s.str();
}

bool inside(glm::vec4 r, glm::vec2 screen) {
  return r.x >= -0.5f && r.y >= -0.5f && r.x + r.z <= screen.x + 0.5f && r.y + r.w <= screen.y + 0.5f;
}

struct Phone : test::Harness {
  Phone(const std::string& size, const std::string& script)
      : Harness("", &game::register_types,
                {"--size", size, "--capture", test::temp_dir("labels"), "--capture-every", "1000000", "--input",
                 write(script)}) {}
  static std::string write(const std::string& script) {
    std::string path = test::temp_dir("labels-in") + "/input.txt";
    test::write_file(path, script);
    return path;
  }

  // Draws this frame with a "FULL" bubble over the hero and a money bubble, then holds every
  // world text and every text of the in-game screen against the panels and the screen.
  void look(const std::string& where) {
    SCOPED_TRACE(where);
    ASSERT_TRUE(HERO::_ && PROTO::_) << log();
    Unit& hero = *HERO::_->_Unit;
    hero._stack_max = 0;
    hero.fn_Sms_Bufer("");
    PROTO::_->fn_Many_Plus(1234567);
    frames(1);
    std::vector<std::uint8_t> px;
    ASSERT_TRUE(w().render->read_pixels(px));
    glm::vec2 screen = w().input.screen;
    std::vector<glm::vec4> panels = w().ui->panel_rects();
    int drawn = 0;
    for (const WorldTextRect& t : w().render->world_texts()) {
      if (!t.shown) continue;
      ++drawn;
      std::string name = t.text->object().path() + " \"" + t.text->text + "\" at " + shown(t.rect);
      EXPECT_TRUE(inside(t.rect, screen)) << name << " leaves the screen";
      for (glm::vec4 p : panels) EXPECT_FALSE(rects_overlap(t.rect, p)) << name << " sits on the panel at " << shown(p);
    }
    EXPECT_GT(drawn, 0) << "some text in the world is drawn";
    Text* label = LEVEL::_ ? LEVEL::_->_txt_ui_Detail.get() : nullptr;
    if (label && label->active_and_enabled() && !label->text.empty()) {
      glm::vec4 r = label->object().find<RectTransform>()->screen_rect();
      EXPECT_TRUE(inside(r, screen)) << "the detail label at " << shown(r);
      for (glm::vec4 p : w().ui->panel_rects(label))
        EXPECT_FALSE(rects_overlap(r, p)) << "the detail label at " << shown(r) << " sits on the panel at " << shown(p);
    }
    std::vector<Text*> texts;
    PROTO::_->_ui_Game->find_all_in_children(texts);
    for (Text* t : texts)
      if (t->active_and_enabled() && !t->text.empty()) {
        glm::vec4 r = t->object().find<RectTransform>()->screen_rect();
        EXPECT_TRUE(inside(r, screen)) << t->object().path() << " \"" << t->text << "\" at " << shown(r);
      }
  }
};

}  // namespace

TEST(Labels, NoTextSitsOnTheInterfaceOrLeavesTheScreenInAnyRoomAtAnySize) {
  // Level 1 room by room (key N), then victory (V), the next level and its rooms.
  std::string script = "5 tap Canvas/#0\n12 down 360 1000\n13 up\n";
  const std::vector<int> level1{40, 90, 140, 190}, level2{460, 510, 560, 610, 660};
  for (int f : level1) script += std::to_string(f + 10) + " key N\n";
  script += "240 key V\n260 tap Canvas/#3/#0\n280 tap Canvas/#0\n";
  for (int f : level2) script += std::to_string(f + 10) + " key N\n";
  for (const char* size : {"720x1480", "1080x2340", "1080x1920"}) {
    SCOPED_TRACE(size);
    Phone r(size, script);
    ASSERT_TRUE(r.ok) << r.log();
    long at = 0;
    auto go = [&](long frame) {
      r.frames(static_cast<int>(frame - at));
      at = frame;
    };
    for (std::size_t i = 0; i < level1.size(); ++i) {
      go(level1[i] - 1);
      r.look(std::string("level 1 room ") + std::to_string(i + 1));
      ++at;
    }
    go(level2.front() - 40);
    ASSERT_NE(r.w().scene_by_index(3), nullptr) << "the second level is loaded";
    for (std::size_t i = 0; i < level2.size(); ++i) {
      go(level2[i] - 1);
      r.look(std::string("level 2 room ") + std::to_string(i + 1));
      ++at;
    }
  }
}
