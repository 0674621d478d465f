// The input-script parser takes files written by hand: any bytes must give either a script
// whose frames never go back, or one error line naming the file and line, and never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/input/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  eng::InputScript script;
  script.events.resize(1);
  std::string error;
  bool ok = eng::parse_input_script(text, "fuzz.input", script, error);
  if (ok != error.empty()) std::abort();
  if (!ok) {
    // A refused script leaves what was there and says where.
    if (script.events.size() != 1 || error.rfind("fuzz.input:", 0) != 0) std::abort();
    return 0;
  }
  long last = 0;
  for (const eng::InputEvent& e : script.events) {
    if (e.frame < last || e.line < 1) std::abort();
    last = e.frame;
  }
  eng::InputPlayer player(script);
  std::size_t handed = 0;
  // Frames are skipped on purpose: what a skipped frame held must come out late, not be lost.
  for (long f = 0;; f = f > last / 2 ? last : f * 2 + 1) {
    handed += player.events_for(f).size();
    if (f >= last) break;
  }
  if (handed != script.events.size() || !player.done()) std::abort();
  return 0;
}
