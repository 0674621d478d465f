/*
 * Makes items in front of the station, either all at once in fn_Gen or one after another in ie_Go
 * once the ring has filled. The ring comes from make_station_ring, which other stations can use
 * too, and it may be missing.
 */
#include "stations/Printer.h"

#include "characters/Support.h"
#include "characters/Use.h"
#include "flow/GAME.h"
#include "flow/PROTO.h"
#include "flow/Scene.h"

namespace game {

eng::Ref<Use> make_station_ring(eng::Behaviour& station, const char* kind) {
  PROTO* hub = PROTO::_.get();
  if (!hub || !hub->_pref_Use) {
    complain(station, kind, "no PROTO._pref_Use to clone: the printer shows no ring");
    return {};
  }
  const eng::Transform& t = station.object().transform;
  eng::GameObject* ring =
      station.world().clone(*hub->_pref_Use, t.position() + 2.5f * t.up(), t.rotation(), &station.object());
  Use* use = ring->find<Use>();
  if (!use) {
    complain(station, kind, "PROTO._pref_Use has no Use: the printer shows no ring");
    return {};
  }
  return use->fn_(0);
}

void Printer::start() { _Use = make_station_ring(*this, "Printer"); }

void Printer::fn_Gen() {
  const eng::Transform& t = object().transform;
  eng::GameObject* parent = GAME::_ ? &GAME::_->object() : nullptr;
  // Empty template slots are skipped.
  for (auto& p : _pref_Item)
    if (p) world().clone(*p, t.position() + t.up() + t.forward(), t.rotation(), parent);
}

eng::Routine Printer::ie_Go() {
  world().log.note("PRINT");
  if (_timer <= 0 && !timer_told_) {
    timer_told_ = true;
    complain(*this, "Printer", "_timer " + number_text(_timer) + " is not above 0: it throws without a fill");
  }
  for (float t = 0; t < 1;) {
    // With _timer 2 and dt 0.02 each frame adds 0.01. A timer of 0 or less jumps to full, which
    // avoids the division and leaves one frame of wait.
    t = _timer > 0 ? t + world().time.dt / _timer : 1.0f;
    if (_Use) _Use->fn_Vol(t, true);
    co_await eng::next_frame();
  }
  for (auto& p : _pref_Item) {
    const eng::Transform& t = object().transform;
    eng::GameObject* parent = GAME::_ ? &GAME::_->object() : nullptr;
    if (p)
      world().clone(*p, t.position() + 0.5f * t.up() + 0.8f * t.forward(),
                    t.rotation() * eng::euler_to_quat({30, 0, 0}), parent);
    // Spaces the throws by about 1/15 second: at dt 0.02, k starts at 0.3 and three frames pass.
    // When dt reaches 1/15 there is no wait between items.
    for (float k = 15 * world().time.dt; k < 1;) {
      k += 15 * world().time.dt;
      co_await eng::next_frame();
    }
  }
  _cor = {};
}

}  // namespace game
