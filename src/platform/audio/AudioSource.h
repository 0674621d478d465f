#pragma once
// AudioSource: a component that plays a clip by name through the World's Audio service. Plays
// are one-shots and may overlap. A clip name that does not load is reported once, with the
// object's path, when the source wakes; plays of it are then skipped.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Object.h"

namespace eng {

class Audio;
class Clip;

class AudioSource : public Behaviour {
 public:
  std::string clip;  // a name under assets/sounds, without ".wav"
  float volume = 1;
  float pitch = 1;
  bool play_on_awake = true;  // plays whenever the source becomes enabled
  bool loop = false;          // plays on until the source is disabled or destroyed (music, ambience)

  void play();
  void play_one_shot(const std::string& clip_name, float volume_scale = 1);
  void play_one_shot(const std::shared_ptr<Clip>& c, float volume_scale = 1);

  void awake() override;
  void on_enable() override;
  void on_disable() override;

 private:
  Audio* service();
  std::shared_ptr<Clip> resolve();
  std::string resolved_name_;
  std::shared_ptr<Clip> resolved_;
  bool warned_ = false;        // one log line per source for a clip name that does not load
  std::uint64_t looping_ = 0;  // the audio service's handle of this source's loop
};

}  // namespace eng
