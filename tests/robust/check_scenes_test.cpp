// `game --check-scenes` as the build runs it: the shipped scenes and templates pass, and each
// broken fixture (tests/fixtures/robust/make_broken.py) gives exactly its faults, one line each
// naming file, object path and field, with exit code 2.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "support/Harness.h"

namespace {

// The arguments are pasted on as they stand, and an empty string leaves the game to check the
// assets it finds by default. With --quiet the tests can treat what is printed as the report
// itself and compare it line by line.
test::Exit check(const std::string& args) { return test::run_game("--check-scenes --quiet " + args); }

// std::getline drops the newline and yields nothing after the last one, so "a\nb\n" gives two
// entries and the size can stand for the number of faults. A blank line in the middle would count
// as an entry and upset that number.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// Ends in a slash, so a file name can be added directly. The path also becomes the start of each
// expected line, because the game must print the file as it was given.
const std::string kFixtures = std::string(ARCADE_FIXTURES) + "/robust/";

}  // namespace

TEST(CheckScenes, ShippedScenesAndTemplatesPass) {
  test::Exit r = check("");
  EXPECT_EQ(r.code, 0) << r.output;
  // The whole output is compared, so a stray warning fails the test even when the exit code is 0.
  EXPECT_EQ(r.output, "scenes: ok\n");
}

TEST(CheckScenes, EachBrokenFixtureGivesItsFaultsOneLineEach) {
  struct Case {
    const char* file;
    std::vector<std::string> faults;  // each the end of one line, after "<file>: "
  } cases[] = {
      {"broken_hub.json",
       {"GAME: GAME.timeScale: is 0.0, needs a number above 0",
        "PROTO: PROTO._ui_Canvas: names Canvas, which has no child #3/#0 (the victory screen's button)",
        "PROTO: PROTO._pref_Sound: has 11 entries, needs at least 12",
        "PROTO: PROTO._pref_Audio[5]: names \"no_such_clip\", and there is no sounds/no_such_clip.wav"}},
      {"broken_rooms.json",
       {"LEVEL/Room 2: LEVEL.child #0: Printer has no Next: it is not the room's exit gate",
        "LEVEL/Room 1/Model: Model.room: the detail group LEVEL/Construction/Group 1 holds no pieces",
        "LEVEL/Room 2/Printer: Printer_X._timer: is 0.0, needs a number above 0",
        "LEVEL/Room 2/Printer: Printer_X._pref_Dollar: is unset, needs a reference",
        "LEVEL/Room 2/Printer: Printer_X._pref_Many: is unset, needs a reference",
        "LEVEL/Room 2/Printer: Printer_X: has no solid collider on itself or below",
        "LEVEL/Room 2/Printer: Printer_X: has no NavObstacle closed to all on itself or below",
        "LEVEL/Room 2/Rock: Mine_X._n_size: is 3, needs 0 to 2",
        "LEVEL/Room 2/Spinner: fx_Trn_Loop._speed: is 0.0, needs a number above 0"}},
      {"broken_paint.json",
       {"LEVEL/Construction/Holder/Podium/Top/Look: Draw.MeshRenderer.materials[1].texture: \"icon_coin.png\" has "
        "4096 pixels, needs at least 25000",
        "LEVEL/Room 1/Draw: Draw._tx_64: names \"no_brush.png\", and there is no textures/no_brush.png"}},
      {"broken_layout.json",
       {"LEVEL/Construction/Group 2: LEVEL.bounds: overlaps the detail group LEVEL/Construction/Group 1",
        "LEVEL/Room 1/Factory: Fact: has no solid collider on itself or below",
        "LEVEL/Room 1/Factory: Fact: has no NavObstacle closed to all on itself or below",
        "LEVEL/Room 1/Printer 1/Body: Printer_X.footprint: the navigation mesh is walkable inside the solid box",
        "Stray: Unit: stands at (0.00, 9.00), more than 0.5 m from the navigation mesh"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::string file = kFixtures + c.file;
    test::Exit r = check("--scene " + file);
    EXPECT_EQ(r.code, 2) << r.output;
    std::vector<std::string> got = lines(r.output);
    // Catches faults the table does not list. It is an EXPECT, so after a wrong count the loop
    // below still runs and says which line is absent.
    EXPECT_EQ(got.size(), c.faults.size()) << r.output;
    for (auto& f : c.faults) {
      std::string want = file + ": " + f;
      int n = 0;
      // rfind with position 0 can match only at the start of the line, so this is a "starts with"
      // test, and its true or false adds 1 or 0 to n.
      for (auto& l : got) n += l.rfind(want, 0) == 0;
      // Zero means the fault was missed and two means it was reported twice. Together with the
      // count above, this ties the output to the table without fixing the order of the lines.
      EXPECT_EQ(n, 1) << want << "\nin\n" << r.output;
    }
  }
}

TEST(CheckScenes, AFileThatDoesNotLoadIsOneFaultWithTheLoadersMessage) {
  std::string dir = test::temp_dir("check-load");
  test::write_file(dir + "/s.json", R"({"objects": [{"name": "Rock", "components": [
      {"type": "Mine_X", "_pref_Stack_Tresh": {"template": "No_Such_Template"}}]}]})");
  test::Exit r = check("--scene " + dir + "/s.json");
  EXPECT_EQ(r.code, 2) << r.output;
  // One failed load must not bring follow-on faults with it, since there is no scene left to
  // check.
  ASSERT_EQ(lines(r.output).size(), 1u) << r.output;
  // Only the start of the line is pinned here and the template's name below, which leaves the
  // loader free to word the rest.
  EXPECT_NE(r.output.find(dir + "/s.json: Rock: Mine_X._pref_Stack_Tresh: "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("No_Such_Template"), std::string::npos) << r.output;
  std::filesystem::remove_all(dir);
}

TEST(CheckScenes, ABrokenTemplateInTheAssetsIsNamedByItsFile) {
  std::string dir = test::temp_dir("check-assets");
  // The test works on a full copy because it replaces a template. The recursive option is what
  // brings the subfolders along.
  std::filesystem::copy(ARCADE_ASSETS, dir + "/assets", std::filesystem::copy_options::recursive);
  // The replacement has two numbers at 0, no _pref_Out and no children. The first three give
  // faults in Pistol.json itself, and the lack of children gives one in the shop that uses it.
  test::write_file(dir + "/assets/templates/Pistol.json",
                   R"({"name": "Pistol", "components": [{"type": "Ataka", "_reload": 0, "_count": 0}]})");
  test::Exit r = check("--assets " + dir + "/assets");
  EXPECT_EQ(r.code, 2) << r.output;
  std::string file = dir + "/assets/templates/Pistol.json: Pistol: Ataka.";
  // Each fault is searched for without counting lines, since one broken template also causes
  // faults in files that refer to it.
  for (const char* f : {"_reload: is 0.0, needs a number above 0", "_count: is 0, needs at least 1",
                        "_pref_Out: is unset, needs a reference"})
    EXPECT_NE(r.output.find(file + f), std::string::npos) << f << " in\n" << r.output;
  EXPECT_NE(r.output.find("/UI_Shop.json: UI_Shop/SHOP: SHOP._type_S[0]._dress_S[0]: Pistol has no child 1"),
            std::string::npos)
      << "the shop fits each piece's card by its child 1:\n"
      << r.output;
  std::filesystem::remove_all(dir);
}

TEST(CheckScenes, AStationWhoseBodyCoversItsReachIsAFault) {
  // The printer fixture, once with its machine's obstacle reaching 1.4 m in front of the
  // printer's origin: the hero could never stand 0.3 m inside its 1 m reach.
  std::string dir = test::temp_dir("check-reach");
  nlohmann::json room =
      nlohmann::json::parse(test::read_file(std::string(ARCADE_FIXTURES) + "/economy/printer_room.json"));
  std::string file = dir + "/room.json";
  test::write_file(file, room.dump());
  // The fixture may have faults of its own, so the unchanged room is checked first and its lines
  // become the baseline. Both runs use the same path, or the file names at the start of the lines
  // would differ.
  std::vector<std::string> before = lines(check("--scene " + file).output);
  // The loops go down from LEVEL to rooms, stations and components by reference, so the
  // assignments change room itself, which is then written out again.
  for (auto& o : room["objects"])
    if (o["name"] == "LEVEL")
      for (auto& r : o["children"])
        for (auto& s : r["children"])
          if (s["name"] == "Printer 1")
            for (auto& c : s["components"])
              if (c["type"] == "NavObstacle") {
                // The box is centred at z -0.15 with length 3.1, so it runs from -1.7 to 1.4, and
                // its width of 1.8 gives 0.9 to each side. A point 0.30 m inside a 1.00 m reach is
                // 0.7 m from the origin, which the box covers in every level direction.
                c["center"] = {0, 0.8, -0.15};
                c["size"] = {1.8, 1.6, 3.1};
              }
  test::write_file(file, room.dump());
  test::Exit r = check("--scene " + file);
  EXPECT_EQ(r.code, 2) << r.output;
  std::vector<std::string> after = lines(r.output);
  before.push_back(file +
                   ": LEVEL/Room 1/Printer 1: Printer_X: no point 0.30 m inside its reach of 1.00 m "
                   "is on the navigation mesh and walkable from the room's entry");
  // Sorting both lists makes the place where the new fault is printed irrelevant, while the
  // comparison still notices a lost, added or repeated line.
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, before) << "the one new fault is the printer's";
  std::filesystem::remove_all(dir);
}
