#include "game/check.h"

#include <string_view>

#include "platform/scene/Check.h"

namespace game {

namespace {

namespace check = eng::check;
using Rules = std::vector<std::pair<std::string, check::Rule>>;

// Run guards start at 0: a stored count above 0 would keep their routine from ever running.
void guards_start_at_zero(const eng::Registry& reg, Rules& out) {
  for (auto& t : reg.types())
    for (auto& f : t->fields) {
      std::string_view n = f.name;
      if (n.starts_with("_corr_") || n.starts_with("_kol_corr_")) out.push_back({t->name, check::within(f.name, 0, 0)});
    }
}

// Every station use holds its ring for _time_use seconds; the finders and the ring divide by it.
void use_times(const eng::Registry& reg, Rules& out) {
  for (auto& t : reg.types())
    if (t->field("_time_use")) out.push_back({t->name, check::at_least("_time_use", 0)});
}

}  // namespace

void register_checks(eng::Registry& reg) {
  Rules all;
  guards_start_at_zero(reg, all);
  use_times(reg, all);
  reg.checks.insert(reg.checks.begin(), all.begin(), all.end());
}

}  // namespace game
