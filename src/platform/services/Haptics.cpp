/*
 * Plays named vibration patterns on the first haptic device, or through the browser, and appends
 * each one as a line of JSON to a file. open() starts from a closed state, looks for a device,
 * then opens the file; the two are independent, so play() can rumble without a file or record
 * without a device. A failure on either side is logged and play() carries on.
 */
#include "platform/services/Haptics.h"

#include <SDL.h>

#include <cerrno>
#include <cstring>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace eng {

namespace {

struct Rumble {
  const char* name;
  float strength;
  Uint32 ms;
};

// Strength runs from 0 to 1 and ms is the length, so "heavy" is full strength for 80 ms. A name
// not listed here is still recorded but moves nothing.
constexpr Rumble kRumbles[] = {{"medium", 0.5f, 40}, {"heavy", 1.0f, 80}};

// Pattern names come from game code and may hold newlines or broken UTF-8.
std::string shown(const std::string& s) {
  return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

Haptics::~Haptics() { close(); }

void Haptics::close() {
  // The device is closed before the subsystem it belongs to. Each handle is reset afterwards, so
  // close() can run again from open() or the destructor.
  if (device_) SDL_HapticClose(device_);
  device_ = nullptr;
  if (sdl_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
  sdl_ = false;
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

bool Haptics::open(const std::string& dir, Log& log) {
  close();
  log_ = &log;
  failing_ = false;
  // Needs log_ set first, as every failure in the search is reported through it. Its outcome does
  // not affect what open() returns, which tells only of the file.
  find_device();
  path_ = dir + "/haptics.jsonl";
  file_ = std::fopen(path_.c_str(), "a");
  if (!file_) {
    log.line("haptics: cannot write " + path_ + " (" + std::strerror(errno) + "); patterns kept in memory only");
    return false;
  }
  return true;
}

void Haptics::find_device() {
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
    log_->line(std::string("haptics: SDL haptic init failed (") + SDL_GetError() + "); patterns are recorded only");
    return;
  }
  // SDL counts subsystem starts, so this flag lets close() give back exactly the one taken here.
  sdl_ = true;
  int count = SDL_NumHaptics();
  if (count <= 0) {
    log_->note("haptics: no haptic device; patterns are recorded only");
    return;
  }
  device_ = SDL_HapticOpen(0);
  if (!device_) {
    log_->line(std::string("haptics: cannot open haptic device 0 (") + SDL_GetError() +
               "); patterns are recorded only");
    return;
  }
  // SDL needs this before any simple rumble can play. A device that refuses is dropped, so play()
  // sees a null device_ and only records.
  if (SDL_HapticRumbleInit(device_) != 0) {
    const char* name = SDL_HapticName(0);
    log_->line(std::string("haptics: device '") + (name ? name : "?") + "' cannot rumble (" + SDL_GetError() +
               "); patterns are recorded only");
    SDL_HapticClose(device_);
    device_ = nullptr;
  }
}

void Haptics::play(const std::string& pattern, long frame) {
  // When disabled, a pattern is neither played nor recorded, not even in memory.
  if (!enabled) return;
  patterns_.push_back(pattern);

#ifdef __EMSCRIPTEN__
  // The Vibration API, where the browser has one; it refuses (with a console line) before the
  // player's first touch, so nothing is asked of it until then.
  for (const Rumble& r : kRumbles)
    if (pattern == r.name)
      EM_ASM(
          {
            if (navigator.vibrate && (!navigator.userActivation || navigator.userActivation.hasBeenActive))
              navigator.vibrate($0);
          },
          r.ms);
#endif
  if (device_) {
    for (const Rumble& r : kRumbles) {
      if (pattern != r.name) continue;
      if (SDL_HapticRumblePlay(device_, r.strength, r.ms) != 0) {
        log_->line("haptics: rumble " + shown(pattern) + " failed (" + SDL_GetError() + ")");
      }
    }
  }

  if (!file_) return;
  nlohmann::ordered_json event;
  event["haptic"] = pattern;
  event["frame"] = frame;
  std::string text;
  try {
    text = event.dump();
  } catch (const nlohmann::json::type_error&) {
    text = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    log_->line("haptics: pattern " + shown(pattern) + " is not valid UTF-8; bad bytes replaced");
  }
  text += '\n';
  bool ok = std::fwrite(text.data(), 1, text.size(), file_) == text.size() && std::fflush(file_) == 0;
  // One line when writing starts failing and none per play after, or a full disk floods the log.
  if (!ok && !failing_) log_->line("haptics: cannot write " + path_ + " (" + std::strerror(errno) + ")");
  failing_ = !ok;
}

}  // namespace eng
