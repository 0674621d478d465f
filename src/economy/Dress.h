#pragma once
// Dress: an outfit piece. Buying and putting on are one call, fn_Dress: the first time a
// character puts a piece on he pays its price, after that it is free. The piece put on is always
// a fresh clone of the piece fn_Dress is called on (a catalogue template or the shop's copy of
// it); each kind's fn_() then sets the clone up on its wearer. Pieces are known everywhere by
// their template's object name, which clones keep (the "(Clone)" suffix is dropped).
#include <string>
#include <vector>

#include "platform/core/World.h"

namespace eng {
class Button;
class Collider;
}  // namespace eng

namespace game {

class Unit;

class Dress : public eng::Behaviour {
 public:
  std::string _name = "???";  // shown in the shop's buy panel
  int _price = 100;           // money units, paid once per character

  virtual void fn_Dress(Unit* _unit_Dress);
  virtual void fn_Info() {}

  // The piece's name as the owned list and the store keep it: its object name without "(Clone)".
  std::string dress_name() const;
  static bool owns_outfit(const Unit& u, const std::string& name);

 protected:
  // Replaces the wearer's piece of this kind with a fresh clone of this one.
  virtual void swap_onto(Unit& u) = 0;
  // Shared by the kinds' set-up: the wearer found on this piece or above it, with this piece's
  // name added to his owned list; the clone suffix dropped (and the name owned); every collider
  // in the piece switched off.
  Unit* find_wearer();
  void settle_outfit();
  std::vector<eng::Ref<eng::Collider>> colliders_off();
  // Writes the shop's buy panel: the name, then `label` and `values` (see SHOP).
  void info_texts(const std::string& label, const std::string& values);
  // A replaced piece leaves at once: hidden (so nothing finds it in the wearer any more) and
  // destroyed at the end of the moment.
  static void retire(eng::GameObject& piece);
  // 1 / the x scale of child 0 of the wearer's figure, which carries the model's own scale.
  float unscale(Unit& u);
};

// One shop group: its tab label and its outfit templates in display order. The shop fills
// _but_S with the group's item buttons while it is open.
struct TypeX {
  std::string _name;
  std::vector<eng::Ref<eng::GameObject>> _dress_S;
  std::vector<eng::Ref<eng::Button>> _but_S;
};

}  // namespace game
