#pragma once
// GAME: runs the rooms of a level one after another, flies the camera between them, declares
// victory, and is the parent of the transient clones other behaviours make.
#include "platform/anim/Curve.h"
#include "platform/core/World.h"

namespace game {

class GAME : public eng::Behaviour {
 public:
  static inline eng::Ref<GAME> _;

  eng::Curve _cur_Fly;
  eng::Ref<eng::GameObject> _pref_Kran_Point;
  eng::Ref<eng::GameObject> _pref_Baza;
  float timeScale = 1;
  std::string _Controler;  // animator controller given to every suit
  bool _b_Next_But = false;
  int _x_steep = 14;
  int i_Room = 1;

  bool _b_Next() const { return b_next_; }
  void set_b_Next(bool b) { b_next_ = b; }

  void awake() override;
  void start() override;
  void update() override;

  void fn_Next_But(bool _b) { _b_Next_But = _b; }
  eng::Routine ie_Next(eng::Ref<eng::GameObject> _Next);
  void fn_Vic();
  glm::vec3 fn_World_to_Screen(glm::vec3 _v) const;
  // Saved progress: money and outfits restored at the start of a level; written after every
  // purchase, when the shop closes, at a victory, at quit and when the game goes to the
  // background. fn_Null erases the whole store.
  void fn_Load();
  void fn_Save_Dress();
  void fn_Null();
  void on_application_quit() override;
  void on_application_pause(bool paused) override;

  // The camera rig's follow point (the main camera's parent), or nothing.
  eng::GameObject* follow_point() const;

 private:
  eng::Routine ie_Game();
  bool b_next_ = false;
};

}  // namespace game
