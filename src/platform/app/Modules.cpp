#include "platform/app/Module.h"

#include "platform/app/Options.h"
#include "platform/core/World.h"

namespace eng {

std::vector<std::unique_ptr<Module>> make_modules(World&, const Options&) {
  std::vector<std::unique_ptr<Module>> out;
  return out;
}

void register_engine_types(Registry&) {}

}  // namespace eng
