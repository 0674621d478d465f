// The crane room of tools/levels/crane.py on a small level (tests/fixtures/crane/crane_room.json,
// written by make_crane.py there): room 1 holds the crane and a building of three pieces, the
// engine among them; room 2 is bare. A player bot drives the game through the pointer only: it
// walks the hero to the crane's foot, and in the cabin swings the crane and runs the trolley with
// the joystick until the hook is over its target, then taps the cabin button.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "characters/HERO.h"
#include "characters/Sms.h"
#include "characters/Unit.h"
#include "flow/ALL.h"
#include "flow/GAME.h"
#include "flow/LEVEL.h"
#include "flow/PROTO.h"
#include "platform/input/Driver.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Renderers.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Widgets.h"
#include "production/Stack_Detail.h"
#include "stations/Kran.h"
#include "support/Harness.h"

using namespace eng;
using namespace game;

namespace {

const std::string kFixture = std::string(ARCADE_FIXTURES) + "/crane/crane_room.json";
constexpr glm::vec2 kPress{300, 700};  // top-left pixels, clear of the interface and the cabin button

glm::vec2 to_top_left(const Input& in, glm::vec3 bottom_left) { return {bottom_left.x, in.screen.y - bottom_left.y}; }

float flat_distance(glm::vec3 a, glm::vec3 b) { return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)); }

// Plays the crane as a person at the screen would; it reads the world to decide and changes
// nothing but the input.
struct Crane_Bot : Driver {
  Ref<Kran> kran;
  Ref<Camera> cam;
  bool walk = true;  // walks the hero to the crane's foot first
  bool tap = true;   // taps the button once the hook is over its target
  float miss = 0;    // metres to the crane's right of the place, for the first set-down
  int holdoff = 0;   // frames to keep still after a tap
  int taps = 0;
  bool tapping = false;
  std::optional<glm::vec2> stroll;  // holds the pointer dragged by this much instead
  std::string key;                  // pressed once, on the next frame
  bool tap_now = false;             // taps the button at once, wherever the hook is
  std::optional<glm::vec3> aim_at;  // a target of its own instead of the piece

  Stack_Detail* current() const {
    for (auto it = kran->_stack_Detail_S.rbegin(); it != kran->_stack_Detail_S.rend(); ++it)
      if (Stack_Detail* d = it->get();
          d && d->object().active_self() && d->object().parent() != kran->_Room_Detail.get())
        return d;
    return nullptr;
  }
  bool hooked(const Stack_Detail& d) const { return d.object().parent() == kran->_Kruk.get(); }
  bool parked(const Stack_Detail& d) const {
    const GameObject* truck = d.object().parent();
    return truck && truck->name == "Kran_Truck(Clone)" && truck->transform.position().z > -6.001f;
  }
  glm::vec3 target(const Stack_Detail& d) const {
    if (!hooked(d)) return d.object().transform.position();
    glm::vec3 place = kran->_Room_Detail->transform.transform_point(d._v_Start);
    return place + kran->object().transform.right() * miss;
  }

  void press_button(Input& in) {
    GameObject* button = kran->_in_Butt ? &kran->_in_Butt->object() : nullptr;
    if (!button || !cam) return;
    in.down(to_top_left(in, cam->world_to_screen(button->transform.position())));
    tapping = true;
    holdoff = 20;
    ++taps;
  }

  void feed(const World&, Input& in) override {
    if (!key.empty()) in.keys.insert(key);
    key.clear();
    if (stroll) {
      if (!in.held) return in.down(kPress);
      return in.move(kPress + *stroll);
    }
    Kran* k = kran.get();
    if (!k) return;
    if (tapping) {
      in.up();
      tapping = false;
      return;
    }
    if (tap_now) {
      if (in.held) return in.up();
      tap_now = false;
      return press_button(in);
    }
    if (k->_corr_Cran == 0) {
      if (!walk || !HERO::_) return in.up();
      glm::vec3 d = k->object().transform.position() - HERO::_->object().transform.position();
      d.y = 0;
      if (glm::length(d) < 0.3f) return in.up();
      if (!in.held) return in.down(kPress);
      return in.move(kPress + 150.0f * glm::vec2(d.x, -d.z) / glm::length(d));
    }
    walk = false;
    Stack_Detail* p = current();
    bool hook_up = k->_Kruk && std::abs(k->_Kruk->transform.local_position().y + Kran::kHook_Top) < 1e-3f;
    if (holdoff > 0) --holdoff;
    if (!p || !k->_Light || !k->_Light->enabled() || !hook_up || holdoff > 0 || (!hooked(*p) && !parked(*p)))
      return in.up();
    glm::vec3 aim = aim_at ? *aim_at : target(*p);
    if (tap && flat_distance(aim, k->_Kruk->transform.position()) < 0.2f) {
      if (in.held) return in.up();
      if (hooked(*p)) miss = 0;
      return press_button(in);
    }
    glm::vec3 local = k->object().transform.inverse_transform_point(aim);
    float turn = glm::degrees(std::atan2(local.x, local.z));
    float reach = std::hypot(local.x, local.z) - k->_Lebedka->transform.local_position().z;
    glm::vec2 drag{glm::clamp(2.0f * turn, -30.0f, 30.0f), -glm::clamp(30.0f * reach, -30.0f, 30.0f)};
    // The joystick takes the press point as its centre: the drag begins on the next frame.
    if (!in.held) return in.down(kPress);
    in.move(kPress + drag);
  }
};

struct Site : test::Harness {
  Crane_Bot* bot = nullptr;

  explicit Site(const std::string& fixture = kFixture)
      : Harness(fixture, &game::register_types, {"--input", script()}) {
    if (!ok) return;
    // The level routine of the start scene would load a level of its own; only its event sink is wanted.
    ALL* all = w().create("ALL")->add<ALL>();
    all->stop_all_routines();
    auto b = std::make_unique<Crane_Bot>();
    bot = b.get();
    app->add_driver(std::move(b));
  }
  static std::string script() {
    std::string path = test::temp_dir("crane") + "/input.txt";
    test::write_file(path, "2 tap Canvas/#0\n");
    return path;
  }
  // The bot's hands on the crane, a few frames after the level starts.
  void arm() {
    frames(6);
    bot->kran = kran();
    bot->cam = camera();
  }

  // Armed, and in the cabin with the light on.
  bool seat() {
    arm();
    return until([&] { return seated(); }, 60 * 10);
  }

  Kran* kran() { return find("LEVEL/Room 1/Kran")->find<Kran>(); }
  Camera* camera() {
    std::vector<Camera*> all;
    for (GameObject* o : w().all_objects())
      if (auto* c = o->find<Camera>()) all.push_back(c);
    return all.empty() ? nullptr : all.front();
  }
  GameObject& group() { return *find("LEVEL/Construction/Group 1"); }
  Unit& hero() { return *HERO::_->_Unit; }
  const std::vector<std::string>& events() { return w().analytics->ids(); }
  // Runs until `done` or the frame budget is spent; true when done.
  template <class F>
  bool until(F done, int budget) {
    for (int i = 0; i < budget; ++i) {
      if (done()) return true;
      frames(1);
    }
    return done();
  }
  bool seated() { return kran()->_corr_Cran > 0 && kran()->_Light->enabled(); }
};

}  // namespace

TEST(CraneRun, EveryPieceIsLiftedInOrderAndTheRoomCloses) {
  Site s;
  ASSERT_TRUE(s.ok) << s.log();
  s.arm();
  Kran& k = *s.kran();
  ASSERT_EQ(k._detail_count, 3);
  EXPECT_EQ(s.group().child_count(), 0u) << "the pieces wait, hidden, in the room";
  EXPECT_EQ(LEVEL::_->_txt_ui_Detail->text, "0/3");
  glm::vec3 camera_local = s.camera()->object().transform.local_position();

  ASSERT_TRUE(s.until([&] { return k._corr_Cran > 0; }, 600)) << s.log();
  EXPECT_EQ(s.hero()._kol_corr_Use, 1) << "the hero is busy for the whole mini-game";
  glm::vec3 stand = s.hero().object().transform.position();
  ASSERT_TRUE(s.until([&] { return s.seated(); }, 200));
  EXPECT_EQ(s.camera()->object().parent(), k._Cabina.get());
  EXPECT_NEAR(s.camera()->field_of_view, 65, 1e-3f);
  EXPECT_LT(glm::length(s.camera()->object().transform.local_position()), 1e-4f);
  GameObject* bar = s.find("LEVEL/Room 1/Kran/Cabin/TopProgress");
  ASSERT_NE(bar, nullptr) << "the top progress bar rides in the cabin";
  EXPECT_TRUE(bar->active_self());
  EXPECT_NEAR(bar->transform.local_scale().x, 0.01f, 1e-6f);

  bool engine_rode_high = false, closed = false;
  float walked = 0;
  glm::vec3 hero_at_close{0}, rig_at_close{0};
  std::vector<std::string> labels{"0/3"};
  ASSERT_TRUE(s.until(
      [&] {
        if (const std::string& l = LEVEL::_->_txt_ui_Detail->text; !l.empty() && l != labels.back())
          labels.push_back(l);
        for (auto& d : k._stack_Detail_S)
          if (GameObject* truck = d->object().parent(); truck && truck->name == "Kran_Truck(Clone)")
            if (d->object().name == "Engine")
              engine_rode_high = std::abs(d->object().transform.local_position().y - 2.1f) < 1e-4f;
        if (k._Light->enabled())
          walked = std::max(walked, glm::distance(stand, s.hero().object().transform.position()));
        if (!closed && !s.events().empty() && s.events().back() == "L0c1:0") {
          closed = true;
          hero_at_close = s.hero().object().transform.position();
          rig_at_close = GAME::_->follow_point()->transform.position();
          EXPECT_FLOAT_EQ(PROTO::_->_ui_Progress->transform.local_scale().x, 1);
        }
        return GAME::_->i_Room == 2;
      },
      60 * 150))
      << "placed " << s.group().child_count() << "\n"
      << s.log();
  EXPECT_EQ(labels, (std::vector<std::string>{"0/3", "1/3", "2/3", "3/3"})) << "the floating label follows each piece";
  EXPECT_TRUE(engine_rode_high) << "the engine rides 0.8 higher on the transport";
  EXPECT_LT(walked, 0.05f) << "the hero stands while the crane runs";
  EXPECT_LT(flat_distance(hero_at_close, s.find("LEVEL/Room 1")->transform.position()), 0.05f);
  EXPECT_LT(flat_distance(rig_at_close, hero_at_close), 0.05f) << "the camera rig came back to the hero";

  std::vector<std::string> ids;
  for (auto& e : s.events())
    if (e.rfind("L0", 0) == 0) ids.push_back(e);
  EXPECT_EQ(ids, (std::vector<std::string>{"L0Kran_cranestart :0", "L0Kran_take2:0", "L0Kran_place2:0",
                                           "L0Kran_take1:0", "L0Kran_place1:0", "L0Kran_take0:0", "L0Kran_place0:0",
                                           "L0Kran_cranefinish:0", "L0c1:0"}));
  ASSERT_EQ(s.group().child_count(), 3u);
  for (auto& d : k._stack_Detail_S) {
    GameObject& o = d->object();
    EXPECT_EQ(o.parent(), &s.group()) << o.name;
    EXPECT_LT(glm::distance(o.transform.position(), s.group().transform.transform_point(d->_v_Start)), 1e-4f) << o.name;
    EXPECT_GT(std::abs(glm::dot(o.transform.local_rotation(), d->_q_Start)), 1 - 1e-5f) << o.name;
    EXPECT_EQ(o.transform.local_scale(), glm::vec3(1)) << o.name;
  }
  EXPECT_EQ(bar->parent(), s.find("LEVEL/Construction"));
  EXPECT_LT(glm::distance(bar->transform.local_position(), glm::vec3(0, 3.7f, 0)), 1e-5f);
  EXPECT_EQ(bar->transform.local_scale(), glm::vec3(1));
  EXPECT_EQ(s.camera()->object().parent()->name, "Follow");
  EXPECT_LT(glm::distance(s.camera()->object().transform.local_position(), camera_local), 1e-4f);
  EXPECT_NEAR(s.camera()->field_of_view, 50, 1e-3f);
  EXPECT_FALSE(k._Col->enabled()) << "the crane is spent";
  EXPECT_EQ(k._corr_Cran, 0);
  EXPECT_EQ(s.hero()._kol_corr_Use, 0);

  glm::vec3 before = s.hero().object().transform.position();
  s.bot->stroll = glm::vec2(150, 0);
  s.frames(60);
  EXPECT_GT(s.hero().object().transform.position().x - before.x, 1) << "the hero walks again";
}

// Skipping the room (R or N) while the second piece hangs on the hook: every piece, the placed
// one too, is put in its place, the player leaves the cabin and the level goes on to room 2.
TEST(CraneSkip, MidLiftPutsEveryPieceInPlaceAndLeavesTheCabin) {
  for (const char* key : {"R", "N"}) {
    SCOPED_TRACE(key);
    Site s;
    ASSERT_TRUE(s.ok) << s.log();
    s.arm();
    Kran& k = *s.kran();
    glm::vec3 camera_local = s.camera()->object().transform.local_position();
    ASSERT_TRUE(s.until([&] { return s.events().size() >= 4 && s.events().back() == "L0Kran_take1:0"; }, 60 * 60))
        << s.log();
    s.frames(20);
    Stack_Detail* lifted = k._stack_Detail_S[1].get();
    ASSERT_EQ(lifted->object().parent(), k._Kruk.get()) << "half-lifted";

    s.bot->kran.reset();
    s.bot->key = key;
    s.frames(2);
    EXPECT_EQ(s.events().back(), "L0c1:0");
    ASSERT_EQ(s.group().child_count(), 3u);
    for (auto& d : k._stack_Detail_S) {
      GameObject& o = d->object();
      EXPECT_EQ(o.parent(), &s.group()) << o.name;
      EXPECT_TRUE(o.active_self()) << o.name;
      EXPECT_LT(glm::distance(o.transform.local_position(), d->_v_Start), 1e-5f) << o.name;
      EXPECT_EQ(o.transform.local_scale(), glm::vec3(1)) << o.name;
    }
    EXPECT_NE(s.log().find("DDDDD 1  Storey 1"), std::string::npos);
    EXPECT_EQ(s.camera()->object().parent()->name, "Follow");
    EXPECT_LT(glm::distance(s.camera()->object().transform.local_position(), camera_local), 1e-4f);
    EXPECT_NEAR(s.camera()->field_of_view, 50, 1e-3f);
    EXPECT_FALSE(k._Light->enabled());
    EXPECT_FALSE(s.find("LEVEL/Room 1/Kran/Cabin/Desk")->active_self());
    EXPECT_NEAR(k._Kruk->transform.local_position().y, -Kran::kHook_Top, 1e-5f);
    EXPECT_EQ(s.find("LEVEL/Construction/TopProgress") != nullptr, true);
    EXPECT_EQ(k._corr_Cran, 0);
    EXPECT_EQ(s.hero()._kol_corr_Use, 0);
    EXPECT_FALSE(k._Col->enabled());
    for (GameObject* o : s.w().all_objects())
      EXPECT_TRUE(o->name != "Kran_Truck(Clone)" && o->name != "Baza(Clone)" && o->name != "Kran_Point(Clone)")
          << o->path() << " outlived the skipped room";

    ASSERT_TRUE(s.until([&] { return GAME::_->i_Room == 2; }, 10));
    std::size_t events = s.events().size();
    glm::vec3 before = s.hero().object().transform.position();
    s.bot->stroll = glm::vec2(150, 0);
    s.frames(300);
    EXPECT_GT(s.hero().object().transform.position().x - before.x, 1) << "the hero walks again";
    // The bare room 2 may finish on the way (its own event); nothing of the crane runs on.
    for (std::size_t i = events; i < s.events().size(); ++i)
      EXPECT_EQ(s.events()[i].find("Kran"), std::string::npos) << s.events()[i];
    EXPECT_EQ(s.group().child_count(), 3u);
  }
}

// A load set down off its base goes down the whole way, comes up again still hooked, and is
// placed at the next set-down over its base.
TEST(CraneSetDown, OffTheBaseTheLoadComesBackUpStillHooked) {
  Site s;
  ASSERT_TRUE(s.ok) << s.log();
  s.arm();
  s.bot->miss = 1.0f;
  Kran& k = *s.kran();
  ASSERT_TRUE(s.until([&] { return !s.events().empty() && s.events().back() == "L0Kran_take2:0"; }, 60 * 60))
      << s.log();
  Stack_Detail& p = *k._stack_Detail_S[2];
  int taps = s.bot->taps;
  float deepest = 0;
  ASSERT_TRUE(s.until([&] { return s.bot->taps > taps; }, 60 * 30));
  ASSERT_TRUE(s.until(
      [&] {
        deepest = std::min(deepest, k._Kruk->transform.local_position().y);
        return s.bot->holdoff == 0 && std::abs(k._Kruk->transform.local_position().y + Kran::kHook_Top) < 1e-4f;
      },
      60 * 5));
  EXPECT_NEAR(deepest, -Kran::kHook_Top - Kran::kHook_Drop, 0.01f) << "nothing stopped the load on its way down";
  EXPECT_EQ(p.object().parent(), k._Kruk.get()) << "still hooked";
  EXPECT_EQ(s.events().back(), "L0Kran_take2:0") << "not placed";
  EXPECT_NE(s.find("LEVEL/Construction/Group 1/Baza(Clone)"), nullptr) << "its base still shows";
  ASSERT_TRUE(s.until([&] { return s.events().back() == "L0Kran_place2:0"; }, 60 * 30));
  EXPECT_EQ(p.object().parent(), &s.group());
  EXPECT_LT(glm::distance(p.object().transform.local_position(), p._v_Start), 1e-5f);
}

// A press while the transport still drives in is kept and lowers the hook as soon as the aim
// begins; lowering the empty hook onto the transport stops it there, and the player aims again.
TEST(CraneHook, APressWaitsForTheAimAndTheTransportStopsTheHook) {
  Site s;
  ASSERT_TRUE(s.ok) << s.log();
  ASSERT_TRUE(s.seat());
  Kran& k = *s.kran();
  Stack_Detail& p = *k._stack_Detail_S[2];
  GameObject* truck = p.object().parent();
  ASSERT_EQ(truck->name, "Kran_Truck(Clone)");
  ASSERT_LT(truck->transform.position().z, -7) << "still driving in";
  s.bot->tap = false;
  s.bot->tap_now = true;
  ASSERT_TRUE(s.until([&] { return s.bot->taps == 1 && !s.bot->tapping; }, 10));
  EXPECT_TRUE(k._in_b_Down) << "kept while the transport drives in";
  ASSERT_TRUE(s.until([&] { return truck->transform.position().z > -6.0001f; }, 60 * 3));
  s.frames(3);
  EXPECT_FALSE(k._in_b_Down);
  EXPECT_LT(k._Kruk->transform.local_position().y, -Kran::kHook_Top - 0.01f) << "the hook goes down without a new tap";
  ASSERT_TRUE(
      s.until([&] { return std::abs(k._Kruk->transform.local_position().y + Kran::kHook_Top) < 1e-4f; }, 60 * 3));

  // Onto the bed, a metre ahead of the piece.
  s.bot->aim_at = p.object().transform.position() + truck->transform.forward() * 1.0f;
  s.bot->tap = true;
  float deepest = 0;
  std::size_t log_size = s.log().size();
  ASSERT_TRUE(s.until([&] { return s.bot->taps == 2; }, 60 * 20));
  ASSERT_TRUE(s.until(
      [&] {
        deepest = std::min(deepest, k._Kruk->transform.local_position().y);
        return s.bot->holdoff == 0 && std::abs(k._Kruk->transform.local_position().y + Kran::kHook_Top) < 1e-4f;
      },
      60 * 5));
  EXPECT_GT(deepest, -Kran::kHook_Top - Kran::kHook_Drop + 0.5f) << "the bed stopped the hook";
  EXPECT_NE(s.log().find("\nBed\n", log_size - 1), std::string::npos) << s.log().substr(log_size);
  EXPECT_EQ(p.object().parent(), truck);
  s.bot->aim_at.reset();
  ASSERT_TRUE(s.until([&] { return s.events().back() == "L0Kran_take2:0"; }, 60 * 20)) << "aims again";
}

// The aim feedback at the edges, the trolley under a joystick held forward, and a second start.
TEST(CraneControls, AimFeedbackTrolleyAndSecondStart) {
  Site s;
  ASSERT_TRUE(s.ok) << s.log();
  ASSERT_TRUE(s.seat());
  Kran& k = *s.kran();
  s.bot->kran.reset();
  s.bot->stroll = glm::vec2(0, 0);
  s.frames(2);

  RoutineRef again = k.start_routine(k.ie_Cran());
  EXPECT_FALSE(again.running()) << "a second start ends at once";
  EXPECT_EQ(k._corr_Cran, 1);

  struct Case {
    const char* what;
    glm::vec3 offset;  // from the hook, in the crane's axes
    bool ahead;        // straight ahead of the crane instead
    bool on;
    int arrow;
  } cases[] = {{"0.55 to the right", {0.55f, 0, 0}, false, false, 0},
               {"just inside", {0.549f, 0, 0}, false, true, 0},
               {"left and below", {-0.3f, -3, 0}, false, true, 1},
               {"straight ahead", {0, 0, 0}, true, false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Transform& t = k.object().transform;
    glm::vec3 hook = k._Kruk->transform.position();
    glm::vec3 a = c.ahead ? t.position() + t.forward() * 3.0f : hook + t.rotation() * c.offset;
    float d = k.fn_Target_Dist(a, hook);
    EXPECT_NEAR(d, flat_distance(a, hook), 1e-5f);
    EXPECT_EQ(k._Light->color, c.on ? glm::vec4(0, 1, 0, 1) : glm::vec4(0.75f, 0.6911765f, 0.011764707f, 0.75f));
    MeshRenderer* cap = k._in_Butt->object().child(0)->find<MeshRenderer>();
    EXPECT_EQ(cap->materials[0], k._mat_But[c.on ? 0 : 1]);
    EXPECT_EQ(k._sms_L[1]->object().active_self(), !c.on) << "swipe to move";
    EXPECT_EQ(k._sms_L[2]->object().active_self(), c.on) << "press";
    EXPECT_EQ(k._Kruk->child(1)->child(0)->active_self(), c.arrow == 0);
    EXPECT_EQ(k._Kruk->child(1)->child(1)->active_self(), c.arrow == 1);
  }
  EXPECT_EQ(k._sms_L.size(), 3u);
  EXPECT_EQ(k._sms_L[0]->_text_L.front()->text, "Exelent!");
  EXPECT_FALSE(k._sms_L[0]->object().active_self()) << "the score bubble stays hidden";

  float z0 = k._Lebedka->transform.local_position().z;
  s.bot->stroll = glm::vec2(0, -60);
  s.frames(60 * 9);
  float z9 = k._Lebedka->transform.local_position().z;
  s.frames(60);
  float z10 = k._Lebedka->transform.local_position().z;
  EXPECT_GT(z10, 15) << "past the end of the jib (" << z0 << " at the start)";
  EXPECT_GT(z10 - z9, 1) << "and still going";
  EXPECT_NEAR(k._Lebedka->transform.local_position().x, 0, 1e-4f) << "along the jib";
}

// A room whose building has no pieces: straight from the fly-in to the finish.
TEST(CraneEmpty, NoPiecesGoesStraightToTheFinish) {
  Site s;
  ASSERT_TRUE(s.ok) << s.log();
  std::vector<GameObject*> pieces = s.group().children();
  for (GameObject* o : pieces) o->set_parent(nullptr);
  s.arm();
  ASSERT_TRUE(s.until([&] { return !s.events().empty() && s.events().back() == "L0Kran_cranestart :0"; }, 60 * 15));
  long start = s.w().time.frame;
  ASSERT_TRUE(s.until([&] { return s.events().back() == "L0Kran_cranefinish:0"; }, 120));
  EXPECT_NEAR(static_cast<double>(s.w().time.frame - start), 60, 2) << "about a second";
  EXPECT_FALSE(s.kran()->_Light->enabled());
  ASSERT_TRUE(s.until([&] { return s.events().back() == "L0c1:0"; }, 60 * 6));
  EXPECT_EQ(s.camera()->object().parent()->name, "Follow");
}

// A crane without its rig says what is missing and neither crashes nor keeps the level: the
// room can still be skipped, and every piece is put back.
TEST(CraneScene, ABareCraneComplainsAndTheRoomCanBeSkipped) {
  Site s(std::string(ARCADE_FIXTURES) + "/crane/bare_crane.json");
  ASSERT_TRUE(s.ok) << s.log();
  s.frames(200);
  Kran& k = *s.kran();
  std::string log = s.log();
  EXPECT_NE(log.find("Kran: LEVEL/Room 1/Kran: child 0 (the cabin)"), std::string::npos) << log;
  EXPECT_NE(log.find("Kran: LEVEL/Room 1/Kran: child 1 (the winch trolley)"), std::string::npos) << log;
  EXPECT_NE(log.find("Kran: LEVEL/Room 1/Kran: has no Light"), std::string::npos) << log;
  EXPECT_NE(log.find("_pref_Trans is not set"), std::string::npos) << log;
  EXPECT_EQ(k._corr_Cran, 1) << "the mini-game began, waiting for a press that cannot come";
  EXPECT_EQ(HERO::_->_input_speed, 0);
  s.bot->key = "N";
  s.frames(3);
  EXPECT_EQ(k._corr_Cran, 0);
  EXPECT_EQ(HERO::_->_input_speed, 1);
  ASSERT_EQ(s.group().child_count(), 2u);
  for (GameObject* o : s.group().children()) EXPECT_TRUE(o->active_self()) << o->name;
  EXPECT_EQ(s.find("Transport"), nullptr);
  s.frames(60);
  EXPECT_EQ(GAME::_->i_Room, 2);
}
