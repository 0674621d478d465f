/*
 * A tap flips one switch in the preference store and then re-applies both, so the audio device,
 * the haptics and the button texts follow what the store holds, with no second copy kept here.
 */
#include "flow/Settings.h"

#include "platform/audio/Audio.h"
#include "platform/services/Haptics.h"
#include "platform/store/Prefs.h"
#include "platform/ui/Widgets.h"

namespace game {

namespace {

void label(eng::Button* b, const std::string& what, bool on) {
  if (!b) return;
  if (auto* t = b->object().find_in_children<eng::Text>(true)) t->text = what + (on ? " ON" : " OFF");
}

}  // namespace

void Settings::start() {
  if (_but_Sound) _but_Sound->add_click([this] { sound_toggle(); });
  if (_but_Vibro) _but_Vibro->add_click([this] { vibro_toggle(); });
  if (!_but_Sound || !_but_Vibro) world().log.line("Settings: " + object().path() + " lacks _but_Sound or _but_Vibro");
  // Runs even when a button is missing, so the stored choice still reaches audio and haptics.
  apply();
}

// Without a store this is true and write() keeps nothing, so a tap then leaves both switches on.
bool Settings::read(const char* key) const { return !world().prefs || world().prefs->get_int(key, 1) != 0; }

void Settings::write(const char* key, bool on) {
  if (world().prefs) world().prefs->set_int(key, on ? 1 : 0);
  apply();
}

void Settings::sound_toggle() { write(kSoundKey, !read(kSoundKey)); }

void Settings::vibro_toggle() { write(kVibrationKey, !read(kVibrationKey)); }

void Settings::apply() {
  bool sound = read(kSoundKey), vibro = read(kVibrationKey);
  if (world().audio) world().audio->set_muted(!sound);
  if (world().haptics) world().haptics->enabled = vibro;
  label(_but_Sound.get(), "SOUND", sound);
  label(_but_Vibro.get(), "VIBRATE", vibro);
}

}  // namespace game
