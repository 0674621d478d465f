/*
 * Registers the outfit kinds, the shop and the grid, and teaches the field system to load, save
 * and clone a shop group. The FieldIO specialisation has to stand before register_outfits, because
 * registering the shop's groups makes use of it. add_dress gives the three outfit kinds their
 * shared name and price, and shop_groups checks the nested group data, which the rules on single
 * fields do not look into.
 */
#include "economy/register_outfits.h"

#include "characters/Unit.h"
#include "economy/Ataka.h"
#include "economy/Body.h"
#include "economy/Grid.h"
#include "economy/Mask.h"
#include "economy/SHOP.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Check.h"
#include "platform/scene/Fields.h"
#include "platform/ui/Widgets.h"

namespace eng {

// A shop group in a scene file: {"_name": "Guns", "_dress_S": [{"template": "Pistol"}, ...]}.
template <>
struct FieldIO<game::TypeX> {
  // Only keys present in the JSON are touched, so a group without "_but_S" leaves that list as it
  // was. An unknown key is an error, which keeps a misspelt one from being dropped in silence.
  static void read(const json& j, game::TypeX& v, LoadCtx& ctx) {
    if (!j.is_object())
      throw FieldError("expected a group {\"_name\": text, \"_dress_S\": [outfits]}, got " + j.dump());
    for (auto& [key, value] : j.items()) {
      try {
        if (key == "_name")
          FieldIO<std::string>::read(value, v._name, ctx);
        else if (key == "_dress_S")
          FieldIO<std::vector<Ref<GameObject>>>::read(value, v._dress_S, ctx);
        else if (key == "_but_S")
          FieldIO<std::vector<Ref<Button>>>::read(value, v._but_S, ctx);
        else
          throw FieldError("unknown key (a group has _name, _dress_S and _but_S)");
      } catch (const FieldError& e) {
        // Puts the key in front of the inner message, so an error deep in a group still tells
        // where it arose: a bad outfit list reads "_dress_S: " and then the cause.
        throw FieldError(key + ": " + e.what());
      }
    }
  }
  // Writes all three keys even when a list is empty, and they are the same three that read
  // accepts. A new member of the group has to be added to read, write and copy alike.
  static json write(const game::TypeX& v) {
    return {{"_name", v._name},
            {"_dress_S", FieldIO<std::vector<Ref<GameObject>>>::write(v._dress_S)},
            {"_but_S", FieldIO<std::vector<Ref<Button>>>::write(v._but_S)}};
  }
  // The name is plain text and is simply assigned; the two lists hold references to objects, so
  // they are copied with the clone map at hand.
  static void copy(const game::TypeX& from, game::TypeX& to, const CloneMap& map) {
    to._name = from._name;
    FieldIO<std::vector<Ref<GameObject>>>::copy(from._dress_S, to._dress_S, map);
    FieldIO<std::vector<Ref<Button>>>::copy(from._but_S, to._but_S, map);
  }
};

}  // namespace eng

namespace game {

namespace {

namespace check = eng::check;

// Outfit groups of the shop: every piece is set and has the child 1 its card is fitted to.
check::Rule shop_groups() {
  // Works on the JSON form of the field rather than on a live SHOP, and resolves each outfit
  // through the check context.
  return [](eng::CheckCtx& c) {
    eng::json groups = c.field("_type_S");
    // Returning here also keeps the loop below from indexing a value that is not an array.
    if (!groups.is_array() || groups.empty()) {
      c.fault("_type_S", "has no groups: the shop sells nothing");
      return;
    }
    for (std::size_t g = 0; g < groups.size(); ++g) {
      // A group that is not an object, or has no "_dress_S", is treated as having no pieces and is
      // reported as empty below; value() may only be called on an object.
      eng::json pieces = groups[g].is_object() ? groups[g].value("_dress_S", eng::json::array()) : eng::json::array();
      // Builds the place named in the fault: for the second group g is 1 and the text is
      // "_type_S[1]._dress_S", to which its first piece adds "[0]".
      std::string at = "_type_S[" + std::to_string(g) + "]._dress_S";
      // A fault does not end the loop, so one pass reports every bad group and piece.
      if (pieces.empty()) c.fault(at, "is empty");
      for (std::size_t i = 0; i < pieces.size(); ++i) {
        eng::GameObject* piece = c.target_of(pieces[i]);
        // The null test has to come first, since the next branch calls child and path on the
        // piece.
        if (!piece)
          c.fault(at + "[" + std::to_string(i) + "]", "names no outfit");
        else if (!piece->child(1))
          c.fault(at + "[" + std::to_string(i) + "]", piece->path() + " has no child 1 to fit its card by");
      }
    }
  };
}

// Returns the builder so that the caller can chain the fields and checks of its own kind. T must
// have accessible members _name and _price.
template <class T>
eng::TypeBuilder<T> add_dress(eng::Registry& reg, const std::string& name) {
  return reg.add<T>(name).field("_name", &T::_name).field("_price", &T::_price);
}

}  // namespace

void register_outfits(eng::Registry& reg) {
  // _pref_Out is checked twice: it has to be set, and it has to name the kind "Out", the string
  // under which register_combat adds the projectile.
  add_dress<Ataka>(reg, "Ataka")
      .field("_pref_Out", &Ataka::_pref_Out)
      .field("_distance", &Ataka::_distance)
      .field("_reload", &Ataka::_reload)
      .field("_count", &Ataka::_count)
      .field("_angle", &Ataka::_angle)
      .field("_name_atak", &Ataka::_name_atak)
      .field("_pref_Audio", &Ataka::_pref_Audio)
      .field("_Unit", &Ataka::_Unit)
      .field("_trn_Upper", &Ataka::_trn_Upper)
      .field("_col_S", &Ataka::_col_S)
      .field("_min_dist", &Ataka::_min_dist)
      .field("_v_Body", &Ataka::_v_Body)
      .field("_v_Hips", &Ataka::_v_Hips)
      .field("_v_delta", &Ataka::_v_delta)
      .field("_lerp", &Ataka::_lerp)
      .field("_q_Body", &Ataka::_q_Body)
      .field("_q_Hips", &Ataka::_q_Hips)
      .check(check::above("_reload", 0))
      .check(check::at_least("_count", 1))
      .check(check::above("_distance", 0))
      .check(check::set("_pref_Out"))
      .check(check::names_kind("_pref_Out", "Out"))
      .check(check::at_least("_price", 0));
  add_dress<Body>(reg, "Body")
      .field("_max_hp", &Body::_max_hp)
      .field("_Avatar", &Body::_Avatar)
      .field("_Unit", &Body::_Unit)
      .field("_col_S", &Body::_col_S)
      .check(check::at_least("_price", 0))
      .check(check::above("_max_hp", 0))
      .check(check::in_tree("Animator", "the wearer cannot hold a weapon, a mask or a stack"));
  add_dress<Mask>(reg, "Mask")
      .field("_speed", &Mask::_speed)
      .field("_Unit", &Mask::_Unit)
      .field("_col_S", &Mask::_col_S)
      .check(check::at_least("_price", 0));
  // Paths such as "#0/#4" go by position, counted from 0 at each level: here the fifth child of
  // the first child. Reordering the children of the shop's frame therefore breaks these checks
  // even if no object is renamed. shop_groups comes last and covers what lies inside _type_S.
  reg.add<SHOP>("SHOP")
      .field("_type_S", &SHOP::_type_S)
      .field("_dress_Select", &SHOP::_dress_Select)
      .field("_Unit", &SHOP::_Unit)
      .field("_c_Bg_Group", &SHOP::_c_Bg_Group)
      .field("_pref_But_Group", &SHOP::_pref_But_Group)
      .field("_pref_Scroll", &SHOP::_pref_Scroll)
      .field("_pref_But", &SHOP::_pref_But)
      .field("_scr_S", &SHOP::_scr_S)
      .field("_but_Gr_S", &SHOP::_but_Gr_S)
      .field("_but_Hero", &SHOP::_but_Hero)
      .field("_Animator", &SHOP::_Animator)
      .field("_menu_Buy", &SHOP::_menu_Buy)
      .field("_but_Buy", &SHOP::_but_Buy)
      .field("_group_Select", &SHOP::_group_Select)
      .check(check::child("#0/#0", "the frame's close button"))
      .check(check::child("#0/#1", "the frame's money label"))
      .check(check::child("#0/#2", "the frame's hero preview button"))
      .check(check::child("#0/#4", "the frame's buy panel"))
      .check(check::child("#1", "the parent of the item lists"))
      .check(check::child("#2", "the parent of the tabs"))
      .check(check::set("_pref_Scroll"))
      .check(check::child_of("_pref_Scroll", "#0/#0/#0", "the list's content holder"))
      .check(check::set("_pref_But_Group"))
      .check(check::set("_pref_But"))
      .check(shop_groups());
  // Only _columns is held to a range; _cell and _gap are taken as given.
  reg.add<Grid>("Grid")
      .field("_columns", &Grid::_columns)
      .field("_cell", &Grid::_cell)
      .field("_gap", &Grid::_gap)
      .check(check::at_least("_columns", 1));
}

}  // namespace game
