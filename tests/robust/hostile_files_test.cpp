// Files made to break the loader, each given to the real program both ways a designer runs it
// (`--check-scenes --scene F` and `--headless --scene F --frames 3`): every one is refused with
// one message naming the file, the object path and the field (or the line), and exit code 2,
// never a crash or a run that goes on. Fixtures are written per row; big ones are made here.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "support/Harness.h"

namespace fs = std::filesystem;

namespace {

// The values are bits, with kBoth being kCheck and kPlay together, so a row's modes can be tested
// with &. A new mode would need the next free bit, 4.
enum Mode { kCheck = 1, kPlay = 2, kBoth = 3 };

// Rows are filled by position in the table below, so the order of the fields matters. A new field
// in the middle would shift the values of every row.
struct Row {
  const char* what;
  std::vector<std::pair<std::string, std::string>> files;  // relative to the row's folder
  std::string scene;                                       // relative, or an absolute path
  // Added to the end of the command line. The word DIR in it stands for the row's folder, whose
  // name is not known until the test runs.
  std::string args;
  int modes;
  // In the table, 2 goes with input that is refused and 1 with an output file that cannot be
  // written.
  int code;
  std::vector<std::string> expect;  // all in one line of the output
};

// The text is pasted between the brackets unchecked, so callers can pass numbers and nesting that
// a JSON library might refuse to write. An empty string gives a scene with no objects, used where
// the fault lies in another file or option.
std::string scene_of(const std::string& objects) { return "{\"objects\": [" + objects + "]}"; }

// Each level adds an object and an array, so 300 levels make about 600 levels of JSON. That stays
// under the general limit of 1024 and reaches the limit of 256 on children, while 10,000 levels
// hit the general limit first. The two rows therefore test different messages.
std::string nested_children(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += "{\"name\": \"A\", \"children\": [";
  s += "{\"name\": \"Leaf\"}";
  for (int i = 0; i < depth; ++i) s += "]}";
  return scene_of(s);
}

// A depth of 2 gives [[]]. The depth of 100 is past the 64 allowed in a field but under the 1024
// for the whole file, and 100,000 is past both.
std::string nested_position(int depth) {
  return scene_of("{\"name\": \"Rock\", \"position\": " + std::string(depth, '[') + std::string(depth, ']') + "}");
}

// The first 0 is written before the loop, which starts at 1, so n numbers come out in total. Each
// takes about two bytes, hence the reserve: 5,000,000 numbers make about 10 MB, well under the 64
// MB file limit, so the row reaches the check on the number of values.
std::string long_position(long n) {
  std::string s = "{\"name\": \"Rock\", \"position\": [0";
  s.reserve(static_cast<std::size_t>(n) * 2 + 64);
  for (long i = 1; i < n; ++i) s += ",0";
  return scene_of(s + "]}");
}

// One triangle: three positions (accessor 0, view 0) and three 16-bit indices (accessor 1,
// view 1) in a buffer held inside the file. Each variant breaks one index or count.
std::string gltf(const std::string& pos_accessor = "0", const std::string& view0 = "0",
                 const std::string& buffer0 = "0", const std::string& index_count = "3", bool index_past_end = false) {
  // The flag swaps only the data, leaving counts and views valid. The row that sets it expects
  // index 2 to be 7, where three vertices allow 0 to 2, so the fault can be found only by reading
  // the indices.
  const char* data = index_past_end ? "AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAABAAcA"
                                    : "AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAABAAIA";
  // The parameters are text, so a count such as 1000000000000 goes into the file exactly as given.
  // The sizes must agree for the defaults to be valid: three positions of three 4-byte floats take
  // 36 bytes, three 16-bit indices take 6, and the buffer holds 42.
  return R"({"asset": {"version": "2.0"},
  "buffers": [{"byteLength": 42, "uri": "data:application/octet-stream;base64,)" +
         std::string(data) + R"("}],
  "bufferViews": [{"buffer": )" +
         buffer0 + R"(, "byteOffset": 0, "byteLength": 36},
                  {"buffer": 0, "byteOffset": 36, "byteLength": 6}],
  "accessors": [{"bufferView": )" +
         view0 + R"(, "componentType": 5126, "count": 3, "type": "VEC3"},
                {"bufferView": 1, "componentType": 5123, "count": )" +
         index_count + R"(, "type": "SCALAR"}],
  "meshes": [{"primitives": [{"attributes": {"POSITION": )" +
         pos_accessor + R"(}, "indices": 1}]}],
  "nodes": [{"mesh": 0}], "scenes": [{"nodes": [0]}], "scene": 0})";
}

// The glTF rows share this scene and supply their own assets/meshes/bad.gltf, so the expected
// message starts at the object and field that name the mesh and then goes on to the fault inside
// it.
const std::string kCar = scene_of(R"({"name": "Car", "components": [{"type": "MeshRenderer", "mesh": "bad.gltf"}]})");
// Used by rows that supply assets/templates/A.json, so the fault sits in a template and not in the
// scene that asks for it.
const std::string kTop = scene_of(R"({"name": "Top", "children": [{"template": "A"}]})");

struct Outcome {
  int code;
  std::string out;
};

// Runs the real program through the shell and returns its exit code and everything it printed.
// Assets and saved data are pointed into the row's folder, so rows share neither.
Outcome run(const std::string& dir, const std::string& mode_args, const Row& row) {
  // An absolute path such as /dev/zero is used as it stands, and other names are taken from the
  // row's folder.
  std::string scene = row.scene.empty() || row.scene[0] == '/' ? row.scene : dir + "/" + row.scene;
  // The shell sends both output streams to one file, so a message is found whichever stream it was
  // written to.
  std::string cmd = std::string(ARCADE_GAME) + " " + mode_args + " --assets " + dir + "/assets --data " + dir +
                    "/data" + (scene.empty() ? "" : " --scene " + scene) + " " + row.args + " >" + dir +
                    "/out.txt 2>&1";
  int status = std::system(cmd.c_str());
  // A death by signal shows up as -1 here, or as a code above 128 if the shell reports it. No row
  // expects either, so a crash fails the test.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, test::read_file(dir + "/out.txt")};
}

}  // namespace

TEST(HostileFiles, EachIsRefusedWithOneClearMessage) {
  // Put between "1 key" and "A", these 1,048,576 spaces make a line of 1,048,582 bytes, just past
  // the limit. It is the second line of the input, which is why the message must say in.txt:2.
  const std::string lines1m(std::size_t{1} << 20, ' ');
  // Several numbers are chosen to sit just past one type while fitting another. 1e39 fits a double
  // but not a float, whose largest value is about 3.4e38. The layer 4294967297 is 2^32 + 1 and
  // would become 1, a valid layer, if cut to 32 bits, so it must be refused before it is narrowed.
  // The index 18446744073709551615 is the largest unsigned 64-bit value and does not fit a signed
  // one.
  const std::vector<Row> rows = {
      // Numbers out of their field's range.
      {"number past a double",
       {{"s.json", scene_of(R"({"name": "Rock", "position": [1e999, 0, 0]})")}},
       "s.json",
       "",
       kBoth,
       2,
       {"s.json: line 1", "Rock/position", "1e999 is out of range"}},
      {"number past a double in a template",
       {{"s.json", kTop}, {"assets/templates/A.json", R"({"name": "A", "scale": -1e400})"}},
       "s.json",
       "",
       kBoth,
       2,
       {"A.json: line 1", "scale", "-1e400 is out of range"}},
      {"position past a float",
       {{"s.json", scene_of(R"({"name": "Rock", "position": [0, 1e39, 0]})")}},
       "s.json",
       "",
       kBoth,
       2,
       {"s.json: Rock: position: [1]: ", "out of range"}},
      {"layer that wraps",
       {{"s.json", scene_of(R"({"name": "Rock", "layer": 4294967297})")}},
       "s.json",
       "",
       kBoth,
       2,
       {"s.json: Rock: layer: expected a whole number 0 to 31, got 4294967297"}},
      {"index past its type",
       {{"s.json", scene_of(R"({"name": "Rock", "children": [{"name": "Kid", "index": 18446744073709551615}]})")}},
       "s.json",
       "",
       kBoth,
       2,
       {"s.json: Rock/Kid: index: 18446744073709551615 is out of range"}},
      {"whole number field past an int",
       {{"s.json",
         scene_of(
             R"({"name": "Car", "components": [{"type": "MeshRenderer", "materials": [{"queue": 99999999999}]}]})")}},
       "s.json",
       "",
       kBoth,
       2,
       {"s.json: Car: MeshRenderer.materials: ", "queue", "out of range"}},

      // Templates that contain themselves.
      {"template that includes itself",
       {{"s.json", kTop}, {"assets/templates/A.json", R"({"name": "A", "children": [{"template": "A"}]})"}},
       "s.json",
       "",
       kBoth,
       2,
       {"s.json: Top/A: template 'A'", "contains itself: A > A"}},
      {"two templates in a cycle",
       {{"s.json", kTop},
        {"assets/templates/A.json", R"({"name": "A", "children": [{"template": "B"}]})"},
        {"assets/templates/B.json", R"({"name": "B", "children": [{"template": "A"}]})"}},
       "s.json",
       "",
       kBoth,
       2,
       {"s.json: Top/A: template 'A'", "contains itself: A > B > A"}},

      // glTF indexes and counts checked before anything is read.
      {"glTF POSITION accessor",
       {{"s.json", kCar}, {"assets/meshes/bad.gltf", gltf("7")}},
       "s.json",
       "",
       kBoth,
       2,
       {"s.json: Car: MeshRenderer.mesh: ", "bad.gltf", "POSITION: accessor 7 does not exist"}},
      {"glTF bufferView",
       {{"s.json", kCar}, {"assets/meshes/bad.gltf", gltf("0", "9")}},
       "s.json",
       "",
       kBoth,
       2,
       {"s.json: Car: MeshRenderer.mesh: ", "bad.gltf", "bufferView 9 does not exist"}},
      {"glTF buffer",
       {{"s.json", kCar}, {"assets/meshes/bad.gltf", gltf("0", "0", "4")}},
       "s.json",
       "",
       kBoth,
       2,
       {"s.json: Car: MeshRenderer.mesh: ", "bad.gltf", "buffer 4 does not exist"}},
      {"glTF index count",
       {{"s.json", kCar}, {"assets/meshes/bad.gltf", gltf("0", "0", "0", "1000000000000")}},
       "s.json",
       "",
       kBoth,
       2,
       {"s.json: Car: MeshRenderer.mesh: ", "bad.gltf", "1000000000000 elements"}},
      {"glTF index past the vertices",
       {{"s.json", kCar}, {"assets/meshes/bad.gltf", gltf("0", "0", "0", "3", true)}},
       "s.json",
       "",
       kBoth,
       2,
       {"s.json: Car: MeshRenderer.mesh: ", "bad.gltf", "index 2 is 7, past the 3 vertices"}},

      // Nesting.
      {"children 300 deep",
       {{"s.json", nested_children(300)}},
       "s.json",
       "",
       kBoth,
       2,
       {"s.json: A/A/A/…/A/A/A/A: children: nested more than 256 levels deep"}},
      {"children 10,000 deep",
       {{"s.json", nested_children(10'000)}},
       "s.json",
       "",
       kBoth,
       2,
       {"s.json: objects/A/children/A/…", "nested more than 1024 levels deep"}},
      {"a field 100 deep",
       {{"s.json", nested_position(100)}},
       "s.json",
       "",
       kBoth,
       2,
       {"s.json: Rock: position: nested more than 64 levels deep"}},
      {"an array 100,000 deep",
       {{"s.json", nested_position(100'000)}},
       "s.json",
       "",
       kBoth,
       2,
       {"s.json: objects/Rock/position/", "nested more than 1024 levels deep"}},

      // Asset names stay inside the assets folder.
      {"mesh name with ..",
       {{"s.json",
         scene_of(R"({"name": "Car", "components": [{"type": "MeshRenderer", "mesh": "../../../../tmp/x.gltf"}]})")}},
       "s.json",
       "",
       kBoth,
       2,
       {"s.json: Car: MeshRenderer.mesh: names \"../../../../tmp/x.gltf\"", "steps out"}},
      {"texture name that is absolute",
       {{"s.json",
         scene_of(
             R"({"name": "Car", "components": [{"type": "MeshRenderer", "materials": [{"texture": "/etc/passwd"}]}]})")}},
       "s.json",
       "",
       kBoth,
       2,
       {"s.json: Car: MeshRenderer.materials[0].texture: ", "absolute"}},
      {"clip name with ..",
       {{"s.json", scene_of(R"({"name": "Box", "components": [{"type": "AudioSource", "clip": "../../x"}]})")}},
       "s.json",
       "",
       kBoth,
       2,
       {"s.json: Box: AudioSource.clip: names \"../../x.wav\"", "steps out"}},
      {"animation clip with a number past a double",
       {{"s.json", scene_of(R"({"name": "Fan", "components": [{"type": "Animator", "controller": "Spin"}]})")},
        {"assets/anim/Spin.json",
         R"({"layers": [{"name": "Base", "default": "Go", "states": [{"name": "Go", "clip": "go"}]}]})"},
        {"assets/anim/clips/go.json", R"({"length": 1e999})"}},
       "s.json",
       "",
       kBoth,
       2,
       {"s.json: Fan: Animator.controller: ", "go.json: line 1", "1e999 is out of range"}},

      // Reads with a limit.
      {"/dev/zero as the scene", {}, "/dev/zero", "", kBoth, 2, {"/dev/zero: larger than 64 MB"}},
      {"a scene past 64 MB", {{"big.json", ""}}, "big.json", "", kBoth, 2, {"big.json: larger than 64 MB"}},
      {"/dev/zero as the input",
       {{"s.json", scene_of("")}},
       "s.json",
       "--input /dev/zero",
       kPlay,
       2,
       {"/dev/zero: larger than 4 MB"}},
      {"an input line past 1 MB",
       {{"s.json", scene_of("")}, {"in.txt", "0 up\n1 key" + lines1m + "A\n"}},
       "s.json",
       "--input DIR/in.txt",
       kPlay,
       2,
       {"in.txt:2: the line is longer than 1 MB"}},

      // Messages: short, escaped, and every output file accounted for.
      {"a position of 5M numbers",
       {{"s.json", long_position(5'000'000)}},
       "s.json",
       "",
       kBoth,
       2,
       {"s.json: Rock: position: expected 3 numbers, got [0,0,0,"}},
      {"an input line with escape sequences",
       {{"s.json", scene_of("")}, {"in.txt", "0 \x1b[2J\x1b[H 1 2\n"}},
       "s.json",
       "--input DIR/in.txt",
       kPlay,
       2,
       {"in.txt:1: unknown event \"\\x1b[2J\\x1b[H\""}},
      {"a NUL in a template name",
       {{"s.json", scene_of(R"({"name": "X", "children": [{"template": "A\u0000B"}]})")}},
       "s.json",
       "",
       kBoth,
       2,
       {"s.json: X/A\\x00B: template 'A\\x00B': template name 'A\\x00B' is not a plain file name"}},
      {"--events to a full disk",
       {{"s.json", scene_of(R"({"name": "G", "components": [{"type": "ALL"}]})")}},
       "s.json",
       "--frames 5 --events /dev/full",
       kPlay,
       1,
       {"output: cannot write /dev/full"}},
      {"--stats to a full disk",
       {{"s.json", scene_of("")}},
       "s.json",
       "--stats /dev/full",
       kPlay,
       1,
       {"output: cannot write /dev/full"}},
      {"--dump to a full disk",
       {{"s.json", scene_of("")}},
       "s.json",
       "--dump /dev/full",
       kPlay,
       1,
       {"output: cannot write /dev/full"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::string dir = test::temp_dir("hostile");
    // The folders are made before any file is written, because opening a file for writing does not
    // create its parent folders.
    for (const char* sub : {"/assets/templates", "/assets/meshes", "/assets/anim/clips", "/data"})
      fs::create_directories(dir + sub);
    for (auto& [name, text] : row.files) {
      // The row gives this file an empty text, and the name alone selects the branch that builds
      // it.
      if (name == "big.json") {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the next one changes the file's size.
        std::ofstream(dir + "/" + name) << scene_of("");
        // One byte over the limit: 64 x 1,048,576 + 1 = 67,108,865. The added part reads as zeros,
        // so no large text has to be built in memory.
        fs::resize_file(dir + "/" + name, (std::uintmax_t{64} << 20) + 1);
      } else {
        test::write_file(dir + "/" + name, text);
      }
    }
    // The table is const, so DIR is replaced in a copy. The loop ends when none is left, which
    // requires that the folder's own path does not contain DIR.
    Row here = row;
    for (std::size_t at; (at = here.args.find("DIR")) != std::string::npos;) here.args.replace(at, 3, dir);
    for (int mode : {kCheck, kPlay}) {
      // A row with kBoth (3) passes for both 1 and 2, while a kPlay row (2) gives 0 against kCheck
      // and is skipped.
      if (!(row.modes & mode)) continue;
      SCOPED_TRACE(mode == kCheck ? "--check-scenes" : "--headless");
      // Both modes run in the same folder, and the second run overwrites out.txt, so the output
      // has to be read before the next run starts.
      Outcome r = run(dir, mode == kCheck ? "--check-scenes" : "--headless --frames 3", here);
      EXPECT_EQ(r.code, row.code) << r.out.substr(0, 2000);
      // In a build with sanitizers, a report can be printed while the exit code still matches, so
      // the text is searched as well. "runtime error" is the wording of the undefined behaviour
      // sanitizer, which by default prints and carries on.
      EXPECT_EQ(r.out.find("Sanitizer"), std::string::npos) << r.out.substr(0, 4000);
      EXPECT_EQ(r.out.find("runtime error"), std::string::npos) << r.out.substr(0, 4000);
      // One row puts escape sequences in its input. The message must show them as the visible
      // characters \x1b, since the raw byte would make a terminal act on them.
      EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << "raw escape bytes reach the terminal";
      std::istringstream in(r.out);
      int found = 0;
      for (std::string line; std::getline(in, line);) {
        bool all = true;
        // Every part has to be in this same line. Parts spread over several lines do not count,
        // because file, object and fault would then not be tied together.
        for (auto& e : row.expect) all = all && line.find(e) != std::string::npos;
        if (all) {
          ++found;
          // Guards against quoting the bad value in full, which for the position of 5,000,000
          // numbers would be a line of about 10 MB. The size is in bytes, so the "…" in a
          // shortened path counts as three.
          EXPECT_LT(line.size(), 600u) << "a message quotes a short excerpt: " << line.substr(0, 1000);
        }
      }
      // At least one matching line is enough, so the program may print other lines around it or
      // repeat the message.
      EXPECT_GE(found, 1) << "no line holds every part of the message; the output:\n" << r.out.substr(0, 3000);
    }
    // Cleared after each row, so the big files do not pile up and the next row cannot pick up this
    // one's templates or meshes.
    fs::remove_all(dir);
  }
}
