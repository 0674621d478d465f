/*
 * Holds the player's money and the level's screens, and gives other behaviours shared sounds,
 * vibration, banners and easing curves through the static reference. awake must run first: it
 * finds the screens by their child order under the canvas, hides all but the help and connects the
 * buttons. From then on money changes go through fn_Many_Plus, which keeps the balance and its
 * label in step. The shop is a clone that lives only while open, and closing it hands over to GAME
 * to save. Debug keys in update use the same methods as the game.
 */
#include "flow/PROTO.h"

#include "characters/HERO.h"
#include "characters/Sms.h"
#include "characters/Unit.h"
#include "economy/SHOP.h"
#include "effects/fx_Trn_Loop.h"
#include "flow/ALL.h"
#include "flow/GAME.h"
#include "flow/Scene.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/services/Haptics.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Widgets.h"

namespace game {

using eng::GameObject;

namespace {

// Seconds during which the newest money bubble takes further earnings into its sum.
constexpr double kBubble_Gather = 0.3;

GameObject* child(GameObject* o, std::size_t i) { return o ? o->child(i) : nullptr; }

void on_click(GameObject* o, std::function<void()> fn) {
  if (!o) return;
  if (auto* b = o->find<eng::Button>()) b->add_click(std::move(fn));
}

}  // namespace

// The result is held to 0..1, so a curve that overshoots cannot carry a movement past its end.
// Without a PROTO the progress is linear: a last step at t = 1.02 still gives exactly 1.
float PROTO::eased(const eng::Curve PROTO::*c, float t) {
  return glm::clamp(_ ? (_.get()->*c).evaluate(t) : t, 0.0f, 1.0f);
}

// Unlike eased, the curve's value is not clamped, and the result without a PROTO is 0.
float PROTO::shape(const eng::Curve PROTO::*c, float t) { return _ ? (_.get()->*c).evaluate(t) : 0.0f; }

std::string PROTO::money_text(float v) { return number_text(v) + "$"; }

// Lays the shop's groups end to end in two lists that share an index. With groups of 3 and 2
// pieces, the second piece of the second group is at 3 + 1 = 4. An empty piece keeps its place
// with an empty name, so the indices after it do not shift.
void PROTO::build_catalogue() {
  _dress_pref_S.clear();
  _dress_name_S.clear();
  SHOP* shop = _pref_Shop ? _pref_Shop->find<SHOP>() : nullptr;
  if (!shop) {
    world().log.line("PROTO: " + object().path() + ": _pref_Shop " + (_pref_Shop ? "has no SHOP" : "is not set") +
                     "; the outfit catalogue is empty");
    return;
  }
  for (const TypeX& group : shop->_type_S)
    for (const auto& piece : group._dress_S) {
      _dress_pref_S.push_back(piece);
      _dress_name_S.push_back(piece ? piece->name : std::string());
    }
}

void PROTO::awake() {
  _ = this;
  build_catalogue();
  GameObject* canvas = _ui_Canvas.get();
  if (!canvas) {
    world().log.line("PROTO: " + object().path() + " has no _ui_Canvas");
    return;
  }
  canvas->set_active(true);
  if (auto* c = canvas->find<eng::Canvas>()) {
    c->set_reference_resolution({1440, 2960});
    c->set_match(1);
  }
  // fn_ui_Close uses these same child numbers, so reordering the canvas's children changes both.
  _ui_Help = child(canvas, 0);
  _ui_Game = child(canvas, 1);
  _ui_Los = child(canvas, 2);
  _ui_Vic = child(canvas, 3);
  GameObject* panel = child(_ui_Game.get(), 0);
  _ui_Progress = child(child(child(panel, 0), 1), 0);
  _ui_Joystick = child(panel, 1);
  _ui_Dollar = child(panel, 2);
  _txt_Dollar = _ui_Dollar ? _ui_Dollar->find_in_children<eng::Text>(true) : nullptr;

  if (_ui_Help) _ui_Help->set_active(true);
  // GAME's room routine waits for the game screen to be inactive before it shows it, so the screen
  // must start hidden.
  for (GameObject* s : {_ui_Game.get(), _ui_Los.get(), _ui_Vic.get()})
    if (s) s->set_active(false);

  on_click(child(_ui_Los.get(), 0), [this] { fn_ui_Close(2); });
  on_click(child(_ui_Vic.get(), 0), [this] { fn_ui_Close(3); });
  on_click(child(panel, 3), [this] { fn_ui_Shop(true, 0); });
  if (_txt_Dollar) _txt_Dollar->text = money_text(_many);
}

// Adds or spends money. A change that would take the balance below zero is refused whole: with 30,
// spending 50 returns false and leaves 30, while spending 30 returns true and leaves 0.
bool PROTO::fn_Many_Plus(float _delta) {
  if (_many + _delta < 0) {
    if (_txt_Dollar) _txt_Dollar->text = money_text(_many);
    return false;
  }
  _many += _delta;
  if (_txt_Dollar) _txt_Dollar->text = money_text(_many);
  if (_delta > 0 && _pref_Sms && HERO::_) {
    double now = world().time.time;
    // The time is that of the bubble's creation and is not renewed by later earnings. Gains of 5
    // at 0 and 0.2 seconds share one bubble showing 10; another at 0.35 gets a new one.
    if (bubble_ && now - bubble_time_ < kBubble_Gather) {
      bubble_sum_ += _delta;
    } else {
      glm::vec3 at = HERO::_->object().transform.position() + glm::vec3(0, 2.5f, 0);
      bubble_ = world().clone(*_pref_Sms, at, glm::quat(1, 0, 0, 0), GAME::_ ? &GAME::_->object() : nullptr);
      bubble_sum_ = _delta;
      bubble_time_ = now;
      if (auto* rise = bubble_->find<fx_Trn_Loop>()) rise->_speed = 1;
    }
    if (auto* sms = bubble_->find<Sms>()) sms->fn_("+" + number_text(bubble_sum_));
  }
  return true;
}

bool PROTO::help_shown() const { return _ui_Help && _ui_Help->active_self(); }

// Decides who gets feedback: nobody while the help screen is up, otherwise the hero's unit and
// calls that name no unit. Other characters stay silent.
bool PROTO::heard(Unit* u) const {
  if (help_shown()) return false;
  return !u || (HERO::_ && HERO::_->_Unit.get() == u);
}

void PROTO::fn_Vibro(int _i, Unit* _Unit) {
  if (!heard(_Unit)) return;
  const char* pattern = _i == 1 ? "heavy" : _i == 0 ? "medium" : nullptr;
  if (pattern && world().haptics) world().haptics->play(pattern, world().time.frame);
}

void PROTO::fn_Sound(int _i, Unit* _Unit) {
  if (!heard(_Unit)) return;
  if (_i < 0 || _i >= static_cast<int>(_pref_Sound.size()) || !_pref_Sound[_i]) {
    world().log.line("PROTO: no sound template at index " + std::to_string(_i));
    return;
  }
  GameObject* s = world().clone(*_pref_Sound[_i], GAME::_ ? &GAME::_->object() : nullptr);
  world().destroy(s, 2);
}

// Plays a bare clip on an object made for it. This path does not ask heard(), so the help screen
// does not mute it.
void PROTO::fn_Audio(int _i) {
  if (_i < 0 || _i >= static_cast<int>(_pref_Audio.size())) {
    world().log.line("PROTO: no clip at index " + std::to_string(_i));
    return;
  }
  GameObject* o = world().create("Audio", GAME::_ ? &GAME::_->object() : nullptr);
  auto* src = o->add<eng::AudioSource>();
  src->play_on_awake = false;
  src->clip = _pref_Audio[_i];
  src->play();
  world().destroy(o, 2);
}

// Shows a banner for _time seconds, then shrinks it away in half a second. Callers start it on
// PROTO, not on themselves, so a Help that closes and stops its own routines does not leave the
// banner stuck on screen.
eng::Routine PROTO::ie_Time_Hide(std::string _str, float _time) {
  if (!_pref_ui_Sms || !_ui_Game) co_return;
  eng::Ref<GameObject> banner = world().clone(*_pref_ui_Sms, _ui_Game.get());
  banner->transform.set_local_position({0, 500, 0});
  std::vector<eng::Text*> texts;
  banner->find_all_in_children(texts, true);
  for (std::size_t i = 0; i < texts.size() && i < 2; ++i) texts[i]->text = _str;
  for (float t = 0; t < _time;) {
    t += world().time.dt;
    co_await eng::next_frame();
  }
  // The banner is held by reference and tested again after the waits, since it may be destroyed in
  // the meantime.
  if (!banner) co_return;
  glm::vec3 s0 = banner->transform.local_scale();
  for (float t = 0;;) {
    if (!banner) co_return;
    if (t >= 1) break;
    t += 2 * world().time.dt;
    banner->transform.set_local_scale(s0 * (1 - glm::clamp(t, 0.0f, 1.0f)));
    co_await eng::next_frame();
  }
  world().destroy(banner.get());
}

void PROTO::fn_ui_Close(int _i) {
  if (GameObject* c = child(_ui_Canvas.get(), static_cast<std::size_t>(_i))) c->set_active(false);
  if (ALL::_) ALL::_->_game_mode = _i == 3 ? "Vic" : "Los";
}

// Opens the shop at a tab, or closes it. The opening count goes up on each request, even one that
// only switches the tab or fails for lack of a template. The outline is off while the shop is
// open.
void PROTO::fn_ui_Shop(bool _b, int _n_type) {
  if (_b) {
    if (ALL::_) {
      ALL::_->fn_Analitic("Shop:", ALL::_->_anal_shop);
      ALL::_->_anal_shop += 1;
    }
    // One shop at a time: a second opening turns the open one to the asked tab.
    if (shop_screen_ && SHOP::_) {
      SHOP::_->fn_Group(_n_type);
      return;
    }
    if (!_pref_ui_Shop || !_ui_Canvas) {
      world().log.line("PROTO: " + object().path() + ": _pref_ui_Shop or _ui_Canvas is not set; no shop");
      return;
    }
    GameObject* screen = world().clone(*_pref_ui_Shop, _ui_Canvas.get());
    SHOP* shop = screen->find_in_children<SHOP>(true);
    if (!shop) {
      world().log.line("PROTO: " + object().path() + ": _pref_ui_Shop " + _pref_ui_Shop->name +
                       " holds no SHOP; no shop");
      world().destroy(screen);
      return;
    }
    // Recorded only once a SHOP has been found, so a failed opening leaves nothing for a later
    // call to mistake for an open shop.
    shop_screen_ = screen;
    shop->fn_(_n_type);
    set_outline(world(), false);
  } else {
    // Closing works with no shop open too: time, outline and save are still handled, and only the
    // destroy is skipped.
    world().time.scale = 1;
    // The screen clone itself: the SHOP's parent in a sound screen, and never the canvas.
    if (shop_screen_) world().destroy(shop_screen_.get());
    shop_screen_.reset();
    set_outline(world(), true);
    if (GAME::_) GAME::_->fn_Save_Dress();
  }
}

// Ends the current room as a skip; nothing is restarted. GAME's room routine polls the flag, moves
// the camera rig one room on, and clears it.
void PROTO::fn_Reset() {
  if (GAME::_) GAME::_->fn_Next_But(true);
}

void PROTO::update() {
  const eng::Input& in = world().input;
  if (in.keys.empty()) return;
  eng::Camera* cam = main_camera(world());
  if (in.key("P")) world().log.note("PROTO: pause asked (only the development tools pause)");
  if (in.key("R")) fn_Reset();
  if (in.key("C")) {
    if (_ui_Game) _ui_Game->set_active(false);
    if (_ui_Los) _ui_Los->set_active(true);
  }
  if (in.key("V") && GAME::_) GAME::_->fn_Vic();
  // Goes through the normal earning path, so it also shows a bubble and counts towards the level's
  // earnings.
  if (in.key("M")) fn_Many_Plus(100);
  if (in.key("I") && _ui_Game) _ui_Game->set_active(false);
  if (cam) {
    if (in.key("3")) cam->field_of_view += 5;
    if (in.key("4")) cam->field_of_view -= 5;
    eng::Transform& t = cam->transform();
    if (in.key("5")) t.set_local_position(t.local_position() + glm::vec3(0, 0, 2));
    if (in.key("6")) t.set_local_position(t.local_position() - glm::vec3(0, 0, 2));
  }
  if (in.key("K")) _key_Pict_Time += 1;
  if (in.key("O") && HERO::_ && HERO::_->_Unit) HERO::_->_Unit->_stack_max = 20;
}

}  // namespace game
