#pragma once
// The invariants behind --check, tested at the start of every frame on what the last frame left:
// the money account is a finite amount at or above 0; an item is in at most one carried stack,
// pallet or pile; every use counter ("_corr_…", "_kol_corr_…" fields of any kind) is at 0 or
// above; game time stands still (time scale 0) only while a pause menu is open. A fault is logged
// once per rule with the frame and the object, and makes the run end with exit code 1. (Use of a
// destroyed object is caught by the sanitizer build, where objects are never recycled.)
#include <set>
#include <string>

#include "platform/input/Driver.h"

namespace game::autoplay {

class Check : public eng::Driver {
 public:
  void feed(const eng::World& world, eng::Input& in) override;
  bool failed() const override { return !faults_.empty(); }

 private:
  void fault(const eng::World& w, const std::string& rule, const std::string& what);
  std::set<std::string> faults_;  // rules broken so far
};

}  // namespace game::autoplay
