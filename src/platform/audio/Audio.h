#pragma once
// Audio: the sound service. Opens an SDL audio device (16-bit stereo at kMixRate) and mixes the
// playing voices in its callback with our own mixer; keeps clips by name from
// <assets>/sounds/<name>.wav; has a master volume and a mute flag (the game's sound setting).
//
// Nothing here throws. When SDL has no usable device the game runs silently after one log
// line; plays are still counted and recorded, so headless runs and tests see what would have
// sounded. A clip that cannot be loaded gives one log line naming the file and plays nothing.
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/app/Module.h"
#include "platform/audio/Clip.h"
#include "platform/audio/Mixer.h"

namespace eng {

class Audio : public Module {
 public:
  static constexpr std::size_t kMaxVoices = 32;    // the oldest voice stops when a play needs room
  static constexpr std::size_t kRecentPlays = 64;  // clip names kept by recent()
  static constexpr int kDeviceFrames = 1024;       // frames per callback, about 21 ms
  static constexpr int kDummyFrames = 128;         // the same on the dummy device
  // Clips up to this long stay loaded for the whole run; a longer one (a level's music) is let go
  // once nothing plays or holds it and another clip is to be loaded, so the loops of the level
  // left behind are not held while the next level's are loaded.
  static constexpr double kKeepSeconds = 5;

  // `driver`: "" lets SDL choose (the SDL_AUDIODRIVER variable wins), "none" opens no device,
  // any other name asks SDL for that driver ("dummy", "disk", "pulseaudio"…).
  explicit Audio(World& world, const std::string& driver = "");
  ~Audio() override;
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // Headless runs use SDL's dummy driver unless SDL_AUDIODRIVER says otherwise.
  static std::string driver_for(bool headless);

  const char* name() const override { return "audio"; }

  // A clip by name ("pop" or "pop.wav"), loaded once; null when it cannot be loaded. `where`
  // (an object path, say) goes into the log line of a failed load.
  std::shared_ptr<Clip> clip(const std::string& name, const std::string& where = "");

  void play(const std::shared_ptr<Clip>& clip, float volume = 1, float pitch = 1);
  void play(const std::string& clip_name, float volume = 1, float pitch = 1);
  // A voice that starts over at its end until stopped by the returned handle (0: nothing
  // plays). Loops are never the voice dropped to make room for a new play.
  std::uint64_t play_loop(const std::shared_ptr<Clip>& clip, float volume = 1);
  void stop(std::uint64_t handle);
  void stop_all();

  float volume() const { return volume_; }
  void set_volume(float v);
  bool muted() const { return muted_; }
  void set_muted(bool on);
  // While the game is in the background the device stops; sounds started meanwhile are dropped.
  bool paused() const { return paused_; }
  void set_paused(bool on);

  bool has_device() const { return device_ != 0; }
  long plays() const { return plays_; }
  const std::deque<std::string>& recent() const { return recent_; }
  // Names of the voices sounding now, oldest first.
  std::vector<std::string> sounding();

  // Mixes the next frames into `out` (interleaved stereo), as the device does by itself. With
  // no device, voices move on only through this call (tests and captures use it).
  void render(std::span<std::int16_t> out);

 private:
  class Lock;
  static void callback(void* self, std::uint8_t* stream, int len);
  void forget_long_unused();
  void prune();  // drops finished voices; only here, so clips are never freed in the callback
  void add(Voice v);

  World& world_;
  bool sdl_ = false;
  std::uint32_t device_ = 0;   // SDL's device id; 0 for none
  std::vector<Voice> voices_;  // guarded by the device lock
  float volume_ = 1;
  bool muted_ = false;
  bool paused_ = false;
  long plays_ = 0;
  std::uint64_t next_id_ = 1;
  std::deque<std::string> recent_;
  std::unordered_map<std::string, std::shared_ptr<Clip>> clips_;  // null for names that failed
};

// Registers AudioSource for scene files.
void register_audio_types(Registry& reg);

}  // namespace eng
