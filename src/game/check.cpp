#include "game/check.h"

#include <stb/stb_image.h>

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/scene/Check.h"

namespace game {

namespace {

namespace check = eng::check;
using check::Rule;
using eng::CheckCtx;
using eng::GameObject;
using eng::json;

const eng::Component* component_of(const GameObject& o, std::string_view kind) {
  for (auto& c : o.components())
    if (c->type() && c->type()->name == kind) return c.get();
  return nullptr;
}

json field_of(const eng::Component& c, std::string_view name) {
  const eng::FieldInfo* f = c.type() ? c.type()->field(name) : nullptr;
  return f ? f->write(c) : json();
}

Rule same_object(std::string kind, std::string what) {
  return [kind = std::move(kind), what = std::move(what)](CheckCtx& c) {
    if (!component_of(c.object(), kind)) c.fault("", "has no " + kind + " on the same object: " + what);
  };
}

Rule in_tree(std::string kind, std::string what) {
  return [kind = std::move(kind), what = std::move(what)](CheckCtx& c) {
    auto has = [&](auto& self, const GameObject& o) -> bool {
      if (component_of(o, kind)) return true;
      for (const GameObject* ch : o.children())
        if (self(self, *ch)) return true;
      return false;
    };
    if (!has(has, c.object())) c.fault("", "has no " + kind + " on itself or below: " + what);
  };
}

Rule collider_here() {
  return [](CheckCtx& c) {
    for (const char* k : {"SphereCollider", "BoxCollider", "CapsuleCollider", "MeshCollider"})
      if (component_of(c.object(), k)) return;
    c.fault("", "has no collider on the same object: no magnet can find it");
  };
}

// Stations that close a room find its exit gate at child 0 of their parent, the room.
Rule in_room_with_gate() {
  return [](CheckCtx& c) {
    const GameObject* room = c.object().parent();
    if (!room || !room->child(0)) c.fault("room", "is not inside a room whose child 0 is the exit gate");
  };
}

// Model and crane rooms build the pieces of child <room index> of the construction area.
Rule detail_group() {
  return [](CheckCtx& c) {
    const GameObject* room = c.object().parent();
    const GameObject* root = room ? room->parent() : nullptr;
    const GameObject* area = root ? root->child(0) : nullptr;
    if (!room || !area || area == room) {
      c.fault("room", "is not in a room of a level root whose child 0 is the construction area");
      return;
    }
    const GameObject* group = area->child(room->sibling_index());
    if (!group)
      c.fault("room", "the construction area " + area->path() + " has no child " +
                          std::to_string(room->sibling_index()) + " for this room's pieces");
    else if (group->child_count() == 0)
      c.fault("room", "the detail group " + group->path() + " holds no pieces: the room can never be finished");
  };
}

// Every room (children 1 and up of the level root) starts with its exit gate.
Rule rooms_have_gates() {
  return [](CheckCtx& c) {
    const GameObject& root = c.object();
    if (!root.child(0)) c.fault("child #0", "missing: the construction area");
    for (std::size_t i = 1; i < root.child_count(); ++i) {
      const GameObject* gate = root.child(i)->child(0);
      if (!gate || !component_of(*gate, "Next"))
        c.fault_at(
            *root.child(i), "child #0",
            gate ? gate->name + " has no Next: it is not the room's exit gate" : "missing: the room's exit gate");
    }
  };
}

// The painted model: construction area -> #0 -> #0 is the podium, its #0/#0 the renderer whose
// material slot 1 holds the texture the strikes reveal; the bar counts 25000 of its pixels.
Rule paint_texture() {
  return [](CheckCtx& c) {
    constexpr long kFull = 25000;
    const GameObject* room = c.object().parent();
    const GameObject* root = room ? room->parent() : nullptr;
    const GameObject* look = root ? root->find_path("#0/#0/#0/#0/#0") : nullptr;
    const eng::Component* r = look ? component_of(*look, "MeshRenderer") : nullptr;
    json mats = r ? field_of(*r, "materials") : json();
    if (!mats.is_array() || mats.size() < 2 || !mats[1].is_object()) {
      c.fault("podium", "needs construction area -> #0 -> #0 -> #0 -> #0 with a renderer with a material in slot 1");
      return;
    }
    std::string tex = mats[1].value("texture", std::string());
    int w = 0, h = 0, n = 0;
    std::string file = c.assets() + "/textures/" + tex;
    if (tex.empty() || !stbi_info(file.c_str(), &w, &h, &n)) {
      c.fault_at(*look, "MeshRenderer.materials[1].texture",
                 tex.empty() ? "is unset: nothing to reveal" : "\"" + tex + "\" is not a readable image");
      return;
    }
    if (static_cast<long>(w) * h < kFull)
      c.fault_at(*look, "MeshRenderer.materials[1].texture",
                 "\"" + tex + "\" has " + std::to_string(static_cast<long>(w) * h) + " pixels, needs at least " +
                     std::to_string(kFull) + " to fill the bar");
  };
}

Rule desk_bubbles() {
  return [](CheckCtx& c) {
    const GameObject* desk = c.object().find_path("#0/#0");
    if (!desk) return;
    int n = 0;
    auto count = [&](auto& self, const GameObject& o) -> void {
      n += component_of(o, "Sms") != nullptr;
      for (const GameObject* ch : o.children()) self(self, *ch);
    };
    count(count, *desk);
    if (n < 3) c.fault("child #0/#0", "the control desk holds " + std::to_string(n) + " Sms bubbles, needs 3");
  };
}

Rule parent_kind(std::initializer_list<std::string_view> kinds, std::string what) {
  std::vector<std::string> names(kinds.begin(), kinds.end());
  return [names, what = std::move(what)](CheckCtx& c) {
    for (const GameObject* p = &c.object(); p; p = p->parent())
      for (auto& k : names)
        if (component_of(*p, k)) return;
    c.fault("", "has no " + names.front() + " on itself or a parent: " + what);
  };
}

// A reference that must name an object carrying a kind (the field's own type only asks for an object).
Rule names_kind(std::string field, std::string kind) {
  return [field = std::move(field), kind = std::move(kind)](CheckCtx& c) {
    GameObject* o = c.target(field);
    if (o && !component_of(*o, kind)) c.fault(field, "names " + o->path() + ", which has no " + kind);
  };
}

// Outfit groups of the shop: every piece is set and has the child 1 its card is fitted to.
Rule shop_groups() {
  return [](CheckCtx& c) {
    json groups = c.field("_type_S");
    if (!groups.is_array() || groups.empty()) {
      c.fault("_type_S", "has no groups: the shop sells nothing");
      return;
    }
    for (std::size_t g = 0; g < groups.size(); ++g) {
      json pieces = groups[g].is_object() ? groups[g].value("_dress_S", json::array()) : json::array();
      std::string at = "_type_S[" + std::to_string(g) + "]._dress_S";
      if (pieces.empty()) c.fault(at, "is empty");
      for (std::size_t i = 0; i < pieces.size(); ++i) {
        GameObject* piece = c.target_of(pieces[i]);
        if (!piece)
          c.fault(at + "[" + std::to_string(i) + "]", "names no outfit");
        else if (!piece->child(1))
          c.fault(at + "[" + std::to_string(i) + "]", piece->path() + " has no child 1 to fit its card by");
      }
    }
  };
}

// Run guards start at 0: a stored count above 0 would keep their routine from ever running.
void guards_start_at_zero(eng::Registry& reg) {
  for (auto& t : reg.types())
    for (auto& f : t->fields) {
      std::string_view n = f.name;
      if (n.starts_with("_corr_") || n.starts_with("_kol_corr_"))
        reg.checks.push_back({t->name, check::within(f.name, 0, 0)});
    }
}

// Every station use holds its ring for _time_use seconds; the finders and the ring divide by it.
void use_times(eng::Registry& reg) {
  for (auto& t : reg.types())
    if (t->field("_time_use")) reg.checks.push_back({t->name, check::at_least("_time_use", 0)});
}

}  // namespace

void register_checks(eng::Registry& reg) {
  guards_start_at_zero(reg);
  use_times(reg);
  const std::pair<const char*, Rule> rules[] = {
      // The hub: its canvas screens by index, the sound and icon tables by index, its templates.
      {"PROTO", check::set("_ui_Canvas")},
      {"PROTO", check::child_of("_ui_Canvas", "#0", "the help screen")},
      {"PROTO", check::child_of("_ui_Canvas", "#1/#0/#0/#1/#0", "the in-game panel's progress bar")},
      {"PROTO", check::child_of("_ui_Canvas", "#1/#0/#1", "the joystick")},
      {"PROTO", check::child_of("_ui_Canvas", "#1/#0/#2", "the money label")},
      {"PROTO", check::child_of("_ui_Canvas", "#1/#0/#3", "the shop button")},
      {"PROTO", check::child_of("_ui_Canvas", "#2/#0", "the defeat screen's button")},
      {"PROTO", check::child_of("_ui_Canvas", "#3/#0", "the victory screen's button")},
      {"PROTO", check::entries("_pref_Sound", 12)},
      {"PROTO", check::entries("_pref_Audio", 6)},
      {"PROTO", check::files("_pref_Audio", "sounds", ".wav")},
      {"PROTO", check::entries("_tx_Use_S", 9)},
      {"PROTO", check::files("_tx_Use_S", "textures")},
      {"PROTO", check::set("_pref_ui_Sms")},
      {"PROTO", check::set("_pref_Shop")},
      {"PROTO", names_kind("_pref_Shop", "SHOP")},
      {"PROTO", check::set("_pref_ui_Shop")},
      {"PROTO", check::set("_pref_Sms")},
      {"PROTO", check::set("_pref_Sms_Jewl")},
      {"PROTO", names_kind("_pref_Sms_Jewl", "Sms")},
      {"PROTO", check::set("_pref_Hp")},
      {"PROTO", names_kind("_pref_Hp", "Hp")},
      {"PROTO", check::set("_pref_Use")},
      {"PROTO", names_kind("_pref_Use", "Use")},
      {"PROTO", check::keyed("_cur_Soft")},
      {"PROTO", check::keyed("_cur_Para")},
      {"PROTO", check::keyed("_cur_Acc")},
      {"PROTO", check::keyed("_cur_Break")},
      {"PROTO", check::keyed("_cur_On")},
      {"PROTO", check::keyed("_cur_Zig_Zag")},
      {"PROTO", check::at_least("_many", 0)},
      {"GAME", check::keyed("_cur_Fly")},
      {"GAME", check::above("timeScale", 0)},
      {"GAME", check::text("_Controler")},
      {"LEVEL", rooms_have_gates()},
      {"Help", check::child("#0", "the hint arrow")},
      {"Help", check::child("#1", "the hint target")},
      {"Settings", check::set("_but_Sound")},
      {"Settings", check::set("_but_Vibro")},
      {"Next", check::child("#3", "the part hidden once the gate opens")},
      // Characters and their widgets.
      {"Unit", check::at_least("_stack_max", 0)},
      {"Unit", check::above("_max_hp", 0)},
      {"Unit", check::at_least("_speed", 0)},
      {"Unit", check::within("_klan", 0, 1)},
      {"Unit", check::at_least("_magnit_radius", 0)},
      {"HERO", same_object("Unit", "the hero does not move")},
      {"Thif", same_object("Unit", "the thief stands still")},
      {"JOY", check::set("m_Raycaster")},
      {"Bot", in_tree("Animator", "the figure cannot hold the station tools")},
      {"Hp", check::child("#0/#0", "the bar's background")},
      {"Hp", check::child("#0/#1", "the bar's fill line")},
      {"Use", check::child("#0", "the ring's renderer")},
      {"Use", check::child("#2", "the icon's renderer")},
      // Production.
      {"Mine", check::entries("_item_S", 1)},
      {"Mine_X", check::within("_n_size", 0, 2)},
      {"Mine_X", check::at_least("count", 1)},
      {"Mine_X", check::set("_pref_Stack_Tresh")},
      {"Mine_X", check::entries("_pref_Partic", 3)},
      {"Mine_X", check::child("#2", "the third of its shapes")},
      {"Fact", check::at_least("_xx", 1)},
      {"Fact", check::at_least("_zz", 1)},
      {"Fact", check::child("#0", "its body")},
      {"Fact", check::set("_pref_Detail_Ava")},
      {"Fact", check::keyed("_cor_Trash_In")},
      {"Fact_Pallet", check::at_least("_xx", 1)},
      {"Fact_Pallet", check::at_least("_zz", 1)},
      {"Fact_Pallet", check::child("#0", "its body")},
      {"Pallet", check::at_least("_xx", 1)},
      {"Pallet", check::at_least("_zz", 1)},
      {"Pallet", parent_kind({"Fact", "Fact_Pallet"}, "it stores trash and feeds nothing")},
      {"ItemPlace", check::set("prefab")},
      {"ItemPlace", check::at_least("count", 0)},
      {"Drone", check::above("speed", 0)},
      {"Drone", check::at_least("maxItems", 1)},
      {"Drone", check::set("prefabItem")},
      {"Drone", check::set("backpack")},
      {"Drone", check::placed("endPos")},
      {"Drone", check::placed("dropPallet")},
      {"Drone2", check::above("speed", 0)},
      {"Drone2", check::at_least("maxItems", 1)},
      {"Drone2", check::set("prefabItem")},
      {"Drone2", check::placed("startPos")},
      {"Drone2", check::placed("endPos")},
      {"Drone2", check::placed("dropPallet")},
      {"Cargo", check::child("#0/#0", "the car (child 0) and the load it carries (its child 0)")},
      {"Cargo", check::at_least("_kol_hodok", 1)},
      // Room stations.
      {"Printer_X", check::above("_timer", 0)},
      {"Printer_X", check::at_least("_max_count", 1)},
      {"Printer_X", check::at_least("_cout", 1)},
      {"Printer_X", check::set("_pref_Dollar")},
      {"Printer_X", check::set("_pref_Many")},
      {"Printer_X", check::child("#0/#1", "the part that gets the outline")},
      {"Printer", check::above("_timer", 0)},
      {"Printer", check::set("_pref_Item")},
      {"Model", in_room_with_gate()},
      {"Model", detail_group()},
      {"Kran", in_room_with_gate()},
      {"Kran", detail_group()},
      {"Kran", check::child("#0/#0", "the cabin (child 0) and its control desk")},
      {"Kran", check::child("#0/#0/#1", "the control stick beside the cabin button")},
      {"Kran", check::child("#1/#0", "the rope of the winch trolley")},
      {"Kran", check::child("#1/#1/#1", "the hook's holder of the lifted piece")},
      {"Kran", check::child("#2/#0/#3", "the part hidden in the cabin")},
      {"Kran", desk_bubbles()},
      {"Kran", check::set("_pref_Trans")},
      {"Kran", check::keyed("_cur_Cam")},
      {"Kran", check::keyed("_cur_Desk")},
      {"Kran_Input", parent_kind({"Kran"}, "the button does nothing")},
      {"Fuel", in_room_with_gate()},
      {"Fuel", check::child("#0", "the filling point")},
      {"Fuel", check::child("#1", "the nozzle")},
      {"Draw", in_room_with_gate()},
      {"Draw", paint_texture()},
      {"Draw", check::files("_tx_64", "textures")},
      {"Draw", check::set("_pref_Balon")},
      // Money, outfits and combat.
      {"Ataka", check::above("_reload", 0)},
      {"Ataka", check::at_least("_count", 1)},
      {"Ataka", check::above("_distance", 0)},
      {"Ataka", check::set("_pref_Out")},
      {"Ataka", names_kind("_pref_Out", "Out")},
      {"Ataka", check::at_least("_price", 0)},
      {"Body", check::at_least("_price", 0)},
      {"Body", check::above("_max_hp", 0)},
      {"Body", in_tree("Animator", "the wearer cannot hold a weapon, a mask or a stack")},
      {"Mask", check::at_least("_price", 0)},
      {"Out", check::above("_speed", 0)},
      {"Out", check::above("_life", 0)},
      {"Out", same_object("Rigidbody", "the projectile cannot fly")},
      {"Dollar", same_object("Rigidbody", "the note does not fall and is pulled at once")},
      {"Dollar", collider_here()},
      {"MoneyDelAnim", same_object("Animator", "nothing to stop")},
      {"SHOP", check::child("#0/#0", "the frame's close button")},
      {"SHOP", check::child("#0/#1", "the frame's money label")},
      {"SHOP", check::child("#0/#2", "the frame's hero preview button")},
      {"SHOP", check::child("#0/#4", "the frame's buy panel")},
      {"SHOP", check::child("#1", "the parent of the item lists")},
      {"SHOP", check::child("#2", "the parent of the tabs")},
      {"SHOP", check::set("_pref_Scroll")},
      {"SHOP", check::child_of("_pref_Scroll", "#0/#0/#0", "the list's content holder")},
      {"SHOP", check::set("_pref_But_Group")},
      {"SHOP", check::set("_pref_But")},
      {"SHOP", shop_groups()},
      {"Point_Hp", check::set("_pref_menu_Hp")},
      {"Point_Hp", check::child_of("_pref_menu_Hp", "#1/#0/#2", "the menu panel's buy button")},
      {"Point_Hp", check::at_least("_price", 0)},
      {"Point_Thif", check::set("_pref_menu_Thif")},
      {"Point_Thif", check::child_of("_pref_menu_Thif", "#1/#0/#3", "the menu panel's preview slot")},
      {"Point_Thif", check::set("_pref_Obj")},
      {"Point_Thif", names_kind("_pref_Obj", "Thif")},
      {"Point_Thif", check::at_least("_price", 0)},
      {"Point_Shop", check::within("_n_type", 0, 2)},
      {"Worker", check::at_least("cost", 0)},
      {"Worker", check::placed("bot")},
      {"Worker", check::placed("fillProgress")},
      {"Grid", check::at_least("_columns", 1)},
      {"CoinsInformer", check::set("money_counter")},
      {"CoinsInformer", check::set("cam")},
      {"CoinsInformer", check::set("moneyFly")},
      {"FlyBg", check::set("meshR")},
      {"TopProgress", check::child("#1", "the fill")},
      // Effects.
      {"fx_Trn_Loop", check::above("_speed", 0)},
      {"fx_Trn_Loop", check::keyed("_cur")},
      {"fx_Area", check::child("#0", "the mark shown while the hero is inside")},
      {"DestroyDelay", check::at_least("delay", 0)},
      {"DestroyFx", check::entries("ps", 1)},
  };
  for (const auto& [kind, rule] : rules) reg.checks.push_back({kind, rule});
}

}  // namespace game
