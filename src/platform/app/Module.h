#pragma once
// Module: a platform service that takes part in the frame (physics, navigation, animation,
// rendering, audio, the window). The App calls each hook at its moment of the frame; see
// App::frame for the order. Modules are made by make_modules() in app/Modules.cpp.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "platform/scene/Dump.h"

namespace eng {

class World;
class Registry;
struct Options;

class Module {
 public:
  virtual ~Module() = default;
  virtual const char* name() const = 0;
  // Device input for this frame (window events); returns false when the user closed the window.
  virtual bool poll() { return true; }
  virtual void pointer() {}          // after input is sampled: interface ray cast, pointer presses
  virtual void fixed_step(float) {}  // the physics step moment, after the fixed-step handlers
  virtual void animate(float) {}     // after the frame's routines, before late-frame handlers
  virtual void navigate(float) {}    // after deferred destroys
  virtual void draw() {}             // the picture, when there is one
  // Of this frame's draw, the time spent waiting for the display or the frame rate.
  virtual double waited_ms() const { return 0; }
  virtual void scene_loaded() {}  // after a scene was built and woken
  virtual void add_dump_extras(std::vector<DumpExtra>&) {}
};

std::vector<std::unique_ptr<Module>> make_modules(World& world, const Options& opts);
// The engine's own component kinds (colliders, renderers, the canvas…), for scene files.
void register_engine_types(Registry& reg);

}  // namespace eng
