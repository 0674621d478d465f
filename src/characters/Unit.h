#pragma once
// Unit: the body of every walking character. Builds the physical body and navigation agent,
// keeps health and speed, carries the stack of items on its back, pulls dollars in, lists what
// its use capsule touches, and owns the health bar, use ring and bubble above it.
#include <string>
#include <vector>

#include "platform/core/World.h"

namespace eng {
class Rigidbody;
class Collider;
class CapsuleCollider;
class NavAgent;
class Animator;
class MeshRenderer;
}  // namespace eng

namespace game {

class Stack;
class Hp;
class Use;
class Sms;
class Ataka;
class Mask;
class Body;

class Unit : public eng::Behaviour {
 public:
  static constexpr float kUse_Capsule = 0.51f;  // radius of the use capsule that finds stations

  float _magnit_radius = 0;
  int _stack_max = 0;
  std::vector<eng::Ref<eng::GameObject>> _pref_Item_S;
  float _max_hp = 0;
  float _all_hp = 0;
  float _speed = 0;
  int _klan = 0;
  glm::vec3 _v_Correct_Body{0};
  std::vector<eng::Ref<Stack>> _stack_S;
  std::vector<std::string> _str_dress_S;
  eng::Ref<Hp> _Hp;
  eng::Ref<Use> _Use;
  eng::Ref<Sms> _Sms;
  eng::Ref<eng::Rigidbody> _Rigid;
  eng::Ref<eng::CapsuleCollider> _col_Caps;
  eng::Ref<Ataka> _Ataka;
  eng::Ref<Mask> _Mask;
  eng::Ref<Body> _Body;
  eng::Ref<eng::MeshRenderer> _Skin;
  eng::Ref<eng::Animator> _Animat;
  eng::Ref<eng::NavAgent> _Agent;
  std::vector<eng::Ref<eng::Collider>> _col_S;
  int _kol_corr_Use = 0;
  std::vector<eng::Ref<eng::Collider>> _col_Use_L;
  int _corr_Color = 0;

  void awake() override;
  virtual void fn_Destroy();
  void start() override;
  virtual void fn_Sms_Bufer(std::string _str);

  void update() override;
  void late_update() override;

  void fn_Speed_Set(float _f);
  bool fn_Hp_Delta(float _delta);
  glm::vec3 fn_Stack_Pos(int _i);
  void fn_Stack_Plus(Stack* _Stack);
  void fn_Stack_Sort();
  void fn_Stack_Droop();
  void fn_Stack_Go();
  eng::Routine ie_Color();

  // Where carried items hang: the spine bone's grandparent in the animator's skeleton.
  eng::GameObject* back_anchor();
  // The count text callers hand to fn_Sms_Bufer ("3/5").
  std::string stack_text() const;

 private:
  eng::Routine ie_Magnit();
  // Starts the pull of a settled dollar on this collider's object; true when it was one.
  bool magnit_dollar(eng::Collider& c);
  void set_up_suit();
  bool anchor_missing_told_ = false;
};

}  // namespace game
