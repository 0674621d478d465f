#pragma once
// Settings: the small sound and vibration switches on the in-game screen. Each is a button whose
// first text reads "SOUND ON" / "SOUND OFF" (and so on); a tap flips it. The choice is kept in
// the preference store under keys of our own ("settings.sound", "settings.vibration", 1 on and
// 0 off; absent means on) and applied to the audio device and the haptics at every level start.
#include <string>

#include "platform/core/World.h"

namespace eng {
class Button;
}

namespace game {

class Settings : public eng::Behaviour {
 public:
  static constexpr const char* kSoundKey = "settings.sound";
  static constexpr const char* kVibrationKey = "settings.vibration";

  eng::Ref<eng::Button> _but_Sound;
  eng::Ref<eng::Button> _but_Vibro;

  void start() override;
  void sound_toggle();
  void vibro_toggle();

 private:
  bool read(const char* key) const;
  void write(const char* key, bool on);
  void apply();
};

}  // namespace game
