/*
 * Pins down the text format of scripted input and how its events are played back.
 * parse_input_script turns lines of frame number, verb and arguments into the events of an
 * InputScript, load_input_script does the same for a file, and InputPlayer hands those events out
 * as the caller asks for successive frames. The parsing tests compare whole error messages, source
 * name and line included, so a change of wording breaks them. A refused script must leave the
 * caller's InputScript as it was.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/input/InputScript.h"

namespace eng {
namespace {

using Kind = InputEvent::Kind;

TEST(InputScript, ReadsEveryVerb) {
  // Mixes CRLF, tabs, indents, trailing blanks and a last line without a newline; none of these
  // may reach the parsed values, while the blank inside "Shop button" must.
  const char* text =
      "# shop flow\n"
      "\n"
      "0 down 10 20.5\r\n"
      "  0\tmove 11 -3e1\n"
      "2 up\n"
      "   # indented comment\n"
      "2 key Escape\n"
      "40 tap Canvas/#3/#0\n"
      "41 tap PROTO/Canvas/Shop button  \n"
      "41 key 3";
  InputScript s;
  // Starts non-empty so that the check after the parse shows success clears an old message.
  std::string error = "left over";
  ASSERT_TRUE(parse_input_script(text, "flow.txt", s, error)) << error;
  EXPECT_EQ(error, "");
  struct Want {
    Kind kind;
    long frame;
    float x, y;
    const char* text;
    int line;
  };
  const Want want[] = {
      {Kind::Down, 0, 10, 20.5f, "", 3},
      {Kind::Move, 0, 11, -30, "", 4},
      {Kind::Up, 2, 0, 0, "", 5},
      {Kind::Key, 2, 0, 0, "Escape", 7},
      {Kind::Tap, 40, 0, 0, "Canvas/#3/#0", 8},
      {Kind::Tap, 41, 0, 0, "PROTO/Canvas/Shop button", 9},
      {Kind::Key, 41, 0, 0, "3", 10},
  };
  ASSERT_EQ(s.events.size(), std::size(want));
  for (std::size_t i = 0; i < std::size(want); ++i) {
    const InputEvent& e = s.events[i];
    EXPECT_EQ(e.kind, want[i].kind) << i;
    EXPECT_EQ(e.frame, want[i].frame) << i;
    EXPECT_EQ(e.x, want[i].x) << i;
    EXPECT_EQ(e.y, want[i].y) << i;
    EXPECT_EQ(e.text, want[i].text) << i;
    EXPECT_EQ(e.line, want[i].line) << i;
  }

  // s still holds the seven events from above, so an empty list shows that a successful parse
  // replaces and does not append.
  ASSERT_TRUE(parse_input_script("# nothing yet\n\n", "empty.txt", s, error));
  EXPECT_TRUE(s.events.empty());
}

TEST(InputScript, RefusesMalformedLines) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Frames may repeat but not go back, and a # opens a comment only at the start of a line: after
  // the arguments of down it is extra text.
  const Case cases[] = {
      {"0 down 1 2\n5 jump\n", "s.txt:2: unknown event \"jump\" (expected down, move, up, key or tap)"},
      {"1 Down 1 2", "s.txt:1: unknown event \"Down\" (expected down, move, up, key or tap)"},
      {"# c\n\n3 down 10\n", "s.txt:3: down needs x and y"},
      {"1 move", "s.txt:1: move needs x and y"},
      {"1 move 1 2 3", "s.txt:1: move has extra text \"3\""},
      {"1 down 1 2 # press", "s.txt:1: down has extra text \"# press\""},
      {"1 down a 2", "s.txt:1: x \"a\" is not a number"},
      {"1 down 4 5px", "s.txt:1: y \"5px\" is not a number"},
      {"1 down 1 nan", "s.txt:1: y \"nan\" is not a finite number"},
      {"1 move inf 2", "s.txt:1: x \"inf\" is not a finite number"},
      {"1 down 1 1e99", "s.txt:1: y \"1e99\" does not fit a float"},
      {"1 up now", "s.txt:1: up has extra text \"now\""},
      {"2 key", "s.txt:1: key needs a key name"},
      {"2 key Left Shift", "s.txt:1: key has extra text \"Shift\""},
      {"0 up\n2 tap   \n", "s.txt:2: tap needs an object path"},
      {"7", "s.txt:1: missing event after frame 7"},
      {"-1 up", "s.txt:1: frame -1 is negative"},
      {"1.5 up", "s.txt:1: frame \"1.5\" is not a whole number"},
      {"up", "s.txt:1: frame \"up\" is not a whole number"},
      {"99999999999999999999 up", "s.txt:1: frame 99999999999999999999 is too large"},
      {"5 up\n# later\n4 up", "s.txt:3: frame 4 comes before frame 5 on line 1"},
  };
  for (const Case& k : cases) {
    InputScript s;
    // One blank event marks the old content; the count would change if a failing parse cleared or
    // appended.
    s.events.push_back({});
    std::string error;
    EXPECT_FALSE(parse_input_script(k.text, "s.txt", s, error)) << k.text;
    EXPECT_EQ(error, k.error) << k.text;
    EXPECT_EQ(s.events.size(), 1u) << "a refused script must leave the old one: " << k.text;
  }
}

TEST(InputScript, LoadsFiles) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("input_script_" + std::to_string(getpid()) + ".txt")).string();
  {
    // The inner scope closes the stream, and so flushes it, before the file is read back.
    std::ofstream f(path);
    f << "0 down 5 5\n3 hop\n";
  }
  InputScript s;
  std::string error;
  EXPECT_FALSE(load_input_script(path, s, error));
  EXPECT_EQ(error, path + ":2: unknown event \"hop\" (expected down, move, up, key or tap)");
  {
    std::ofstream f(path);
    f << "0 down 5 5\n3 up\n";
  }
  EXPECT_TRUE(load_input_script(path, s, error)) << error;
  EXPECT_EQ(s.events.size(), 2u);
  std::filesystem::remove(path);

  EXPECT_FALSE(load_input_script(path, s, error));
  EXPECT_EQ(error, path + ": cannot be read (No such file or directory)");
  EXPECT_EQ(s.events.size(), 2u);
}

TEST(InputPlayer, HandsOutEachFrameOnce) {
  InputScript s;
  std::string error;
  ASSERT_TRUE(parse_input_script("1 down 0 0\n1 move 1 1\n3 up\n6 key P\n", "p.txt", s, error)) << error;
  InputPlayer p(s);
  EXPECT_TRUE(p.events_for(0).empty());
  const auto f1 = p.events_for(1);
  ASSERT_EQ(f1.size(), 2u);
  EXPECT_EQ(f1[0].kind, Kind::Down);
  EXPECT_EQ(f1[1].kind, Kind::Move);
  // Asking again for frame 1 gives nothing, because events are used up as they are handed out.
  EXPECT_TRUE(p.events_for(1).empty());
  EXPECT_TRUE(p.events_for(2).empty());
  // Frames 3 to 6 skipped by a slow caller: nothing is lost.
  const auto late = p.events_for(7);
  ASSERT_EQ(late.size(), 2u);
  EXPECT_EQ(late[0].kind, Kind::Up);
  EXPECT_EQ(late[1].text, "P");
  EXPECT_TRUE(p.done());
  EXPECT_TRUE(p.events_for(8).empty());

  InputScript empty;
  EXPECT_TRUE(InputPlayer(empty).done());
}

}  // namespace
}  // namespace eng
