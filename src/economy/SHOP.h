#pragma once
// SHOP: the outfit shop screen. Builds one tab and one list per catalogue group and one item
// button per outfit (a small copy of the piece on a card with its price or an owned mark), shows
// a live copy of the hero that moves on real time while the game is paused, and a buy panel for
// the selected piece whose button buys it or puts it on.
//
// Screen layout it relies on (children of its object): 0 the frame (0 close button, 1 money text,
// 2 hero preview button, 4 buy panel: name, label and values texts, then the buy button), 1 the
// parent of the item lists, 2 the parent of the tabs. Inside a list, child 0/0/0 holds the items.
#include <string>
#include <vector>

#include "economy/Dress.h"
#include "platform/core/World.h"

namespace eng {
class Animator;
class Button;
class Text;
}  // namespace eng

namespace game {

class Unit;

class SHOP : public eng::Behaviour {
 public:
  static inline eng::Ref<SHOP> _;

  std::vector<TypeX> _type_S;  // the catalogue: 0 weapons, 1 masks, 2 suits
  eng::Ref<Dress> _dress_Select;
  eng::Ref<Unit> _Unit;
  glm::vec4 _c_Bg_Group{1, 0.8f, 0.3f, 1};  // the open tab
  eng::Ref<eng::Button> _pref_But_Group;
  eng::Ref<eng::GameObject> _pref_Scroll;
  eng::Ref<eng::Button> _pref_But;
  std::vector<eng::Ref<eng::GameObject>> _scr_S;
  std::vector<eng::Ref<eng::Button>> _but_Gr_S;
  eng::Ref<eng::Button> _but_Hero;
  eng::Ref<eng::Animator> _Animator;
  eng::Ref<eng::GameObject> _menu_Buy;
  eng::Ref<eng::Button> _but_Buy;
  int _group_Select = 0;

  void fn_(int _n_type);
  eng::Routine ie_Draw();
  void fn_Group(int _i);
  eng::Routine ie_Update_Text();
  eng::Routine ie_Select_Dress();
  void fn_But(eng::Button* in_But);

  // Whether the hero owns the piece named so.
  bool owned(const std::string& name) const;
  // Whether the hero wears it: the name of his weapon, mask or suit.
  bool worn(const std::string& name) const;

 private:
  eng::GameObject* frame_child(std::size_t i) const;
  void fit(eng::GameObject& copy);
  void rebuild_preview();
  eng::Text* money_text() const;
};

}  // namespace game
