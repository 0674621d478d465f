// The painting room (tests/fixtures/paint/room.json, written by room.py beside it from the room
// module tools/levels/paint.py): played by hand through the start scene until the room closes,
// captured to see the car appear where the balls strike, and its strikes, stream and scene
// check taken one by one.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <filesystem>

#include "characters/Bot.h"
#include "flow/GAME.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Renderers.h"
#include "platform/render/Texture.h"
#include "stations/Draw.h"
#include "stations/Draw_Par.h"
#include "stations/RoomPlay.h"

using namespace eng;
using namespace game;

namespace {

const std::string kRoom = std::string(ARCADE_FIXTURES) + "/paint/room.json";
const std::vector<std::string> kModel = {"LEVEL", "Construction", "Group 0", "Podium", "Car", "MODEL_DRAW"};
// Where the hero stands beside the podium, facing north: the tank sprays to his right, east.
constexpr glm::vec3 kNorth{0, 0, 1};

struct Room : rooms::Play {
  explicit Room(const std::string& level = kRoom, bool through_start = false, std::vector<std::string> args = {})
      : Play(level, through_start, std::move(args)) {}

  Draw& draw() { return *find("LEVEL/Room 1/Paint")->find<Draw>(); }
  GameObject& podium() { return *find("LEVEL/Construction/Group 0/Podium"); }
  Material& paint_material() {
    return *find("LEVEL/Construction/Group 0/Podium/Car/MODEL_DRAW")->find<MeshRenderer>()->materials[1];
  }
  std::vector<Draw_Par*> balls() {
    std::vector<Draw_Par*> out;
    GAME::_->object().find_all_in_children(out);
    return out;
  }
  // Puts the hero beside the stand, facing north, so the painting starts and the stream falls
  // on the middle of the podium.
  void stand_by_the_podium() { hero()._Agent->warp({-3.4f, 0, 3.4f}); }
};

int alpha(const Texture& t, int x, int y_from_bottom) { return t.get_pixel(x, t.height() - 1 - y_from_bottom).a; }

}  // namespace

TEST(PaintRoom, PlayedByHandThePaintedShareRisesUntilTheRoomCloses) {
  Room r(kRoom, true);
  ASSERT_TRUE(r.ok) << r.log();
  r.frames(20);
  ASSERT_TRUE(HERO::_ && GAME::_ && Draw::_) << r.log();
  Draw& d = r.draw();
  EXPECT_FALSE(r.podium().active_self()) << "the podium waits hidden";
  std::shared_ptr<Texture> car_texture = r.paint_material().main_texture;
  ASSERT_TRUE(car_texture);

  // Through the stand, where the tank goes on, to the spot beside the podium.
  ASSERT_TRUE(r.go({-3.4f, 0, 3.5f}, kNorth));
  ASSERT_EQ(d._corr_Draw, 1) << r.log();
  EXPECT_EQ(r.hero()._kol_corr_Use, 1);
  ASSERT_TRUE(d._trn_Balon);
  EXPECT_EQ(d._trn_Balon->parent(), Bot::_->_Ani->bone(Bone::Spine));
  EXPECT_TRUE(r.podium().active_self());
  EXPECT_EQ(r.paint_material().main_texture, d.paint_texture()) << "the car is painted from nothing";
  EXPECT_EQ(r.paint_material().render_queue, 2501);

  float turned = r.podium().transform.local_euler().y;
  r.frames(60);
  EXPECT_NEAR(std::fmod(r.podium().transform.local_euler().y - turned + 360, 360.0f), 20, 0.5f)
      << "20 degrees a second";
  auto flying = r.balls();
  ASSERT_FALSE(flying.empty());
  EXPECT_EQ(flying[0]->object().layer(), 22);

  std::vector<float> bar;
  const float spots[] = {-3.4f, -4.1f, -2.7f};
  for (int round = 0; d._corr_Draw && round < 6; ++round)
    for (float x : spots) {
      if (d._progress * 100 > Draw::kFull * 99) break;
      ASSERT_TRUE(r.go({x, 0, 3.5f}, kNorth));
      for (int i = 0; i < 60 * 6 && d._progress * 100 <= Draw::kFull * 99; ++i) {
        r.frames(1);
        bar.push_back(r.bar());
        ASSERT_NEAR(r.bar(), static_cast<float>(d._progress) / Draw::kFull, 1e-6f);
      }
    }
  ASSERT_GT(bar.back(), 0.99f) << "painted " << d._progress;
  EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end())) << "the painted share only grows";

  r.frames(2);
  EXPECT_EQ(r.paint_material().main_texture, car_texture) << "the car's own texture is back";
  EXPECT_FALSE(d._trn_Balon) << "the tank is gone";
  r.frames(60 * 2 + 5);
  EXPECT_LT(std::abs(glm::dot(r.podium().transform.rotation(), glm::quat(1, 0, 0, 0))) - 1, 1e-4f) << "straightened";
  EXPECT_FALSE(d._Col->enabled());
  EXPECT_EQ(d._corr_Draw, 0);
  EXPECT_EQ(r.hero()._kol_corr_Use, 0);
  auto* gate = r.find("LEVEL/Room 1/Gate")->find_in_children<MeshRenderer>(true);
  EXPECT_EQ(gate->material()->color, glm::vec4(0, 1, 0, 1));
  r.frames(5);
  auto ev = r.design_events();
  ASSERT_GE(ev.size(), 2u) << r.log();
  EXPECT_EQ(ev[0], "L0_start:0");
  EXPECT_EQ(ev[1], "L0c1:0");
}

TEST(PaintRoom, ACaptureShowsTheCarWhereTheBallsStrike) {
  std::string shots = test::temp_dir("paint-shots");
  Room r(kRoom, false, {"--capture", shots, "--capture-every", "30", "--size", "360x740"});
  ASSERT_TRUE(r.ok) << r.log();
  r.frames(14);
  r.stand_by_the_podium();
  while (r.draw()._progress < Draw::kFull / 4) r.frames(1);
  r.frames(31);
  long last = 0;
  for (auto& f : std::filesystem::directory_iterator(shots))
    last = std::max(last, std::stol(f.path().stem().string().substr(6)));

  // The middle of the roof, which the stream strikes, seen by the camera that took both shots.
  glm::vec3 roof = r.podium().transform.position() + glm::vec3(0, 2, 0);
  glm::vec3 at = r.w().render->main_camera()->world_to_screen(roof);
  auto red_near_roof = [&](long frame) {
    char name[32];
    std::snprintf(name, sizeof name, "/frame_%05ld.png", frame);
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load((shots + name).c_str(), &w, &h, &n, 4);
    EXPECT_TRUE(px) << shots + name;
    if (!px) return -1;
    int red = 0;
    int cx = static_cast<int>(at.x), cy = h - static_cast<int>(at.y);
    for (int y = std::max(cy - 30, 0); y < std::min(cy + 30, h); ++y)
      for (int x = std::max(cx - 30, 0); x < std::min(cx + 30, w); ++x) {
        const unsigned char* p = px + (static_cast<std::size_t>(y) * w + x) * 4;
        red += p[0] > 150 && p[1] < 90 && p[2] < 90;
      }
    stbi_image_free(px);
    return red;
  };
  EXPECT_EQ(red_near_roof(31), 0) << "before the first strike the body is not there";
  EXPECT_GT(red_near_roof(last), 100) << "frame " << last;
  std::filesystem::remove_all(shots);
}

TEST(PaintStrike, RevealsTheCarThroughTheBrushAndCountsEachPixelOnce) {
  Room r;
  ASSERT_TRUE(r.ok) << r.log();
  r.frames(3);
  Draw& d = r.draw();
  std::shared_ptr<Texture> car = r.paint_material().main_texture;
  d.start_routine(d.ie_Draw());
  d.start_routine(d.ie_Draw());
  EXPECT_EQ(d._corr_Draw, 1) << "a second painting ends at once";
  std::vector<GameObject*> tanks;
  for (GameObject* c : Bot::_->_Ani->bone(Bone::Spine)->children())
    if (c->name == "Paint_Tank(Clone)") tanks.push_back(c);
  EXPECT_EQ(tanks.size(), 1u);
  ASSERT_TRUE(d.paint_texture());
  Texture& b = *d.paint_texture();
  std::shared_ptr<Texture> brush = r.w().render->texture("brush_64.png", "test");
  const int w = b.width(), h = b.height();
  ASSERT_EQ(w, car->width());

  // One strike in the middle: the brush square, centred, with the car's colours.
  d.strike_at({0.5f, 0.5f});
  int crossing = 0;
  for (int dy = -32; dy < 32; ++dy)
    for (int dx = -32; dx < 32; ++dx) {
      int x = w / 2 + dx, y = h / 2 + dy;
      int a = brush->get_pixel(dx + 32, 63 - (dy + 32)).a;
      ASSERT_EQ(alpha(b, x, y), a) << dx << "," << dy;
      Rgba8 c = b.get_pixel(x, h - 1 - y), want = car->get_pixel(x, h - 1 - y);
      ASSERT_EQ(glm::ivec3(c.r, c.g, c.b), glm::ivec3(want.r, want.g, want.b));
      crossing += a >= 128;
    }
  EXPECT_EQ(alpha(b, w / 2 + 32, h / 2), 0) << "nothing beyond the square";
  EXPECT_EQ(d._progress, crossing);
  EXPECT_FLOAT_EQ(r.bar(), static_cast<float>(crossing) / 25000);

  // Striking the same spot again adds up; once everything there is opaque it counts no more.
  int before = d._progress;
  for (int i = 0; i < 40; ++i) d.strike_at({0.5f, 0.5f});
  int full = d._progress;
  EXPECT_GT(full, before);
  EXPECT_EQ(alpha(b, w / 2, h / 2), 255) << "alpha saturates";
  d.strike_at({0.5f, 0.5f});
  EXPECT_EQ(d._progress, full);

  // At the edges only what lies inside is painted, and the first column and row only when the
  // strike's own coordinate is inside them.
  d.strike_at({0, 0});
  EXPECT_EQ(alpha(b, 0, 5), 0);
  EXPECT_EQ(alpha(b, 5, 0), 0);
  EXPECT_GT(alpha(b, 5, 5), 0);
  d.strike_at({0.5f / w, 0.5f / h});
  EXPECT_GT(alpha(b, 0, 5), 0);
  EXPECT_GT(alpha(b, 5, 0), 0);
  d.strike_at({1, 1});
  EXPECT_GT(alpha(b, w - 5, h - 5), 0);
  EXPECT_EQ(alpha(b, 40, h - 5), 0) << "a strike at the edge does not wrap round";

  // The pending strikes are painted by the routine, newest first, and the list is emptied.
  d._hit_uv_S = {{0.2f, 0.8f}, {0.8f, 0.2f}};
  r.frames(1);
  EXPECT_TRUE(d._hit_uv_S.empty());
  EXPECT_GT(alpha(b, static_cast<int>(0.2f * w), static_cast<int>(0.8f * h)), 0);
  EXPECT_GT(alpha(b, static_cast<int>(0.8f * w), static_cast<int>(0.2f * h)), 0);
}

TEST(PaintStream, FlowsOnlyWhileTheHeroIsNearTheConstructionArea) {
  Room r;
  ASSERT_TRUE(r.ok) << r.log();
  r.frames(14);
  r.stand_by_the_podium();
  r.frames(30);
  ASSERT_EQ(r.draw()._corr_Draw, 1);
  EXPECT_GT(r.balls().size(), 20u);
  // 6 m or more from the construction area (0, 0, 5): no new balls, the old ones die out.
  r.hero()._Agent->warp({-4, 0, 0.4f});
  r.frames(2 * 60 + 5);
  EXPECT_TRUE(r.balls().empty());
  EXPECT_EQ(r.draw()._corr_Draw, 1) << "the painting goes on";
  r.stand_by_the_podium();
  r.frames(10);
  EXPECT_FALSE(r.balls().empty()) << "back within reach, the stream resumes";
}

TEST(PaintStream, LongFramesStillWaitAFrameBetweenBalls) {
  // At 20 frames a second the pause is over before it starts; the stream must not spin.
  Room r(kRoom, false, {"--dt", "0.05"});
  ASSERT_TRUE(r.ok) << r.log();
  r.frames(14);
  r.stand_by_the_podium();
  r.frames(3);
  ASSERT_EQ(r.draw()._corr_Draw, 1);
  std::size_t before = r.balls().size();
  r.frames(10);
  EXPECT_LE(r.balls().size(), before + 10);
  EXPECT_GE(r.balls().size(), before + 9);
}

TEST(PaintScene, AStationThatCouldNeverFinishSaysSoAndStaysIdle) {
  // A copy of the assets with two small textures of the test's own, since names stay inside the
  // assets folder.
  std::string assets = test::temp_dir("paint-assets");
  std::filesystem::copy(ARCADE_ASSETS, assets, std::filesystem::copy_options::recursive);
  auto write_png = [&](const std::string& name, int w, int h) {
    std::vector<unsigned char> px(static_cast<std::size_t>(w * h * 4), 200);
    stbi_write_png((assets + "/textures/" + name).c_str(), w, h, 4, px.data(), w * 4);
    return name;
  };
  struct Case {
    std::string what;
    std::function<void(nlohmann::json&)> edit;
    std::string said;  // in the log line, after the station's path
    bool idle;
  };
  std::string just_short = write_png("short.png", 158, 158);  // 24964 pixels
  std::string just_enough = write_png("enough.png", 125, 200);
  const Case cases[] = {
      {"a texture below 25000 pixels",
       [&](nlohmann::json& j) { rooms::node(j, kModel)["components"][0]["materials"][1]["texture"] = just_short; },
       "has 24964 pixels", true},
      {"25000 pixels are enough",
       [&](nlohmann::json& j) { rooms::node(j, kModel)["components"][0]["materials"][1]["texture"] = just_enough; }, "",
       false},
      {"no material in slot 1",
       [](nlohmann::json& j) { rooms::node(j, kModel)["components"][0]["materials"].erase(1); }, "material in slot 1",
       true},
      {"no podium",
       [](nlohmann::json& j) {
         rooms::node(j, {"LEVEL", "Construction", "Group 0"}).erase("children");
       },
       "no podium", true},
      {"no brush",
       [](nlohmann::json& j) {
         rooms::node(j, {"LEVEL", "Room 1", "Paint"})["components"][0]["_tx_64"] = "no_such_brush.png";
       },
       "_tx_64", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Room r(rooms::scene_text(kRoom, c.edit), false, {"--assets", assets});
    ASSERT_TRUE(r.ok) << r.log();
    r.frames(14);
    r.stand_by_the_podium();
    r.frames(5);
    std::string log = r.log();
    EXPECT_EQ(r.draw()._corr_Draw, c.idle ? 0 : 1);
    EXPECT_EQ(r.draw()._Col->enabled(), !c.idle);
    if (c.idle) {
      EXPECT_NE(log.find("Draw: LEVEL/Room 1/Paint: "), std::string::npos) << log;
      EXPECT_NE(log.find(c.said), std::string::npos) << log;
      r.draw().start_routine(r.draw().ie_Draw());
      EXPECT_FALSE(r.draw()._trn_Balon) << "nothing starts";
    } else {
      EXPECT_EQ(log.find("Draw: "), std::string::npos) << log;
    }
  }
  std::filesystem::remove_all(assets);
}
