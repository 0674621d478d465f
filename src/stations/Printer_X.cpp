/*
 * Prints sheets in batches onto a pile and turns the pile into money while the hero stands near.
 * ie_Go runs the fill and print cycle and starts two helpers beside it: ie_Stek moves sheets from
 * _many_Start_S to their slots in _many_Finish_S, and ie_Take removes them from the end of that
 * list. All of them share the two lists across frames, so any sheet may be gone after a wait.
 */
#include "stations/Printer_X.h"

#include <algorithm>

#include "characters/HERO.h"
#include "characters/Support.h"
#include "characters/Use.h"
#include "economy/Dollar.h"
#include "flow/PROTO.h"
#include "flow/Scene.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Outline.h"
#include "stations/Printer.h"

namespace game {

void Printer_X::start() {
  _Use = make_station_ring(*this, "Printer_X");
  eng::GameObject* body = object().child(0);
  eng::GameObject* look = body ? body->child(1) : nullptr;
  if (!look) {
    complain(*this, "Printer_X", "has no child 1 under child 0 to outline: the printer shows no outline");
    return;
  }
  auto* outline = look->add<eng::Outline>();
  outline->color_index = 1;
  _Outline = outline;
}

// Fills a row along x, then the next row along z, then a new layer. With _xx 3 and _zz 2, index 7
// is column 1, row 0, layer 1: (0.5, 0.2, 0). Both sizes must be above 0, as they divide.
glm::vec3 Printer_X::fn_Position(int _count) const {
  return {static_cast<float>(_count % _xx) * 0.5f, static_cast<float>(_count / (_xx * _zz)) * 0.2f,
          static_cast<float>((_count / _xx) % _zz) * 0.3f};
}

int Printer_X::pile_count() {
  // A sheet destroyed by anyone else leaves no hole in the pile.
  std::erase_if(_many_Finish_S, [](const eng::Ref<eng::GameObject>& s) { return !s; });
  return static_cast<int>(_many_Finish_S.size());
}

void Printer_X::set_outline_erase(bool _b) {
  if (_Outline) _Outline->erase = _b;
}

// Moves the oldest live sheet to the pile. Its slot is the pile's size before it is added, so the
// first sheet takes index 0.
void Printer_X::fn_Stack() {
  while (!_many_Start_S.empty() && !_many_Start_S.front()) _many_Start_S.erase(_many_Start_S.begin());
  if (_many_Start_S.empty()) return;
  eng::Ref<eng::GameObject> sheet = _many_Start_S.front();
  const eng::Transform& t = object().transform;
  glm::vec3 at = t.position() + 0.1f * t.up() + t.forward() - (static_cast<float>(_xx) * 0.15f) * t.right() +
                 t.rotation() * fn_Position(pile_count());
  sheet->transform.set_position_and_rotation(at, t.rotation());
  _many_Finish_S.push_back(sheet);
  _many_Start_S.erase(_many_Start_S.begin());
}

eng::Routine Printer_X::ie_Go() {
  // The loop below has no end, so a second call must leave here or the helpers would run twice.
  if (_corr_Go > 0) co_return;
  _corr_Go = 1;
  start_routine(ie_Stek());
  start_routine(ie_Take());
  for (;;) {
    // A full pile holds back the next batch until the hero has taken something; the check repeats
    // every frame.
    if (pile_count() >= _max_count) {
      co_await eng::next_frame();
      continue;
    }
    set_outline_erase(true);
    if (_timer <= 0 && !timer_told_) {
      timer_told_ = true;
      complain(*this, "Printer_X",
               "_timer " + number_text(_timer) + " is not above 0: each batch prints without a fill");
    }
    for (float t = 0; t < 1;) {
      t = _timer > 0 ? t + world().time.dt / _timer : 1.0f;
      if (_Use) _Use->fn_Vol(t, true);
      co_await eng::next_frame();
    }
    set_outline_erase(false);
    co_await ie_Print();
  }
}

eng::Routine Printer_X::ie_Print() {
  if (!_pref_Many) {
    if (!many_told_) {
      many_told_ = true;
      complain(*this, "Printer_X", "_pref_Many is not set: the printer prints nothing");
    }
    co_return;
  }
  for (int i = 0; i < _cout && pile_count() <= _max_count; ++i) {
    const eng::Transform& t = object().transform;
    eng::Ref<eng::GameObject> sheet = world().clone(*_pref_Many, t.position(), t.rotation(), &object());
    _many_Start_S.push_back(sheet);
    co_await eng::next_frame();
    // The stacking routine has usually placed it by now; whichever of the two ran first, the
    // sheet must be on its slot before its landing is aimed.
    while (sheet && std::find(_many_Start_S.begin(), _many_Start_S.end(), sheet) != _many_Start_S.end()) fn_Stack();
    // The sheet already lies on its slot and counts in the pile; its position is kept as the
    // landing point, and the loop then shows it flying there from 1.25 above the printer.
    glm::vec3 e = sheet ? sheet->transform.position() : glm::vec3(0);
    for (float k = 0; k < 1;) {
      // At dt 0.02 k goes 0.3, 0.6, 0.9, 1.2, so the flight takes four frames; the clamp makes the
      // last one end at the landing point.
      k += 15 * world().time.dt;
      if (sheet) {
        const eng::Transform& p = object().transform;
        glm::vec3 s = p.position() + 1.25f * p.up();
        float arc = PROTO::shape(&PROTO::_cur_Para, k);
        sheet->transform.set_position(s + (e + p.up() * arc - s) * glm::clamp(k, 0.0f, 1.0f));
      }
      co_await eng::next_frame();
    }
  }
}

eng::Routine Printer_X::ie_Stek() {
  for (;;) {
    fn_Stack();
    co_await eng::next_frame();
  }
}

eng::Routine Printer_X::ie_Take() {
  for (;;) {
    const eng::Transform& t = object().transform;
    // Only the hero collects, whoever switched the printer on; while he is gone nothing is paid.
    HERO* hero = HERO::_.get();
    // pile_count has just dropped destroyed sheets, so when it is above 0 the last entry is a live
    // one. The hero must be within 2 of a point 2 ahead of the printer.
    if (hero && pile_count() > 0 &&
        glm::distance(hero->object().transform.position(), t.position() + 2.0f * t.forward()) < 2) {
      if (!_pref_Dollar) {
        if (!dollar_told_) {
          dollar_told_ = true;
          complain(*this, "Printer_X", "_pref_Dollar is not set: the pile is never paid out");
        }
      } else {
        eng::Ref<eng::GameObject> top = _many_Finish_S.back();
        eng::Ref<eng::GameObject> note =
            world().clone(_pref_Dollar->object(), top->transform.position(), top->transform.rotation(), &object());
        co_await eng::next_frame();
        if (note) {
          if (auto* body = note->find<eng::Rigidbody>()) body->set_kinematic(true);
          glm::vec3 at = t.position() + 0.2f * t.up() + t.forward() + t.rotation() * fn_Position(pile_count());
          // The sheet may have been destroyed during the frame's wait; the note then takes the
          // printer's rotation.
          glm::quat rot = top ? top->transform.rotation() : t.rotation();
          note->transform.set_position_and_rotation(at, rot);
        }
        // The note was made from this sheet; one printed meanwhile stays on the pile.
        if (top) {
          std::erase(_many_Finish_S, top);
          world().destroy(top.get());
        }
      }
    }
    // Sets the pace at about one sheet per 0.1 seconds: at dt 0.03, three frames here and one
    // below.
    for (float k = 10 * world().time.dt; k < 1;) {
      k += 10 * world().time.dt;
      co_await eng::next_frame();
    }
    // This wait must stay outside the loop above: from dt 0.1 up that loop is skipped, and without
    // a wait here the routine would never give the frame back.
    co_await eng::next_frame();
  }
}

}  // namespace game
