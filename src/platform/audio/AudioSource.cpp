/*
 * Turns a scene object's clip name into a loaded clip and plays it through the world's audio
 * service. Waking loads the clip, enabling may play it, and disabling stops its loop. Both play()
 * and awake() go through resolve(), which keeps the result until the name changes.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/Audio.h"
#include "platform/core/World.h"
#include "platform/scene/Fields.h"

namespace eng {

Audio* AudioSource::service() {
  Audio* audio = world().audio;
  if (!audio && !warned_)
    world().log.line("audio: " + object().path() + ": AudioSource: no audio service in this world");
  warned_ = warned_ || !audio;
  return audio;
}

std::shared_ptr<Clip> AudioSource::resolve() {
  // Scripts or scenes may change the name at any time; a new one drops the old clip and allows one
  // fresh attempt and log line.
  if (clip != resolved_name_) {
    resolved_name_ = clip;
    resolved_.reset();
    warned_ = false;
  }
  // After a failure this returns null without asking the service again.
  if (resolved_ || warned_) return resolved_;
  Audio* audio = service();
  if (!audio) return nullptr;
  if (clip.empty())
    world().log.line("audio: " + object().path() + ": AudioSource has no clip to play");
  else
    resolved_ = audio->clip(clip, object().path());
  warned_ = !resolved_;
  return resolved_;
}

void AudioSource::awake() {
  // Loading here reports a bad name before the first play. An empty name stays silent until
  // something calls play().
  if (!clip.empty()) resolve();
}

void AudioSource::on_enable() {
  if (play_on_awake && !clip.empty()) play();
}

void AudioSource::on_disable() {
  if (looping_ && world().audio) world().audio->stop(looping_);
  looping_ = 0;
}

void AudioSource::play() {
  auto c = resolve();
  if (!c) return;
  if (!loop) {
    world().audio->play(c, volume, pitch);
    return;
  }
  // The earlier loop ends first, so a repeated play() restarts it instead of stacking a second; on
  // the first call the handle is 0 and nothing stops.
  world().audio->stop(looping_);
  looping_ = world().audio->play_loop(c, volume);
}

// Ignores the loop flag. Volumes multiply: 0.5 on the source at scale 0.5 plays at 0.25.
void AudioSource::play_one_shot(const std::shared_ptr<Clip>& c, float volume_scale) {
  if (!c) return;
  if (Audio* audio = service()) audio->play(c, volume * volume_scale, pitch);
}

void AudioSource::play_one_shot(const std::string& clip_name, float volume_scale) {
  if (Audio* audio = service()) play_one_shot(audio->clip(clip_name, object().path()), volume_scale);
}

void register_audio_types(Registry& reg) {
  reg.add<AudioSource>("AudioSource")
      .field("clip", &AudioSource::clip)
      .field("volume", &AudioSource::volume)
      .field("pitch", &AudioSource::pitch)
      .field("play_on_awake", &AudioSource::play_on_awake)
      .field("loop", &AudioSource::loop)
      .method("play", &AudioSource::play);
}

}  // namespace eng
