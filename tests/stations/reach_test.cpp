// The reach rings of the first level as a new player meets them: every station draws its reach
// on the ground, the ring greys out while the hero stands in it and nothing can start, and
// walking straight at a station and stopping just inside its ring as drawn starts its use. The
// whole first room is played that way: the hero never goes further in than the rings show.
#include "production/Reach.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "characters/HERO.h"
#include "characters/Sms.h"
#include "characters/Unit.h"
#include "flow/GAME.h"
#include "flow/LEVEL.h"
#include "platform/nav/NavAgent.h"
#include "platform/render/Renderers.h"
#include "production/Fact.h"
#include "production/Stack_Detail.h"
#include "production/Stack_Trash.h"
#include "stations/Model.h"
#include "stations/Printer_X.h"
#include "support/Harness.h"

using namespace eng;
using namespace game;

namespace {

constexpr glm::vec2 kPress{360, 1000};
constexpr float kDrag = 150;       // pixels from the press: a full push of the joystick
constexpr float kStop_In = 0.15f;  // how far inside the drawn ring the player stops

float flat(glm::vec3 a, glm::vec3 b) { return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)); }

struct Level : test::Harness {
  explicit Level(const std::string& extra = "") : Harness("", &game::register_types, {"--input", script(extra)}) {}
  static std::string script(const std::string& extra) {
    std::string path = test::temp_dir("reach") + "/input.txt";
    test::write_file(path, "5 tap Canvas/#0\n12 down 360 1000\n" + extra);
    return path;
  }
  Unit& hero() { return *HERO::_->_Unit; }
  glm::vec3 hero_pos() { return hero().object().transform.position(); }

  // The ring drawn for the station at `path`: its line in the world, as the renderer gets it.
  LineRenderer* line(GameObject& station) {
    for (GameObject* c : GAME::_->object().children())
      if (c->name == "ReachRing " + station.name)
        if (auto* l = c->find<LineRenderer>(); l && glm::distance(l->positions[0], station.transform.position()) < 3)
          return l;
    return nullptr;
  }
  // The ring's radius and centre as drawn: read off its points, not from any code constant.
  struct Drawn {
    glm::vec3 centre{0};
    float radius = 0;
  };
  Drawn drawn(GameObject& station) {
    Drawn d;
    LineRenderer* l = line(station);
    if (!l || l->positions.empty()) return d;
    for (std::size_t i = 0; i + 1 < l->positions.size(); ++i) d.centre += l->positions[i];
    d.centre /= static_cast<float>(l->positions.size() - 1);
    for (std::size_t i = 0; i + 1 < l->positions.size(); ++i) d.radius += flat(l->positions[i], d.centre);
    d.radius /= static_cast<float>(l->positions.size() - 1);
    return d;
  }
  // The spot just inside the ring on the side `from` lies on.
  glm::vec3 edge(GameObject& station, glm::vec3 from) {
    Drawn d = drawn(station);
    glm::vec3 out = from - d.centre;
    out.y = 0;
    return d.centre + glm::normalize(out) * (d.radius - kStop_In);
  }

  void steer(glm::vec3 target) {
    glm::vec3 d = target - hero_pos();
    d.y = 0;
    float len = glm::length(d);
    glm::vec2 at = kPress;
    if (len > 0.06f) at += kDrag * glm::vec2(d.x, -d.z) / len;
    move(at);
  }
  // Every change of the pointer, as the input-script line that makes it in the next frame: the
  // first room's play is kept as a script that the real program replays.
  void move(glm::vec2 at) {
    w().input.move(at);
    char line[64];
    std::snprintf(line, sizeof line, "%ld move %.3f %.3f\n", w().time.frame + 1, at.x, at.y);
    if (at != last_) recorded += line;
    last_ = at;
  }
  std::string recorded;
  glm::vec2 last_ = kPress;
  // Walks straight at `target` and stands there; false when it takes longer than `limit` frames.
  bool walk(glm::vec3 target, int limit = 600) {
    for (int i = 0; i < limit && flat(hero_pos(), target) > 0.06f; ++i) {
      steer(target);
      frames(1);
    }
    move(kPress);
    frames(1);
    return flat(hero_pos(), target) <= 0.12f;
  }
};

}  // namespace

TEST(Reach, EveryStationOfTheFirstLevelDrawsItsReachOnTheGround) {
  Level p;
  ASSERT_TRUE(p.ok) << p.log();
  p.frames(20);
  // The reach of each kind as its use measures it from the hero's feet; the instant uses (the
  // gate) start as soon as the hero's 0.51 use capsule touches their sphere.
  const std::map<std::string, float> kReach = {
      {"Mine", 1},       {"Fact", 1.8f},      {"Pallet", 2.5f}, {"Model", 1.25f},    {"Next", 0.71f},
      {"Printer_X", 1},  {"Kran", 1},         {"Point", 1},     {"ItemPlace", 1.5f}, {"Mine_X", 1.1f},
      {"Stack_Jewl", 1}, {"Stack_Furnit", 1}, {"Worker", 1.5f}};
  std::vector<Reach*> rings;
  LEVEL::_->object().find_all_in_children(rings, true);
  std::map<std::string, int> kinds;
  for (Reach* r : rings) {
    GameObject& st = r->object();
    SCOPED_TRACE(st.path());
    ASSERT_TRUE(r->_station);
    std::string kind = r->_station->type_name();
    if (kind.rfind("Point_", 0) == 0) kind = "Point";
    ++kinds[kind];
    ASSERT_TRUE(kReach.count(kind)) << kind;
    if (!st.active_in_hierarchy()) continue;
    LineRenderer* l = p.line(st);
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(l->object().active_in_hierarchy());
    for (glm::vec3 q : l->positions) {
      EXPECT_NEAR(flat(q, st.transform.position()), kReach.at(kind), 1e-3f);
      EXPECT_NEAR(q.y, Reach::kLift, 1e-4f) << "on the ground, above the floor";
    }
    for (GameObject* c : st.children()) {
      if (c->name == "UseArea") {
        EXPECT_NEAR(c->transform.local_scale().x, 2 * kReach.at(kind), 1e-4f) << "the level's disc is the reach too";
      }
    }
  }
  for (const char* k :
       {"Mine", "Mine_X", "Fact", "Pallet", "Model", "Next", "Printer_X", "Kran", "Point", "ItemPlace", "Worker"})
    EXPECT_GT(kinds[k], 0) << k << " has a ring";
}

TEST(Reach, TheRingGreysWhileTheHeroStandsInItAndNothingCanStart) {
  Level p;
  ASSERT_TRUE(p.ok) << p.log();
  p.frames(20);
  GameObject& factory = *p.find("LEVEL/Room 1/Factory");
  GameObject& mine = *p.find("LEVEL/Room 1/Mine 1");
  Reach& fact_ring = *factory.find<Reach>();
  Reach& mine_ring = *mine.find<Reach>();
  const glm::vec4 factory_colour = p.line(factory)->color;

  // Nothing on his back: the factory has nothing to take.
  ASSERT_TRUE(p.walk(factory.transform.position() + glm::vec3(-1.6f, 0, 0)));
  p.frames(30);
  EXPECT_TRUE(fact_ring._b_grey);
  EXPECT_NE(p.line(factory)->color, factory_colour);

  // At the mine with room on his back the use runs, and the ring keeps its colour until the
  // back is full; then it greys and the bubble says why.
  ASSERT_TRUE(p.walk(p.edge(mine, p.hero_pos())));
  EXPECT_FALSE(fact_ring._b_grey) << "left behind, the factory's ring is itself again";
  bool grey_while_room = false;
  for (int i = 0; i < 60 * 8 && static_cast<int>(p.hero()._stack_S.size()) < p.hero()._stack_max; ++i) {
    p.frames(1);
    grey_while_room = grey_while_room || mine_ring._b_grey;
  }
  ASSERT_EQ(static_cast<int>(p.hero()._stack_S.size()), p.hero()._stack_max);
  EXPECT_FALSE(grey_while_room) << "a running use keeps the ring lit";
  p.frames(60);
  EXPECT_TRUE(mine_ring._b_grey);
  EXPECT_EQ(p.hero()._Sms->_text_L.front()->text, "FULL");
}

TEST(Reach, WalkingStraightAtEachPrinterToItsRingStartsIt) {
  Level p("20 key N\n");
  ASSERT_TRUE(p.ok) << p.log();
  p.frames(40);
  ASSERT_EQ(GAME::_->i_Room, 2);
  for (const char* name : {"Printer 1", "Printer 2"}) {
    SCOPED_TRACE(name);
    GameObject& printer = *p.find(std::string("LEVEL/Room 2/") + name);
    glm::vec3 c = printer.transform.position();
    // From the open floor in front of it (the machine stands behind its origin).
    ASSERT_TRUE(p.walk(c + glm::vec3(0, 0, -3)));
    ASSERT_TRUE(p.walk(p.edge(printer, c + glm::vec3(0, 0, -3))));
    p.frames(10);
    EXPECT_GT(printer.find<Printer_X>()->_corr_Go, 0) << "switched on from the edge of its ring";
  }
}

TEST(Reach, TheFirstRoomPlayedFromTheRingsAsDrawnIsFinished) {
  Level p;
  ASSERT_TRUE(p.ok) << p.log();
  p.frames(20);
  GameObject& room = *p.find("LEVEL/Room 1");
  GameObject& factory = *p.find("LEVEL/Room 1/Factory");
  GameObject& model = *p.find("LEVEL/Room 1/Model");
  Fact& fact = *factory.find<Fact>();
  auto carried = [&](bool details) {
    int n = 0;
    for (auto& s : p.hero()._stack_S)
      if (s && (details ? s->object().find<Stack_Detail>() != nullptr : s->object().find<Stack_Trash>() != nullptr))
        ++n;
    return n;
  };
  auto mines = [&] {
    std::vector<GameObject*> out;
    for (GameObject* c : room.children())
      if ((c->name.rfind("Mine", 0) == 0 || c->name.rfind("Rock", 0) == 0) && c->find<Reach>() &&
          !c->find<Reach>()->_b_grey)
        out.push_back(c);
    return out;
  };
  // The open sides a player walks in from: west of the factory, south of the model.
  glm::vec3 factory_side = factory.transform.position() + glm::vec3(-3, 0, 0);
  glm::vec3 model_side = model.transform.position() + glm::vec3(0, 0, -3);
  glm::vec3 pile = factory.transform.transform_point({-0.15f, 0, 4.95f});

  bool closed = false;
  std::vector<std::string> ids_seen;
  for (int round = 0; round < 200 && !closed; ++round) {
    Unit& u = p.hero();
    bool full = static_cast<int>(u._stack_S.size()) >= u._stack_max;
    int queued = static_cast<int>(fact._stack_Detail_S.size());
    int trash = carried(false), details = carried(true);
    bool pile_ready = !fact._pallet_S.empty();
    if (details > 0 && (full || !pile_ready)) {
      p.walk(model_side);
      p.walk(p.edge(model, model_side));
      p.frames(60);
    } else if (pile_ready && !full) {
      p.walk(pile);
      p.frames(20);
    } else if (trash > 0 && queued > 0 && (full || mines().empty() || trash >= queued)) {
      p.walk(factory_side);
      p.walk(p.edge(factory, factory_side));
      p.frames(60);
    } else if (!mines().empty() && !full) {
      std::vector<GameObject*> found = mines();
      Ref<GameObject> m = *std::min_element(found.begin(), found.end(), [&](GameObject* a, GameObject* b) {
        return flat(a->transform.position(), p.hero_pos()) < flat(b->transform.position(), p.hero_pos());
      });
      p.walk(p.edge(*m, p.hero_pos()));
      for (int i = 0; i < 60 * 6 && m && static_cast<int>(u._stack_S.size()) < u._stack_max; ++i) {
        p.frames(1);
        if (m && m->find<Reach>()->_b_grey) break;
      }
    } else {
      p.frames(60);  // waiting for the factory or the drones
    }
    closed = GAME::_->_b_Next() || GAME::_->i_Room > 1;
  }
  EXPECT_TRUE(closed) << "placed " << p.find("LEVEL/Construction/Group 1")->child_count() << "\n" << p.log();
  // ARCADE_RECORD=FILE keeps this play as the input script the next test replays; write it
  // again when the first room changes.
  if (const char* out = std::getenv("ARCADE_RECORD"); out && closed)
    test::write_file(out,
                     "# The first room played from its rings as drawn (Reach test, ARCADE_RECORD)\n"
                     "5 tap Canvas/#0\n12 down 360 1000\n" +
                         p.recorded);
}

// The same play from outside: the recorded script, replayed by the program, finishes room 1.
TEST(Reach, TheFirstRoomReplayedAsAnInputScriptIsFinished) {
  std::string dir = test::temp_dir("first-room");
  std::string script = std::string(ARCADE_FIXTURES) + "/flow/first_room.input";
  std::string text = test::read_file(script);
  ASSERT_FALSE(text.empty()) << script;
  long last = std::stol(text.substr(text.rfind('\n', text.size() - 2) + 1));
  test::Exit r = test::run_game("--headless --quiet --data " + dir + "/data --frames " + std::to_string(last + 300) +
                                " --input " + script + " --events " + dir + "/ev.jsonl");
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_NE(test::read_file(dir + "/ev.jsonl").find("\"L0c1:0\""), std::string::npos)
      << test::read_file(dir + "/ev.jsonl");
  std::filesystem::remove_all(dir);
}
