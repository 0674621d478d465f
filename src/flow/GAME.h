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
  // background, each save in one transaction. Nothing is written for a level before fn_Load has
  // read its progress back, nor after fn_Null has erased the whole store in this run.
  void fn_Load();
  void fn_Save_Dress();
  void fn_Null();
  void on_application_quit() override;
  void on_application_pause(bool paused) override;

  // The camera rig's follow point (the main camera's parent), or nothing.
  eng::GameObject* follow_point() const;

 private:
  eng::Routine ie_Game();
  bool may_save();
  bool b_next_ = false;
  bool progress_read_ = false;  // fn_Load has run for this level
  bool loading_ = false;        // fn_Load is putting on what the store already holds
  bool reset_ = false;          // fn_Null ran (kept on ALL too, for the levels after this one)
  bool said_early_ = false;
  bool said_reset_ = false;
};

}  // namespace game
