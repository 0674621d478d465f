#pragma once
// PROTO: the hub of a level. Owns the canvas and its screens, the money account, the shared
// curves and templates, and the small services every station calls: sounds, clips,
// vibration, banners and the outfit shop. Also answers the debug keys.
#include <string>
#include <vector>

#include "platform/anim/Curve.h"
#include "platform/core/World.h"

namespace eng {
class Text;
}

namespace game {

class Unit;

class PROTO : public eng::Behaviour {
 public:
  static inline eng::Ref<PROTO> _;

  eng::Curve _cur_Soft, _cur_Para, _cur_Acc, _cur_Break, _cur_On, _cur_Zig_Zag;
  std::vector<std::string> _pref_Audio;  // clip names under assets/sounds, by index
  eng::Ref<eng::GameObject> _ui_Canvas;
  eng::Ref<eng::GameObject> _ui_Help, _ui_Game, _ui_Los, _ui_Vic;
  eng::Ref<eng::GameObject> _ui_Progress, _ui_Joystick, _ui_Dollar;
  eng::Ref<eng::Text> _txt_Dollar;
  std::vector<eng::Ref<eng::GameObject>> _pref_Sound;  // sound templates, by index
  eng::Ref<eng::GameObject> _pref_ui_Sms;
  eng::Ref<eng::GameObject> _pref_Shop;
  eng::Ref<eng::GameObject> _pref_ui_Shop;
  eng::Ref<eng::GameObject> _pref_Sms;
  eng::Ref<eng::GameObject> _pref_Sms_Jewl;
  eng::Ref<eng::GameObject> _pref_Hp;
  eng::Ref<eng::GameObject> _pref_Use;
  std::vector<std::string> _tx_Use_S;  // use-ring icons, texture names by index
  float _many = 0;
  std::vector<eng::Ref<eng::GameObject>> _dress_pref_S;
  std::vector<std::string> _dress_name_S;
  int _key_Pict_Time = 0;

  void awake() override;
  void update() override;

  bool fn_Many_Plus(float _delta);
  void fn_Vibro(int _i, Unit* _Unit);
  void fn_Sound(int _i, Unit* _Unit);
  void fn_Audio(int _i);
  eng::Routine ie_Time_Hide(std::string _str, float _time);
  void fn_ui_Close(int _i);
  void fn_ui_Shop(bool _b, int _n_type);
  void fn_Reset();
  // Flattens the shop template's groups into _dress_pref_S and _dress_name_S.
  void build_catalogue();

  // The amount as the money label writes it: shortest general form, then "$".
  static std::string money_text(float v);
  // The hub's curve `c` at t, clamped to 0..1: the easing of a move. Without a hub (a test
  // scene) the move goes straight: t, clamped.
  static float eased(const eng::Curve PROTO::*c, float t);
  // The hub's curve at t as it stands (an arc's height, a pop's scale, a sway); 0 without a hub.
  static float shape(const eng::Curve PROTO::*c, float t);

 private:
  bool help_shown() const;
  bool heard(Unit* u) const;
  eng::Ref<eng::GameObject> shop_screen_;
  // The newest "+" bubble: amounts earned while it is young are added to it, so a burst of
  // dollars reads as one sum instead of a pile of overlapping texts.
  eng::Ref<eng::GameObject> bubble_;
  float bubble_sum_ = 0;
  double bubble_time_ = 0;
};

}  // namespace game
