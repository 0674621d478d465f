#include "platform/anim/Animation.h"
#include "platform/app/Module.h"
#include "platform/app/Options.h"
#include "platform/app/Window.h"
#include "platform/audio/Audio.h"
#include "platform/core/World.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Physics.h"
#include "platform/render/Renderer.h"
#include "platform/render/Types.h"
#include "platform/ui/Ui.h"

namespace eng {

std::vector<std::unique_ptr<Module>> make_modules(World& world, const Options& opts) {
  std::vector<std::unique_ptr<Module>> out;
  // The window goes before everything: its pointer hook hands this frame's device input over.
  auto window = std::make_unique<Window>(world, opts);
  Window* win = window.get();
  out.push_back(std::move(window));
  // Next, so every later pointer hook already knows whether the press landed on the interface.
  out.push_back(std::make_unique<Ui>(world));
  auto physics = std::make_unique<Physics>(world);
  world.physics = physics.get();
  out.push_back(std::move(physics));
  auto nav = std::make_unique<Navigation>(world, (opts.data.empty() ? default_data_dir() : opts.data) + "/navmesh");
  world.nav = nav.get();
  out.push_back(std::move(nav));
  auto anim = std::make_unique<Animation>(world);
  world.anim = anim.get();
  out.push_back(std::move(anim));
  auto audio = std::make_unique<Audio>(world, Audio::driver_for(opts.headless));
  world.audio = audio.get();
  out.push_back(std::move(audio));
  // Last, so the picture shows everything the frame did.
  out.push_back(std::make_unique<Renderer>(world, opts, win));
  return out;
}

void register_engine_types(Registry& reg) {
  register_physics_types(reg);
  register_nav_types(reg);
  register_anim_types(reg);
  register_audio_types(reg);
  register_ui_types(reg);
  register_render_types(reg);
}

}  // namespace eng
