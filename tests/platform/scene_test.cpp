// Scene and template files: instances with overrides, the errors a level designer gets for
// a broken file, and loading and unloading levels by build index.
#include <gtest/gtest.h>

#include "platform/scene/Dump.h"
#include "platform/scene/Fields.h"
#include "support/Harness.h"

using namespace eng;

namespace {

// A scene file reaches this type under the name "Linker", which is also the name that error
// messages and the world dump use. The C++ name appears only in typed lookups such as
// find<Probe>().
struct Probe : Behaviour {
  int _n_count = 0;
  float _n_speed = 0;
  Ref<GameObject> _trn_Target;
  // glm's constructor takes w first, so this is the identity rotation.
  glm::quat _q_Turn{1, 0, 0, 0};
  std::string tag;
};

// Registered as "Recorder". The template's child object is also called "Lid", so find<Lid>() looks
// up this component while the path "Big/Lid" names an object.
struct Lid : Behaviour {
  std::string tag;
};

// Handed to the harness as a callback. The strings given here are the exact keys a scene must use;
// any other key inside a component, such as "_n_bogus", is refused as an unknown field.
void register_test_types(Registry& reg) {
  reg.add<Probe>("Linker")
      .field("_n_count", &Probe::_n_count)
      .field("_n_speed", &Probe::_n_speed)
      .field("_trn_Target", &Probe::_trn_Target)
      .field("_q_Turn", &Probe::_q_Turn);
  reg.add<Lid>("Recorder").field("tag", &Lid::tag);
}

const std::string kAssets = std::string(ARCADE_FIXTURES) + "/assets";

}  // namespace

TEST(Scenes, TemplateInstancesTakeOverrides) {
  // The scene sets only _n_speed on the crate's Linker, so the other values checked below must
  // come from the template. The override is keyed by the child's name, while "children" adds a new
  // object beside the template's own.
  test::Harness h(R"({"objects": [
      {"template": "Crate", "name": "Big", "position": [5, 0, 0],
       "components": [{"type": "Linker", "_n_speed": 2.5}],
       "overrides": {"Lid": {"active": false, "components": [{"type": "Recorder", "tag": "open"}]}},
       "children": [{"name": "Extra"}]},
      {"name": "User", "components": [{"type": "Linker", "_trn_Target": "Big/Lid"}]}]})",
                  register_test_types, {"--assets", kAssets});
  ASSERT_TRUE(h.ok) << h.log();
  GameObject* big = h.find("Big");
  ASSERT_NE(big, nullptr);
  auto* p = big->find<Probe>();
  EXPECT_EQ(big->layer(), 3);
  EXPECT_EQ(p->_n_count, 1) << "template value kept";
  EXPECT_EQ(p->_n_speed, 2.5f) << "instance value applied";
  EXPECT_EQ(p->_trn_Target.get(), big->child(0)) << "the template's inner reference points into this instance";
  EXPECT_FALSE(big->child(0)->active_self());
  EXPECT_EQ(big->child(0)->find<Lid>()->tag, "open");
  // Added children come after the template's, so Lid keeps index 0 and Extra gets index 1.
  EXPECT_EQ(big->child(1)->name, "Extra");
  EXPECT_EQ(h.find("User")->find<Probe>()->_trn_Target.get(), big->child(0));
  // "#0" picks a child by index instead of by name. The x of 5 comes from the instance's position,
  // so the child's position includes its parent's placement.
  EXPECT_EQ(h.find("Big/#0")->transform.position(), glm::vec3(5, 1, 0));

  json d = dump_world(h.w());
  // Without this flag the test would pass even if the dump held no User object, because the check
  // inside the loop would never run.
  bool seen = false;
  for (auto& o : d["objects"])
    if (o["path"] == "User") {
      EXPECT_EQ(o["components"]["Linker"]["_trn_Target"], "Big/Lid");
      seen = true;
    }
  EXPECT_TRUE(seen);
}

TEST(Scenes, BrokenFilesAreRefusedWithFileObjectAndField) {
  struct Case {
    const char* scene;
    // Each of these must occur somewhere in the log; their order is not checked.
    std::vector<std::string> expect;
  } cases[] = {
      {R"({"objects": [{"name": "A",)", {"scene.json", "parse error", "line 1"}},
      {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
       {"scene.json", "A", "unknown component type 'Nope'"}},
      {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Linker", "_n_bogus": 1}]}]}]})",
       {"A/B", "Linker._n_bogus", "unknown field"}},
      {R"({"objects": [{"name": "A", "components": [{"type": "Linker", "_n_count": 1.5}]}]})",
       {"A", "Linker._n_count", "expected a whole number"}},
      {R"({"objects": [{"name": "A", "components": [{"type": "Linker", "_trn_Target": "A/Missing"}]}]})",
       {"A", "Linker._trn_Target", "names no object"}},
      {R"({"objects": [{"template": "NoSuch"}]})", {"NoSuch", "cannot be read"}},
      {R"({"objects": [{"template": "../secrets"}]})", {"not a plain file name"}},
      {R"({"objects": [{"template": "Loop"}]})", {"contains itself"}},
      {R"({"objects": [{"template": "Broken"}]})", {"Broken.json", "Linker._n_count", "expected a whole number"}},
      {R"({"objects": [{"name": "A", "layer": 40}]})", {"A", "layer"}},
      {R"({"objects": [{"name": "A", "colour": 1}]})", {"A", "unknown key 'colour'"}},
      {R"({"objects": [{"name": "A", "position": [1, "x", 3]}]})", {"A", "position", "expected 3 numbers"}},
  };
  for (auto& c : cases) {
    test::Harness h(c.scene, register_test_types, {"--assets", kAssets});
    EXPECT_FALSE(h.ok) << c.scene;
    std::string log = h.log();
    for (auto& e : c.expect)
      EXPECT_NE(log.find(e), std::string::npos) << c.scene << "\nlog: " << log << "\nmissing: " << e;
    // Several cases have a well-formed object A before the fault, yet the world must end up with
    // no objects at all.
    EXPECT_EQ(h.w().all_objects().size(), 0u) << "nothing half-read is kept: " << c.scene;
  }
}

TEST(Scenes, LevelsSwapWithinOneFrameAndNewObjectsJoinTheLevel) {
  test::Harness h(kAssets + "/scenes/start.json", register_test_types, {"--assets", kAssets});
  ASSERT_TRUE(h.ok);
  World& w = h.w();
  // Load and unload requests use positions in this list: 2 is a.json and 3 is b.json.
  w.build_list = {"scenes/start.json", "", "scenes/a.json", "scenes/b.json"};
  w.assets_dir = kAssets;
  w.request_load(2);
  h.frames(1);
  ASSERT_NE(w.scene_by_index(2), nullptr);
  GameObject* loose = w.create("Loose");
  EXPECT_EQ(loose->scene(), w.scene_by_index(2));
  // Detaching makes x a root, so its path shortens from "LevelA/x" to "x", but it still belongs to
  // level 2 and must go when that level is unloaded.
  w.find_path("LevelA/x")->set_parent(nullptr);
  EXPECT_EQ(w.find_path("x")->scene(), w.scene_by_index(2));

  // Both requests are made before the frame runs, so a single frame has to complete the unload and
  // the load.
  w.request_unload(2);
  w.request_load(3);
  h.frames(1);
  EXPECT_EQ(w.scene_by_index(2), nullptr);
  EXPECT_NE(w.scene_by_index(3), nullptr);
  EXPECT_EQ(w.find_path("Loose"), nullptr) << "it went with its level";
  EXPECT_EQ(w.find_path("x"), nullptr);
  EXPECT_NE(w.find_path("Boot"), nullptr);
  // The start scene and level 3 remain.
  EXPECT_EQ(w.scenes().size(), 2u);
}

TEST(Scenes, RotationFieldsReadAndWriteAsEulerDegrees) {
  test::Harness h(R"({"objects": [{"name": "A", "components": [{"type": "Linker", "_q_Turn": [0, 90, 0]}]}]})",
                  register_test_types, {"--assets", kAssets});
  ASSERT_TRUE(h.ok) << h.log();
  auto* p = h.find("A")->find<Probe>();
  // A turn of 90 degrees about y carries +z onto +x, so f should be close to (1, 0, 0). This
  // checks the direction of the turn as well as its size.
  glm::vec3 f = p->_q_Turn * glm::vec3(0, 0, 1);
  EXPECT_NEAR(f.x, 1, 1e-5);
  json d = dump_world(h.w());
  // Element 1 is the y angle, back in degrees after passing through the quaternion, hence the
  // looser tolerance.
  EXPECT_NEAR(d["objects"][0]["components"]["Linker"]["_q_Turn"][1].get<float>(), 90, 1e-3);
}

// A level reloads every round and its assets are read only the first time; a file that changes
// on disk between loads is read again, so a damaged one still stops the load naming it, and a
// mended one loads.
TEST(Scenes, AnAssetChangedBetweenLoadsIsReadAgain) {
  namespace fs = std::filesystem;
  struct Case {
    const char* folder;
    const char* file;
    const char* component;
    const char* field;
  } cases[] = {
      {"sounds", "pop.wav", R"({"type": "AudioSource", "clip": "pop", "play_on_awake": false})", "AudioSource.clip"},
      {"meshes", "paint_car.gltf", R"({"type": "MeshRenderer", "mesh": "paint_car.gltf"})", "MeshRenderer.mesh"},
      {"textures", "knob.png", R"({"type": "MeshRenderer", "mesh": "box", "materials": [{"texture": "knob.png"}]})",
       "MeshRenderer.materials[0].texture"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string dir = test::temp_dir("asset-change");
    // The test overwrites an asset, so it works on a private copy of the whole folder.
    fs::copy(std::string(ARCADE_ASSETS), dir + "/assets", fs::copy_options::recursive);
    std::string asset = dir + "/assets/" + c.folder + "/" + c.file;
    std::string good = test::read_file(asset);
    std::string level = dir + "/level.json";
    test::write_file(level, std::string(R"({"objects": [{"name": "Thing", "components": [)") + c.component + "]}]}");
    // The cases use AudioSource and MeshRenderer, which register_test_types does not add, so the
    // game's own registration is used.
    test::Harness h(R"({"objects": []})", &game::register_types, {"--assets", dir + "/assets"});
    ASSERT_TRUE(h.ok) << h.log();
    World& w = h.w();
    // Loads the level and unloads it at once, so each call starts without the previous copy.
    // Returns an empty string on success or the SceneError text on failure; another exception type
    // would escape and fail the test.
    auto load = [&]() -> std::string {
      try {
        w.unload(w.load_scene_file(level));
        return "";
      } catch (const SceneError& e) {
        return e.what();
      }
    };
    EXPECT_EQ(load(), "");
    EXPECT_EQ(load(), "") << "read once, and loaded again";
    test::write_file(asset, "damaged on disk after the first loads");
    std::string error = load();
    // The message must lead from level file to object to field, for example "level.json: Thing:
    // AudioSource.clip", and the next check wants the asset's full path too.
    EXPECT_NE(error.find(std::string("level.json: Thing: ") + c.field), std::string::npos) << error;
    EXPECT_NE(error.find(asset), std::string::npos) << error;
    test::write_file(asset, good);
    // The original bytes are back, so neither the damaged content nor the earlier failure may be
    // remembered.
    EXPECT_EQ(load(), "") << "mended";
    fs::remove_all(dir);
  }
}
