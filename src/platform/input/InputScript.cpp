/*
 * Reads a script into memory, cuts it into lines and turns each into an event that is later dealt
 * out by frame. load_input_script fetches the bytes and passes them to parse_input_script, which
 * gives each line to parse_line; that one peels tokens off the front of a view into the same text.
 * The helpers return false with a bare reason, and parse_input_script puts file and line in front
 * of it. It also checks that frames never go back, which InputPlayer relies on, since its cursor
 * only moves forward.
 */
#include "platform/input/InputScript.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace eng {

namespace {

constexpr std::size_t kMaxScriptBytes = std::size_t{4} << 20;
constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;

// '\r' counts as space, so a file with CRLF line ends parses like one with LF. '\n' is absent
// because lines are already split when this is used.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

// Takes the next whitespace-separated token off the front of `rest`; empty when none is left.
std::string_view take_token(std::string_view& rest) {
  // `rest` ends up trimmed at both ends, so callers can test rest.empty() to learn whether
  // anything is left: "12 tap Big Door" gives "12" and leaves "tap Big Door".
  rest = trim(rest);
  std::size_t n = 0;
  while (n < rest.size() && !is_space(rest[n])) ++n;
  std::string_view token = rest.substr(0, n);
  rest = trim(rest.substr(n));
  return token;
}

// A script's own text as a message quotes it: cut short, with control bytes escaped, so a
// crafted line cannot drive the terminal it is printed on.
std::string quoted(std::string_view s) {
  constexpr std::size_t kShown = 80;
  std::string out = "\"";
  // Read as unsigned, so bytes from 0x80 up do not look negative and UTF-8 text passes through
  // unescaped.
  for (unsigned char c : s.substr(0, kShown)) {
    if (c < 0x20 || c == 0x7F || c == '"' || c == '\\') {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + (s.size() > kShown ? "…\"" : "\"");
}

// The same without the quotes, for a token that reads as a number.
std::string bare(std::string_view s) {
  // The first and last characters are one-byte quotes even when the text was cut, so the ellipsis
  // survives.
  std::string q = quoted(s);
  return q.substr(1, q.size() - 2);
}

// The sign is tested first because from_chars would read "-5" into a long without complaint.
bool parse_frame(std::string_view token, long& frame, std::string& what) {
  if (!token.empty() && token.front() == '-') {
    what = "frame " + bare(token) + " is negative";
    return false;
  }
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), frame);
  if (ec == std::errc::result_out_of_range) {
    what = "frame " + bare(token) + " is too large";
    return false;
  }
  // from_chars stops at the first character it cannot use, so "12x" yields 12 with `end` on the
  // 'x'; comparing `end` with the token's end refuses it.
  if (ec != std::errc() || end != token.data() + token.size()) {
    what = "frame " + quoted(token) + " is not a whole number";
    return false;
  }
  return true;
}

bool parse_coord(std::string_view token, const char* axis, float& v, std::string& what) {
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
  if (ec == std::errc::result_out_of_range) {
    what = std::string(axis) + " " + quoted(token) + " does not fit a float";
    return false;
  }
  if (ec != std::errc() || end != token.data() + token.size()) {
    what = std::string(axis) + " " + quoted(token) + " is not a number";
    return false;
  }
  // from_chars reads "inf" and "nan" happily; a pointer cannot be there.
  if (!std::isfinite(v)) {
    what = std::string(axis) + " " + quoted(token) + " is not a finite number";
    return false;
  }
  return true;
}

// Parses one non-comment line into `e`; on failure `what` says why.
bool parse_line(std::string_view rest, InputEvent& e, std::string& what) {
  const std::string_view frame_token = take_token(rest);
  if (!parse_frame(frame_token, e.frame, what)) return false;

  const std::string_view verb = take_token(rest);
  if (verb.empty()) {
    what = "missing event after frame " + bare(frame_token);
    return false;
  }

  // Handled apart from the other verbs because it takes all that is left: "10 tap Menu/Item #2"
  // gives the path "Menu/Item #2", with no check for extra text.
  if (verb == "tap") {
    if (rest.empty()) {
      what = "tap needs an object path";
      return false;
    }
    e.kind = InputEvent::Kind::Tap;
    e.text = rest;
    return true;
  }

  if (verb == "down" || verb == "move") {
    e.kind = verb == "down" ? InputEvent::Kind::Down : InputEvent::Kind::Move;
    const std::string_view xs = take_token(rest);
    const std::string_view ys = take_token(rest);
    // Testing y alone is enough: when x is absent, nothing is left for y either.
    if (ys.empty()) {
      what = std::string(verb) + " needs x and y";
      return false;
    }
    if (!parse_coord(xs, "x", e.x, what) || !parse_coord(ys, "y", e.y, what)) return false;
  } else if (verb == "up") {
    e.kind = InputEvent::Kind::Up;
  } else if (verb == "key") {
    e.kind = InputEvent::Kind::Key;
    const std::string_view name = take_token(rest);
    if (name.empty()) {
      what = "key needs a key name";
      return false;
    }
    e.text = name;
  } else {
    what = "unknown event " + quoted(verb) + " (expected down, move, up, key or tap)";
    return false;
  }

  // A '#' starts a comment only at the head of a line, so "5 up # note" is refused here.
  if (!rest.empty()) {
    what = std::string(verb) + " has extra text " + quoted(rest);
    return false;
  }
  return true;
}

}  // namespace

bool parse_input_script(std::string_view text, const std::string& file_name, InputScript& out, std::string& error) {
  error.clear();
  // Events gather in a local script, so a failure on a late line leaves `out` untouched.
  InputScript script;
  int line_no = 0;
  // `pos` may equal the size, so empty text counts as one blank line and succeeds with no events.
  // After the last line `pos` is size + 1, which ends the loop.
  for (std::size_t pos = 0; pos <= text.size();) {
    std::size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    // line_no has not been raised for this line yet, hence the + 1 in the message.
    if (nl - pos > kMaxLineBytes) {
      error = file_name + ":" + std::to_string(line_no + 1) + ": the line is longer than " +
              std::to_string(kMaxLineBytes >> 20) + " MB";
      return false;
    }
    const std::string_view line = trim(text.substr(pos, nl - pos));
    pos = nl + 1;
    ++line_no;
    if (line.empty() || line.front() == '#') continue;

    InputEvent e;
    e.line = line_no;
    std::string what;
    if (!parse_line(line, e, what)) {
      error = file_name + ":" + std::to_string(line_no) + ": " + what;
      return false;
    }
    // Equal frames are allowed and keep their file order. Comparing with the last event is enough,
    // as those before it passed the same test.
    if (!script.events.empty() && e.frame < script.events.back().frame) {
      const InputEvent& prev = script.events.back();
      error = file_name + ":" + std::to_string(line_no) + ": frame " + std::to_string(e.frame) +
              " comes before frame " + std::to_string(prev.frame) + " on line " + std::to_string(prev.line);
      return false;
    }
    script.events.push_back(std::move(e));
  }
  out = std::move(script);
  return true;
}

bool load_input_script(const std::string& path, InputScript& out, std::string& error) {
  error.clear();
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!f) {
    error = path + ": cannot be read (" + std::strerror(errno) + ")";
    return false;
  }
  // A regular file says its size before it is read; a device or a pipe is read no further.
  struct stat st {};
  auto too_big = [&] {
    error = path + ": larger than " + std::to_string(kMaxScriptBytes >> 20) + " MB, the most an input script may be";
    return false;
  };
  if (fstat(fileno(f.get()), &st) == 0 && S_ISREG(st.st_mode) &&
      static_cast<std::uint64_t>(st.st_size) > kMaxScriptBytes)
    return too_big();
  std::string text;
  char buf[1 << 16];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) {
    // The same limit again while reading, for input whose size was not known beforehand and for a
    // file that grows after the size check.
    if (text.size() + n > kMaxScriptBytes) return too_big();
    text.append(buf, n);
  }
  // fread gives 0 both at the end and on an error; without this test a half-read script could be
  // taken for a whole one.
  if (std::ferror(f.get())) {
    error = path + ": cannot be read (" + std::strerror(errno) + ")";
    return false;
  }
  return parse_input_script(text, path, out, error);
}

// With events at frames 0, 5, 5 and 9, a first call for 5 returns three, a second call for 5
// returns an empty span, and a call for 9 returns the last.
std::span<const InputEvent> InputPlayer::events_for(long frame) {
  const std::size_t begin = next_;
  while (next_ < events_.size() && events_[next_].frame <= frame) ++next_;
  return events_.subspan(begin, next_ - begin);
}

}  // namespace eng
