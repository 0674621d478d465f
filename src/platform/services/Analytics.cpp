/*
 * Turns each game event into one line of JSON, appends it to a main file and, when asked, to a
 * second copy, and keeps its id in memory. Either file may be absent, and track() then skips it.
 * The two fail differently: the main file is tried again at every event, while the copy is given
 * up after its first bad write, and finish_copy() reports that loss.
 */
#include "platform/services/Analytics.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace eng {

namespace {

// Ids come from game code and may hold newlines or broken UTF-8; a log line must stay one line.
std::string shown(const std::string& s) {
  // The dump escapes control characters, so an id of a, newline, b prints as "a\nb" on one line.
  // The replace handler keeps bad UTF-8 from throwing here.
  return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

Analytics::~Analytics() {
  if (copy_) std::fclose(copy_);
  if (file_) std::fclose(file_);
}

bool Analytics::open(const std::string& dir) {
  if (file_) std::fclose(file_);
  failing_ = false;
  path_ = dir + "/analytics.jsonl";
  file_ = std::fopen(path_.c_str(), "a");
  if (!file_) {
    log_.line("analytics: cannot write " + path_ + " (" + std::strerror(errno) + "); events kept in memory only");
    return false;
  }
  return true;
}

bool Analytics::finish_copy() {
  if (!copy_) return !copy_failed_;
  bool closed = std::fclose(copy_) == 0;
  // Cleared even when the close fails, since the stream is gone either way and the destructor must
  // not close it again.
  copy_ = nullptr;
  if (!closed && !copy_failed_) log_.line("output: cannot write " + copy_path_ + " (" + std::strerror(errno) + ")");
  return closed && !copy_failed_;
}

bool Analytics::also_write(const std::string& path) {
  if (copy_) std::fclose(copy_);
  copy_ = std::fopen(path.c_str(), "w");
  copy_path_ = path;
  copy_failed_ = false;
  if (!copy_) log_.line("analytics: cannot write " + path + " (" + std::strerror(errno) + ")");
  return copy_ != nullptr;
}

void Analytics::track(const std::string& id, double value, long frame, double time) {
  // Recorded before the file check, so ids() grows even with no file open.
  ids_.push_back(id);
  if (!file_ && !copy_) return;

  // Field order is kept so the file reads the same way the call does.
  nlohmann::ordered_json event;
  event["id"] = id;
  if (std::isfinite(value)) {
    event["value"] = value;
  } else {
    event["value"] = nullptr;
    log_.line("analytics: event " + shown(id) + " has value " + std::to_string(value) + ", written as null");
  }
  event["frame"] = frame;
  if (std::isfinite(time)) {
    event["time"] = time;
  } else {
    event["time"] = nullptr;
    log_.line("analytics: event " + shown(id) + " has time " + std::to_string(time) + ", written as null");
  }

  std::string text;
  try {
    text = event.dump();
  } catch (const nlohmann::json::type_error&) {
    // The plain dump throws on bad UTF-8, so only such events pay for a second dump.
    text = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    log_.line("analytics: event id " + shown(id) + " is not valid UTF-8; bad bytes replaced");
  }
  text += '\n';

  if (copy_ && !copy_failed_) {
    bool ok = std::fwrite(text.data(), 1, text.size(), copy_) == text.size() && std::fflush(copy_) == 0;
    if (!ok) {
      log_.line("output: cannot write " + copy_path_ + " (" + std::strerror(errno) + ")");
      copy_failed_ = true;
    }
  }
  if (!file_) return;
  bool ok = std::fwrite(text.data(), 1, text.size(), file_) == text.size() && std::fflush(file_) == 0;
  // One line when writing starts failing and none per event after, or a full disk floods the log.
  if (!ok && !failing_) log_.line("analytics: cannot write " + path_ + " (" + std::strerror(errno) + ")");
  // A good write rearms the message: fail, fail, good, fail logs two lines.
  failing_ = !ok;
}

}  // namespace eng
