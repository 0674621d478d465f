// Money printers in a printer room (tests/fixtures/economy/printer_room.json, written from
// tools/levels/printer.py): two printers against the back wall, turned to face the camera; the
// hero 2 m in front of the room's centre; a helper character with a magnet and the printer use
// but no HERO, far to the left. The hub, canvas (with the coin counter), joystick and camera
// are those of the level scenes.
#include "stations/Printer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "characters/HERO.h"
#include "characters/Unit.h"
#include "characters/Use.h"
#include "economy/Dollar.h"
#include "flow/GAME.h"
#include "flow/PROTO.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/render/Outline.h"
#include "platform/ui/Widgets.h"
#include "stations/Printer_X.h"
#include "support/Harness.h"
#include "support/Joystick.h"

using namespace eng;
using namespace game;

namespace {

const std::string kRoom = std::string(ARCADE_FIXTURES) + "/economy/printer_room.json";
using test::kPress;

// Boots the printer room through the harness. With a script, the text is written to an input file
// and passed with --input, for tests that walk the hero; without one, the tests move characters
// with place() and start printers through their fields.
struct Room : test::Harness {
  explicit Room(const std::string& script = "")
      : Harness(kRoom, &game::register_types,
                script.empty() ? std::vector<std::string>{} : std::vector<std::string>{"--input", write(script)}) {}
  static std::string write(const std::string& script) {
    std::string path = test::temp_dir("printer") + "/input.txt";
    test::write_file(path, script);
    return path;
  }

  Printer_X& printer(int i = 1) { return *find("LEVEL/Room 1/Printer " + std::to_string(i))->find<Printer_X>(); }
  // A point measured from the printer's origin along its own forward axis, so it holds however the
  // printer is turned. The tests use 0.3 to 0.4 m to switch a printer on and 2 m for the pay-out
  // point.
  glm::vec3 front(int i, float metres) {
    const Transform& t = printer(i).object().transform;
    return t.position() + metres * t.forward();
  }
  Unit& hero() { return *HERO::_->_Unit; }
  Unit& helper() { return *find("Helper")->find<Unit>(); }
  glm::vec3 hero_pos() { return hero().object().transform.position(); }
  void place(Unit& u, glm::vec3 at) { u._Agent->warp(at); }
  // Simulated time at 60 frames a second; the added half rounds to the nearest frame, so 5.5 s is
  // 330 frames and a float product just under a whole number loses none.
  void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }
  int pile(int i = 1) { return static_cast<int>(printer(i)._many_Finish_S.size()); }
  std::string money() { return PROTO::_->_txt_Dollar->text; }
  int count_named(const std::string& name) {
    int n = 0;
    // Destroyed objects can still be in the list, so they are skipped.
    for (GameObject* o : w().all_objects())
      if (o->name == name && !o->destroyed()) ++n;
    return n;
  }
  // Drags the held pointer towards `target` on the ground, as a thumb on the joystick would,
  // until the hero is within `near` of it or `until` holds; then lets him stand.
  template <class Until>
  bool walk(glm::vec3 target, float near, Until until, float limit = 8) {
    for (int f = 0; f < limit * 60; ++f) {
      glm::vec3 d = target - hero_pos();
      // Height is dropped so that `near` is a distance along the ground.
      d.y = 0;
      if (glm::length(d) < near || until()) {
        // Moving the pointer back to the press point centres the stick. Without it he would keep
        // walking in the frames that follow.
        w().input.move(kPress);
        return true;
      }
      w().input.move(test::joystick_towards(hero_pos(), target, 0));
      frames(1);
    }
    // Out of time after limit * 60 frames, 480 by default: he is stopped here too, and the caller
    // gets false.
    w().input.move(kPress);
    return false;
  }
  bool walk(glm::vec3 target, float near = 0.3f) {
    return walk(target, near, [] { return false; });
  }
  // Fills printer `i`'s pile with `n` sheets as if printed.
  void lay_sheets(int i, int n) {
    // Follows the printer's own order: the sheet joins _many_Start_S as a child of the printer,
    // then fn_Stack puts it on the pile. Call it before ie_Go starts, so that the first check
    // against the limit already sees these sheets.
    Printer_X& p = printer(i);
    for (int k = 0; k < n; ++k) {
      p._many_Start_S.emplace_back(
          w().clone(*p._pref_Many, p.object().transform.position(), glm::quat(1, 0, 0, 0), &p.object()));
      p.fn_Stack();
    }
  }
};

// The thumb goes down below the interface once the help screen is tapped away.
const char* kPlayer = "5 tap Canvas/#0\n12 down 360 1000\n";

}  // namespace

TEST(PrinterX, PlayerSwitchesAPrinterOnAndTheFirstBatchPaysFiftyDollars) {
  Room r(kPlayer);
  ASSERT_TRUE(r.ok) << r.log();
  r.seconds(3);
  ASSERT_EQ(r.money(), "0$");
  EXPECT_EQ(r.printer(1)._corr_Go, 0);
  EXPECT_EQ(r.count_named("MoneySheet(Clone)"), 0) << "nobody has stood at a printer: nothing prints";
  ASSERT_TRUE(r.printer(1)._Outline);
  // `erase` is inverted: false means the outline is drawn, true means it is hidden.
  EXPECT_FALSE(r.printer(1)._Outline->erase) << "an idle printer is outlined";
  EXPECT_EQ(&r.printer(1)._Outline->object(), r.printer(1).object().child(0)->child(1));

  // Stops as soon as the printer is on, or within 0.1 m of the spot. The walk is also true on mere
  // arrival, so the batch that follows is what proves the switch-on.
  ASSERT_TRUE(r.walk(r.front(1, 0.3f), 0.1f, [&] { return r.printer(1)._corr_Go == 1; })) << r.log();
  EXPECT_EQ(r.printer(2)._corr_Go, 0) << "only the printer he stood at";
  EXPECT_EQ(r.hero()._kol_corr_Use, 0);

  // Off the mat while the first batch fills.
  ASSERT_TRUE(r.walk({0, 0, -1}));
  r.frames(30);
  EXPECT_TRUE(r.printer(1)._Outline->erase) << "the outline goes while the ring fills";
  EXPECT_TRUE(r.printer(1)._Use->object().active_self()) << "the printer's ring shows its fill";
  // Sampled frame by frame because the outline is back just while sheets come out; a single look
  // after the batch would miss it.
  bool outlined_while_printing = false;
  for (int f = 0; f < 8 * 60 && r.pile() < 5; ++f) {
    r.frames(1);
    outlined_while_printing = outlined_while_printing || (r.pile() > 0 && !r.printer(1)._Outline->erase);
  }
  ASSERT_EQ(r.pile(), 5) << r.log();
  EXPECT_TRUE(outlined_while_printing) << "the outline is back while the batch comes out";
  r.frames(10);
  EXPECT_TRUE(r.printer(1)._Outline->erase) << "and goes with the next fill";
  EXPECT_EQ(r.money(), "0$") << "standing away he is paid nothing";

  // Each sheet lies on its own slot of the pile: three across, then the next row forward.
  const Transform& t = r.printer(1).object().transform;
  for (int n = 0; n < 5; ++n) {
    // fn_Position gives an offset in the printer's own axes, so it is rotated before being added
    // to the pile's corner. Sheets 0 to 2 make the first row, 3 and 4 begin the second.
    glm::vec3 want =
        t.position() + 0.1f * t.up() + t.forward() - 0.45f * t.right() + t.rotation() * r.printer(1).fn_Position(n);
    EXPECT_LT(glm::distance(r.printer(1)._many_Finish_S[n]->transform.position(), want), 1e-4f) << "sheet " << n;
  }

  ASSERT_TRUE(r.walk(r.front(1, 2), 0.3f));
  // Five sheets at 10 dollars make 50. The notes need time to reach him, so the counter is polled
  // for up to 180 frames.
  for (int f = 0; f < 3 * 60 && r.money() != "50$"; ++f) r.frames(1);
  EXPECT_EQ(r.money(), "50$") << r.log();
  EXPECT_EQ(r.pile(), 0);
  r.frames(2);
  EXPECT_EQ(r.count_named("Dollar(Clone)"), 0) << "every note reached him and went";
  EXPECT_EQ(PROTO::_->_many, 50);
}

TEST(PrinterX, BatchesStopAtThePileLimitAndThePileMayOverrunByOne) {
  // Sheets on the pile after one fill and batch (5.5 s), and after the next (11 s).
  struct Case {
    // A fill starts while the pile is below the limit, and the batch breaks off once the pile is
    // one above it. From 8 with limit 10, a batch of 5 would give 13 but ends at 11; from 0 with
    // limit 3 it ends at 4; from 10 nothing starts.
    int before, max_count, cout, after_one, after_two;
  } cases[] = {{0, 10, 5, 5, 10}, {8, 10, 5, 11, 11}, {9, 10, 5, 11, 11}, {10, 10, 5, 10, 10}, {0, 3, 5, 4, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE("pile " + std::to_string(c.before) + ", limit " + std::to_string(c.max_count) + ", batch " +
                 std::to_string(c.cout));
    // A fresh room for each case, so no sheets or running production carry over.
    Room r;
    ASSERT_TRUE(r.ok) << r.log();
    r.frames(2);
    Printer_X& p = r.printer(1);
    p._max_count = c.max_count;
    p._cout = c.cout;
    r.lay_sheets(1, c.before);
    // Started directly, with nobody at the printer, so that the pile changes through printing
    // alone.
    p.start_routine(p.ie_Go());
    r.seconds(5.5f);
    EXPECT_EQ(r.pile(), c.after_one);
    r.seconds(5.5f);
    EXPECT_EQ(r.pile(), c.after_two) << "a pile at or above the limit starts no further fill";
  }
}

TEST(PrinterX, TwoBatchesFillThePileAndTheThirdWaitsForTheHeroToTakeOne) {
  Room r;
  ASSERT_TRUE(r.ok) << r.log();
  r.frames(2);
  Printer_X& p = r.printer(1);
  p.start_routine(p.ie_Go());
  r.seconds(11);
  ASSERT_EQ(r.pile(), 10);
  // Longer than the 5.5 s of one fill and batch, so a third batch would show by now.
  r.seconds(8);
  EXPECT_EQ(r.pile(), 10) << "a full pile starts no third fill";
  EXPECT_FALSE(p._Use->object().active_self());
  EXPECT_FALSE(p._Outline->erase) << "a full printer stays outlined";

  // The hero takes the top sheet, then steps off.
  r.place(r.hero(), r.front(1, 2));
  // Leaves the loop in the frame the first sheet goes; warping him away at once, before the next
  // pay-out about 0.1 s later, keeps the count at 9. The next batch then adds two of its five
  // sheets and ends at 11.
  for (int f = 0; f < 60 && r.pile() == 10; ++f) r.frames(1);
  r.place(r.hero(), {0, 0, -3});
  r.frames(1);
  ASSERT_EQ(r.pile(), 9);
  r.seconds(5.4f);
  EXPECT_EQ(r.pile(), 11) << "one taken lets the next batch run, up to one past the limit";
}

TEST(PrinterX, OnlyTheHeroStandingWithinTwoMetresOfThePayOutPointIsPaidTopSheetFirst) {
  Room r;
  ASSERT_TRUE(r.ok) << r.log();
  r.frames(2);
  // The helper switches printer 1 on: the pay-out still looks at the hero alone.
  r.place(r.helper(), r.front(1, 0.4f));
  for (int f = 0; f < 30 && r.printer(1)._corr_Go == 0; ++f) r.frames(1);
  ASSERT_EQ(r.printer(1)._corr_Go, 1);
  // 2.05 m to the side of the pay-out point, just out of reach. The helper, 0.4 m from the
  // printer, is about 1.6 m from that point and so within reach, which shows that distance alone
  // does not earn the money.
  r.place(r.hero(), r.front(1, 2) + glm::vec3(2.05f, 0, 0));
  r.seconds(11);
  ASSERT_EQ(r.pile(), 10) << "the helper on the mat and the hero beside it are paid nothing";
  EXPECT_EQ(r.count_named("Dollar(Clone)"), 0);
  EXPECT_EQ(r.money(), "0$");

  r.place(r.helper(), {-5, 0, -4});
  // Reversed, so the top sheet comes first. The references turn empty when their sheets are
  // destroyed, which is how the loop below sees a sheet taken.
  std::vector<Ref<GameObject>> order(r.printer(1)._many_Finish_S.rbegin(), r.printer(1)._many_Finish_S.rend());
  std::vector<int> taken_at;
  r.place(r.hero(), r.front(1, 2));
  for (int f = 0; f < 120 && taken_at.size() < 10; ++f) {
    r.frames(1);
    // Moves on past sheets that are gone and halts at the first one left. A sheet taken out of
    // turn is therefore noted late, in the same frame as the one above it, and fails the spacing
    // check.
    for (std::size_t k = taken_at.size(); k < order.size() && !order[k]; ++k) taken_at.push_back(f);
  }
  ASSERT_EQ(taken_at.size(), 10u) << "the sheets go from the top down, one at a time";
  // 0.1 s is 6 frames; gaps of 6 to 8 pass, which leaves room for the wait ending a frame late.
  for (std::size_t k = 1; k < taken_at.size(); ++k)
    EXPECT_NEAR(taken_at[k] - taken_at[k - 1], 7, 1) << "about 0.1 s apart";
  r.seconds(1);
  EXPECT_EQ(r.money(), "100$");
}

TEST(PrinterX, AUseAtAPrinterAlreadyOnEndsAtOnceAndTheHerosDeathStopsThePayOut) {
  Room r;
  ASSERT_TRUE(r.ok) << r.log();
  r.frames(2);
  Printer_X& p = r.printer(1);
  r.place(r.hero(), r.front(1, 0.4f));
  for (int f = 0; f < 30 && p._corr_Go == 0; ++f) r.frames(1);
  ASSERT_EQ(p._corr_Go, 1);
  // Still standing there: every further use is refused in the frame it starts.
  for (int f = 0; f < 30; ++f) {
    r.frames(1);
    EXPECT_EQ(r.hero()._kol_corr_Use, 0);
  }
  EXPECT_FALSE(r.hero()._Use->object().active_self()) << "his ring never shows at a printer";
  // The first loop is still running here. A second one would lay its own sheets as well and push
  // the pile past 5.
  p.start_routine(p.ie_Go());
  r.place(r.hero(), {0, 0, -3});
  r.seconds(5.5f);
  EXPECT_EQ(r.pile(), 5) << "a second switch-on runs no second production loop";

  // From here on hero() must not be called, since it goes through HERO::_, which is empty once the
  // destruction has taken effect.
  r.w().destroy(&r.hero().object());
  r.frames(1);
  ASSERT_FALSE(HERO::_);
  r.seconds(6);
  EXPECT_EQ(r.pile(), 10) << "printing goes on without the hero; nobody is paid";
  EXPECT_EQ(r.count_named("Dollar(Clone)"), 0);
}

TEST(PrinterX, ATimerOfZeroFillsAtOnceWithOneLogLine) {
  Room r;
  ASSERT_TRUE(r.ok) << r.log();
  r.frames(2);
  Printer_X& p = r.printer(2);
  // Set before ie_Go starts, so the first fill already runs with zero.
  p._timer = 0;
  p.start_routine(p.ie_Go());
  r.seconds(1);
  EXPECT_EQ(r.pile(2), 10) << "two instant batches, then the full pile waits";
  std::string log = r.log();
  EXPECT_NE(log.find("Room 1/Printer 2"), std::string::npos) << log;
  std::size_t at = log.find("_timer");
  ASSERT_NE(at, std::string::npos) << log;
  EXPECT_EQ(log.find("_timer", at + 1), std::string::npos) << "said once";
}

TEST(Printer, GenThrowsEveryItemAtOnceAndGoFillsThenThrowsThemOneByOne) {
  Room r;
  ASSERT_TRUE(r.ok) << r.log();
  GameObject* o = r.w().create("Simple", r.find("LEVEL/Room 1"));
  o->transform.set_position({0, 0, 0});
  // Turned so that the printer's forward is world +x: an item 1 m ahead and 1 m up lies at (1, 1,
  // 0).
  o->transform.set_euler({0, 90, 0});
  auto* p = o->add<Printer>();
  p->_timer = 0.5f;
  p->_pref_Item = {r.printer(1)._pref_Many, r.printer(1)._pref_Many};
  r.frames(2);
  ASSERT_TRUE(p->_Use);
  EXPECT_FALSE(p->_Use->object().active_self()) << "a printer nothing triggers shows only its hidden ring";
  // Thrown items become children of the GAME object, not of the printer, so they are looked for
  // there.
  auto thrown = [&] {
    std::vector<GameObject*> out;
    for (GameObject* c : GAME::_->object().children())
      if (c->name == "MoneySheet(Clone)" && !c->destroyed()) out.push_back(c);
    return out;
  };

  p->fn_Gen();
  ASSERT_EQ(thrown().size(), 2u);
  for (GameObject* m : thrown()) EXPECT_LT(glm::distance(m->transform.position(), glm::vec3(1, 1, 0)), 1e-4f);
  // Cleared away so that the count for ie_Go starts from zero.
  for (GameObject* m : thrown()) r.w().destroy(m);
  r.frames(1);

  p->_cor = p->start_routine(p->ie_Go());
  EXPECT_NE(r.log().find("PRINT"), std::string::npos);
  std::vector<int> at;
  // f starts at 1 and so equals the frames run since the start. Two items in one frame would both
  // be noted with the same f and fail the gap check below.
  for (int f = 1; f <= 60 && at.size() < 2; ++f) {
    r.frames(1);
    // Halfway through the 30-frame fill.
    if (f == 15) {
      EXPECT_TRUE(p->_Use->object().active_self()) << "the ring fills";
    }
    while (thrown().size() > at.size()) at.push_back(f);
  }
  ASSERT_EQ(at.size(), 2u);
  EXPECT_NEAR(at[0], 30, 1) << "the first item once the 0.5 s fill is done";
  // 1/15 s is 4 frames.
  EXPECT_NEAR(at[1] - at[0], 4, 1) << "the second about 1/15 s later";
  r.frames(5);
  // The handle stored above is empty again once the routine has run out.
  EXPECT_FALSE(p->_cor);
  for (GameObject* m : thrown()) {
    EXPECT_LT(glm::distance(m->transform.position(), glm::vec3(0.8f, 0.5f, 0)), 1e-4f);
    // The angle between the item's up axis and the vertical. The clamp keeps rounding from pushing
    // the value past 1, where acos gives no number.
    EXPECT_NEAR(glm::degrees(std::acos(glm::clamp(m->transform.up().y, -1.0f, 1.0f))), 30, 0.1f)
        << "turned 30 degrees about the printer's right axis";
  }
}
