/*
 * Serves clips by name and mixes the playing voices into 16-bit stereo. A play by name looks the
 * clip up in the cache, or loads it from disk, and then hands a voice to add(); from there SDL's
 * callback, or render(), moves the voice on. The callback runs on a thread of SDL's own and shares
 * the voices, volume and mute flag with the methods here, so those change only under Lock. The
 * clip cache, play counters and pause flag are outside that lock, and the callback does not touch
 * them.
 */
#include "platform/audio/Audio.h"

#include <SDL.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/core/World.h"
#include "platform/scene/Assets.h"

namespace eng {

// Holds the device lock for a scope, so the callback waits meanwhile. With id 0 there is no
// callback to keep out, and nothing is locked.
class Audio::Lock {
 public:
  explicit Lock(SDL_AudioDeviceID id) : id_(id) {
    if (id_) SDL_LockAudioDevice(id_);
  }
  ~Lock() {
    if (id_) SDL_UnlockAudioDevice(id_);
  }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  SDL_AudioDeviceID id_;
};

namespace {

// Clamping alone would let NaN through to the mixer. A NaN volume becomes 0, a NaN pitch 1.
float sane(float v, float lo, float hi, float fallback) { return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback; }

}  // namespace

std::string Audio::driver_for(bool headless) { return headless && !std::getenv("SDL_AUDIODRIVER") ? "dummy" : ""; }

Audio::Audio(World& world, const std::string& driver) : world_(world) {
  // add() never goes past kMaxVoices, so this reservation spares a reallocation while the callback
  // waits for the lock.
  voices_.reserve(kMaxVoices);
  if (driver == "none") return;
  // Override priority makes the hint win over the environment variable; it is reset once SDL has
  // read it.
  if (!driver.empty()) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
  int init = SDL_InitSubSystem(SDL_INIT_AUDIO);
  if (!driver.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  if (init != 0) {
    world_.log.line(std::string("audio: no sound (SDL audio init failed: ") + SDL_GetError() + "); running silently");
    return;
  }
  // Kept apart from device_: opening the device may still fail, and the destructor must then quit
  // the subsystem all the same.
  sdl_ = true;
  SDL_AudioSpec want{};
  want.freq = kMixRate;
  want.format = AUDIO_S16SYS;
  want.channels = kMixChannels;
  // The dummy device (headless runs) plays nowhere, and closing it waits out about three of its
  // buffers: a short one keeps the program's exit short.
  want.samples = driver == "dummy" ? kDummyFrames : kDeviceFrames;
  want.callback = &Audio::callback;
  want.userdata = this;
  SDL_AudioSpec got{};
  // No format changes allowed: SDL converts to the hardware for us, and clips stay in one format.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
  if (!device_) {
    world_.log.line(std::string("audio: no sound (") + SDL_GetError() + "); running silently");
    return;
  }
  // SDL opens devices paused; the callback starts here.
  SDL_PauseAudioDevice(device_, 0);
}

Audio::~Audio() {
  // Closing comes first, since it ends the callback before the voices it reads are destroyed.
  if (device_) SDL_CloseAudioDevice(device_);
  if (sdl_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// SDL gives the length in bytes, the mixer wants samples: 1024 stereo frames arrive as 4096 bytes
// and become 2048 samples.
void Audio::callback(void* self, std::uint8_t* stream, int len) {
  auto* a = static_cast<Audio*>(self);
  // SDL holds the device lock around this call.
  mix(a->voices_, a->volume_, a->muted_, {reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(len) / 2},
      true);
}

void Audio::render(std::span<std::int16_t> out) {
  Lock lock(device_);
  mix(voices_, volume_, muted_, out, true);
}

// "pop" and "pop.wav" share one cache entry. Failures are cached as null too, so a bad name costs
// one load attempt and one log line.
std::shared_ptr<Clip> Audio::clip(const std::string& name, const std::string& where) {
  std::string key = name.size() > 4 && name.ends_with(".wav") ? name.substr(0, name.size() - 4) : name;
  auto it = clips_.find(key);
  if (it != clips_.end()) return it->second;
  std::string error;
  std::shared_ptr<Clip> c;
  std::string why;
  if (key.empty())
    error = "empty clip name";
  else if (!plain_asset_name(key, why))
    error = "the name " + why;
  else {
    // Runs before the load, so old and new long sounds need not be in memory together.
    forget_long_unused();
    c = Clip::load(world_.assets_dir + "/sounds/" + key + ".wav", error);
#ifdef __GLIBC__
    // Reading a long sound's file takes a buffer of its size; given back now, it does not stay
    // in the process's footprint for the rest of the run.
    if (c && c->seconds() > kKeepSeconds) malloc_trim(0);
#endif
  }
  if (!c) world_.log.line("audio: " + (where.empty() ? "" : where + ": ") + "cannot load clip '" + key + "': " + error);
  clips_[key] = c;
  return c;
}

void Audio::forget_long_unused() {
  // A use count of 1 means only the cache holds the clip. The null test keeps failed names in
  // place.
  std::erase_if(clips_, [](const auto& kv) {
    return kv.second && kv.second.use_count() == 1 && kv.second->seconds() > kKeepSeconds;
  });
}

void Audio::prune() {
  std::erase_if(voices_, [](const Voice& v) { return v.done(); });
}

// The play is counted and recorded before add() decides whether there is room for it.
void Audio::play(const std::shared_ptr<Clip>& c, float volume, float pitch) {
  if (!c) return;
  ++plays_;
  recent_.push_back(c->name());
  if (recent_.size() > kRecentPlays) recent_.pop_front();
  add(Voice{c, 0, sane(volume, 0, kMaxVolume, 0), sane(pitch, kMinPitch, kMaxPitch, 1)});
}

void Audio::add(Voice v) {
  Lock lock(device_);
  prune();
  if (voices_.size() >= kMaxVoices) {
    // Voices are appended in order, so the first one that does not loop is the oldest. If all 32
    // are loops, the new voice is dropped.
    auto oldest = std::find_if(voices_.begin(), voices_.end(), [](const Voice& x) { return !x.loop; });
    if (oldest == voices_.end()) return;
    voices_.erase(oldest);
  }
  voices_.push_back(std::move(v));
}

std::uint64_t Audio::play_loop(const std::shared_ptr<Clip>& c, float volume) {
  if (!c || c->frames() == 0) return 0;
  ++plays_;
  recent_.push_back(c->name());
  if (recent_.size() > kRecentPlays) recent_.pop_front();
  Voice v{c, 0, sane(volume, 0, kMaxVolume, 0), 1};
  v.loop = true;
  // Ids start at 1 and are not reused, so 0 can mean no loop and an old handle cannot stop a newer
  // one.
  v.id = next_id_++;
  std::uint64_t id = v.id;
  add(std::move(v));
  return id;
}

void Audio::stop(std::uint64_t handle) {
  if (!handle) return;
  Lock lock(device_);
  std::erase_if(voices_, [&](const Voice& v) { return v.id == handle; });
}

void Audio::play(const std::string& clip_name, float volume, float pitch) { play(clip(clip_name), volume, pitch); }

void Audio::stop_all() {
  Lock lock(device_);
  voices_.clear();
}

void Audio::set_volume(float v) {
  Lock lock(device_);
  volume_ = sane(v, 0, 1, 0);
}

void Audio::set_muted(bool on) {
  Lock lock(device_);
  muted_ = on;
}

void Audio::set_paused(bool on) {
  // The device starts out running and paused_ false, so the two agree from the start.
  if (paused_ == on) return;
  paused_ = on;
  if (device_) SDL_PauseAudioDevice(device_, on ? 1 : 0);
}

std::vector<std::string> Audio::sounding() {
  Lock lock(device_);
  // Finished voices stay in the list until pruned and would otherwise be reported as sounding.
  prune();
  std::vector<std::string> out;
  for (auto& v : voices_) out.push_back(v.clip->name());
  return out;
}

}  // namespace eng
