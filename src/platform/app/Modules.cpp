#include "platform/app/Module.h"

#include "platform/app/Options.h"
#include "platform/audio/Audio.h"
#include "platform/core/World.h"
#include "platform/ui/Ui.h"

namespace eng {

std::vector<std::unique_ptr<Module>> make_modules(World& world, const Options& opts) {
  std::vector<std::unique_ptr<Module>> out;
  // First, so every later pointer hook already knows whether the press landed on the interface.
  out.push_back(std::make_unique<Ui>(world));
  auto audio = std::make_unique<Audio>(world, Audio::driver_for(opts.headless));
  world.audio = audio.get();
  out.push_back(std::move(audio));
  return out;
}

void register_engine_types(Registry& reg) {
  register_audio_types(reg);
  register_ui_types(reg);
}

}  // namespace eng
