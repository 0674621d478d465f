// The saved progress: every key the game keeps in the preference store besides the level number
// (written by the victory handler, read by the start-up).
//
//   "_Many"                float  the money account
//   "_str_dress_S.Count"   int    how many outfit pieces the hero owns
//   "_str_dress_S<i>"      text   the name of owned piece i
//   "Body", "Ataka", "Mask" text  the names of the suit, weapon and mask he wears
//
// A damaged store never stops a level: a value of the wrong kind (the store reads it as absent
// and says so), a count out of range, a name the catalogue does not know or a money amount that
// is not a finite number at or above 0 is skipped with one log line, and whatever else is sound
// is restored.
#include <algorithm>
#include <cmath>

#include "characters/HERO.h"
#include "characters/Unit.h"
#include "economy/Ataka.h"
#include "economy/Body.h"
#include "economy/Mask.h"
#include "flow/ALL.h"
#include "flow/GAME.h"
#include "flow/PROTO.h"
#include "platform/store/Prefs.h"

namespace game {

namespace {

constexpr const char* kCount = "_str_dress_S.Count";
// A count beyond this many times the catalogue cannot come from our own saves.
constexpr int kMaxOwnedPerPiece = 4;

Unit* hero_unit() { return HERO::_ ? HERO::_->_Unit.get() : nullptr; }

// A stored name as the log shows it: quoted, with line breaks and other control characters
// escaped, so that one entry is one line whatever the store holds.
std::string shown(const std::string& name) {
  std::string out = "\"";
  for (unsigned char c : name) {
    if (c == '\n')
      out += "\\n";
    else if (c < 0x20 || c == 0x7f)
      out += "\\x" + std::string(1, "0123456789abcdef"[c >> 4]) + "0123456789abcdef"[c & 15];
    else
      out += static_cast<char>(c);
  }
  return out + "\"";
}

void restore_money(eng::World& w) {
  if (!PROTO::_ || !w.prefs->has("_Many")) return;
  float v = w.prefs->get_float("_Many", PROTO::_->_many);
  if (!std::isfinite(v) || v < 0) {
    w.log.line("progress: \"_Many\" is " + std::to_string(v) + ", not an amount; the level's money stands");
    return;
  }
  PROTO::_->_many = v;
  PROTO::_->fn_Many_Plus(0);  // redraws the label
}

int catalogue_index(const std::string& name) {
  if (!PROTO::_) return -1;
  const auto& names = PROTO::_->_dress_name_S;
  auto it = std::find(names.begin(), names.end(), name);
  return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

}  // namespace

void GAME::fn_Load() {
  eng::World& w = world();
  // However it ends, the level's progress has now been read: saves may follow.
  struct Read {
    GAME& g;
    ~Read() { g.progress_read_ = true, g.loading_ = false; }
  } read{*this};
  loading_ = true;
  if (!w.prefs) return;
  restore_money(w);
  Unit* u = hero_unit();
  if (!u) return;
  // The suit the hero stands in is set up first, whoever's first frame comes first, so that a
  // restored suit replaces it instead of joining it.
  if (!u->_Body)
    if (Body* b = u->object().find_in_children<Body>(true)) {
      b->fn_();
      u->_all_hp = u->_max_hp;
    }

  int count = w.prefs->get_int(kCount, 0);
  int limit = kMaxOwnedPerPiece * static_cast<int>(PROTO::_ ? PROTO::_->_dress_name_S.size() : 0) + 16;
  if (count < 0) {
    w.log.line("progress: \"" + std::string(kCount) + "\" is " + std::to_string(count) + ", outside 0.." +
               std::to_string(limit) + "; the outfits are not restored");
    return;
  }
  if (count > limit) {
    // Read what is there rather than lose it: the entries up to the first missing one.
    w.log.line("progress: \"" + std::string(kCount) + "\" is " + std::to_string(count) + ", outside 0.." +
               std::to_string(limit) + "; reading the entries that exist");
    int n = 0;
    while (n < limit && w.prefs->has("_str_dress_S" + std::to_string(n))) ++n;
    count = n;
  }
  if (count < 1) return;
  if (count >= 3) u->_str_dress_S.clear();
  for (int i = 0; i < count; ++i) {
    std::string key = "_str_dress_S" + std::to_string(i);
    std::string name = w.prefs->get_string(key);
    if (catalogue_index(name) < 0) {
      w.log.line("progress: \"" + key + "\" names " + shown(name) + ", which the shop does not sell; ignored");
      continue;
    }
    if (std::find(u->_str_dress_S.begin(), u->_str_dress_S.end(), name) == u->_str_dress_S.end())
      u->_str_dress_S.push_back(name);
  }
  if (count < 3) return;
  for (const char* key : {"Body", "Ataka", "Mask"}) {
    if (!w.prefs->has(key)) continue;
    std::string name = w.prefs->get_string(key);
    int i = catalogue_index(name);
    if (i < 0) {
      w.log.line(std::string("progress: \"") + key + "\" names " + shown(name) +
                 ", which the shop does not sell; skipped");
      continue;
    }
    if (std::find(u->_str_dress_S.begin(), u->_str_dress_S.end(), name) == u->_str_dress_S.end()) {
      // Restoring must never charge: a worn piece missing from the owned list is not worn again.
      w.log.line(std::string("progress: \"") + key + "\" names " + shown(name) + ", which is not owned; skipped");
      continue;
    }
    eng::GameObject* piece = PROTO::_->_dress_pref_S[static_cast<std::size_t>(i)].get();
    if (Dress* d = piece ? piece->find<Dress>() : nullptr) d->fn_Dress(u);
  }
  // Restored suits come with full health.
  if (u->_Body) u->_all_hp = u->_max_hp, u->fn_Hp_Delta(0);
}

bool GAME::may_save() {
  if (loading_) return false;
  eng::Log& log = world().log;
  if (reset_ || (ALL::_ && ALL::_->progress_reset)) {
    if (!said_reset_)
      log.line("progress: the store was erased in this run; nothing more is saved until the next launch");
    said_reset_ = true;
    return false;
  }
  if (!progress_read_) {
    // The scene's starting money and outfits are not the player's: writing them would wipe the store.
    if (!said_early_) log.line("progress: a save before this level's progress was read back is skipped");
    said_early_ = true;
    return false;
  }
  return true;
}

void GAME::fn_Save_Dress() {
  eng::World& w = world();
  if (!w.prefs || !PROTO::_ || !may_save()) return;
  // Money, count, entries and worn pieces reach the store together or not at all.
  eng::Prefs::Batch batch(*w.prefs);
  w.prefs->set_float("_Many", PROTO::_->_many);
  Unit* u = hero_unit();
  if (!u) return;  // after the hero's death only the money is kept
  w.prefs->set_int(kCount, static_cast<int>(u->_str_dress_S.size()));
  for (std::size_t i = 0; i < u->_str_dress_S.size(); ++i)
    w.prefs->set_string("_str_dress_S" + std::to_string(i), u->_str_dress_S[i]);
  if (u->_Body) w.prefs->set_string("Body", u->_Body->object().name);
  if (u->_Ataka) w.prefs->set_string("Ataka", u->_Ataka->object().name);
  if (u->_Mask) w.prefs->set_string("Mask", u->_Mask->object().name);
}

void GAME::fn_Null() {
  if (world().prefs) world().prefs->delete_all();
  reset_ = true;
  if (ALL::_) ALL::_->progress_reset = true;
}

void GAME::on_application_quit() { fn_Save_Dress(); }

void GAME::on_application_pause(bool paused) {
  if (paused) fn_Save_Dress();
}

}  // namespace game
