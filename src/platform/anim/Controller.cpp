/*
 * Builds a Controller from parsed JSON, turning the names of states, parameters and bones into
 * indices and mask bits, so that playing can use them directly. The helpers throw Bad with the
 * path of the field at fault, and from_json() turns that into an error text and an empty result.
 * Order matters: parameters are read before layers, and a layer's mask and states before its
 * default and transitions, because the later parts are checked against the earlier ones.
 */
#include "platform/anim/Controller.h"

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace eng {

namespace {

using json = nlohmann::json;

struct Bad : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Refuses unknown fields, since a misspelt optional one would otherwise quietly leave its default
// in force. The helpers that look up fields rely on this having shown that j is an object.
void only(const json& j, const std::string& where, std::initializer_list<const char*> keys) {
  if (!j.is_object()) throw Bad(where + ": expected an object, got " + j.dump());
  for (auto& [k, v] : j.items()) {
    bool known = false;
    std::string list;
    for (const char* key : keys) {
      known = known || k == key;
      list += (list.empty() ? "" : ", ") + std::string(key);
    }
    if (!known) throw Bad(where + ": unknown field \"" + k + "\" (expected " + list + ")");
  }
}

// The result points into j and is good only as long as j is.
const json& need(const json& j, const char* key, const std::string& where) {
  auto it = j.find(key);
  if (it == j.end()) throw Bad(where + ": missing \"" + key + "\"");
  return *it;
}

std::string text(const json& j, const std::string& where) {
  if (!j.is_string()) throw Bad(where + ": expected a text, got " + j.dump());
  return j.get<std::string>();
}

// Only a missing field gives the fallback; one of the wrong type, null included, is an error.
float number(const json& j, const char* key, float fallback, const std::string& where) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (!it->is_number()) throw Bad(where + "." + key + ": expected a number, got " + it->dump());
  return it->get<float>();
}

int param_index(const Controller& c, const json& j, const std::string& where) {
  std::string n = text(j, where);
  int i = c.parameter(n);
  if (i < 0) throw Bad(where + ": no parameter \"" + n + "\" in \"parameters\"");
  return i;
}

int state_index(const Controller::Layer& l, const json& j, const std::string& where) {
  std::string n = text(j, where);
  int i = l.find(n);
  if (i < 0) throw Bad(where + ": no state \"" + n + "\" in layer \"" + l.name + "\"");
  return i;
}

Controller::Condition condition(const Controller& c, const json& j, const std::string& where) {
  only(j, where, {"param", "op", "value"});
  Controller::Condition k;
  k.param = param_index(c, need(j, "param", where), where + ".param");
  std::string op = text(need(j, "op", where), where + ".op");
  using Op = Controller::Condition::Op;
  if (op == ">")
    k.op = Op::Greater;
  else if (op == "<")
    k.op = Op::Less;
  else if (op == "==")
    k.op = Op::Equal;
  else if (op == "!=")
    k.op = Op::NotEqual;
  else if (op == "trigger")
    k.op = Op::Trigger;
  else
    throw Bad(where + ".op: expected \">\", \"<\", \"==\", \"!=\" or \"trigger\", got \"" + op + "\"");
  // A trigger compares with nothing, so a "value" given for it is accepted but not read. For the
  // other ops it is required, and the 0 below is never used.
  if (k.op != Op::Trigger) {
    if (!j.contains("value")) throw Bad(where + ": missing \"value\"");
    k.value = number(j, "value", 0, where);
  }
  return k;
}

// `c` is the controller still being built: its parameters are looked up here and its bone masks
// are widened.
Controller::Layer layer(Controller& c, const json& j, const std::string& where, const Controller::ClipSource& clips) {
  only(j, where, {"name", "weight", "default", "mask", "states", "transitions"});
  Controller::Layer l;
  l.name = text(need(j, "name", where), where + ".name");
  l.weight = number(j, "weight", 1, where);
  // Reading j["weight"] needs the field to exist, and it does here: the fallback of 1 is in range,
  // so only a given value fails.
  if (l.weight < 0 || l.weight > 1) throw Bad(where + ".weight: expected 0..1, got " + j["weight"].dump());
  if (auto m = j.find("mask"); m != j.end()) {
    if (!m->is_array()) throw Bad(where + ".mask: expected a list of bone names");
    // Starts from no bones instead of the default of all, so an empty list leaves the layer with
    // none.
    l.mask = 0;
    for (std::size_t i = 0; i < m->size(); ++i) {
      std::string w = where + ".mask[" + std::to_string(i) + "]";
      auto b = bone_from_name(text((*m)[i], w));
      if (!b) throw Bad(w + ": not a humanoid bone");
      l.mask |= 1u << static_cast<int>(*b);
    }
  }
  const json& states = need(j, "states", where);
  // With at least one state, the default_state of 0 is valid when "default" is left out.
  if (!states.is_array() || states.empty()) throw Bad(where + ".states: expected a list of at least one state");
  for (std::size_t i = 0; i < states.size(); ++i) {
    std::string w = where + ".states[" + std::to_string(i) + "]";
    const json& sj = states[i];
    only(sj, w, {"name", "clip", "speed", "loop", "speed_param"});
    Controller::State s;
    s.name = text(need(sj, "name", w), w + ".name");
    // find() returns the first match, so a second state of the same name could never be reached.
    if (l.find(s.name) >= 0) throw Bad(w + ".name: a second state \"" + s.name + "\"");
    std::string clip = text(need(sj, "clip", w), w + ".clip");
    std::string error;
    // The state only borrows the clip, which must outlive the controller.
    s.clip = clips(clip, error);
    if (!s.clip) throw Bad(w + ".clip: " + error);
    s.speed = number(sj, "speed", 1, w);
    if (auto lp = sj.find("loop"); lp != sj.end()) {
      if (!lp->is_boolean()) throw Bad(w + ".loop: expected true or false");
      s.loop = lp->get<bool>();
    }
    if (auto sp = sj.find("speed_param"); sp != sj.end()) s.speed_param = param_index(c, *sp, w + ".speed_param");
    // Bones the layer masks out are not counted, so the animator doesn't write them on this clip's
    // account. This needs l.mask to be final by now.
    c.rot_mask |= s.clip->rot_mask & l.mask;
    c.pos_mask |= s.clip->pos_mask & l.mask;
    l.states.push_back(std::move(s));
  }
  if (auto d = j.find("default"); d != j.end()) l.default_state = state_index(l, *d, where + ".default");
  if (auto ts = j.find("transitions"); ts != j.end()) {
    if (!ts->is_array()) throw Bad(where + ".transitions: expected a list");
    for (std::size_t i = 0; i < ts->size(); ++i) {
      std::string w = where + ".transitions[" + std::to_string(i) + "]";
      const json& tj = (*ts)[i];
      only(tj, w, {"from", "to", "duration", "exit_time", "when"});
      Controller::Transition t;
      const json& from = need(tj, "from", w);
      // "any" is taken before state names are tried, so a state called "any" can't be named as a
      // source.
      t.from = from == "any" ? -1 : state_index(l, from, w + ".from");
      t.to = state_index(l, need(tj, "to", w), w + ".to");
      t.duration = number(tj, "duration", 0.1f, w);
      if (t.duration < 0) throw Bad(w + ".duration: expected seconds, at least 0");
      t.exit_time = number(tj, "exit_time", -1, w);
      if (auto wh = tj.find("when"); wh != tj.end()) {
        if (!wh->is_array()) throw Bad(w + ".when: expected a list of conditions");
        for (std::size_t k = 0; k < wh->size(); ++k)
          t.when.push_back(condition(c, (*wh)[k], w + ".when[" + std::to_string(k) + "]"));
      }
      // A negative exit_time in the file counts as none, so it doesn't satisfy this check on its
      // own.
      if (t.when.empty() && t.exit_time < 0)
        throw Bad(w + ": needs \"when\" or \"exit_time\", or it fires every frame");
      l.transitions.push_back(std::move(t));
    }
  }
  return l;
}

}  // namespace

int Controller::Layer::find(std::string_view state) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == state) return static_cast<int>(i);
  return -1;
}

// The index also fits the animator's params_, which is filled in the same order.
int Controller::parameter(std::string_view n) const {
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].first == n) return static_cast<int>(i);
  return -1;
}

bool Controller::from_json(const json& j, const std::string& name, const ClipSource& clips, Controller& out,
                           std::string& error) {
  out = Controller{};
  out.name = name;
  try {
    only(j, "controller", {"parameters", "layers"});
    if (auto ps = j.find("parameters"); ps != j.end()) {
      if (!ps->is_object()) throw Bad("parameters: expected {\"name\": default value}");
      // nlohmann::json keeps object keys sorted, so parameter indices follow the alphabet and not
      // the file.
      for (auto& [k, v] : ps->items()) {
        if (!v.is_number() && !v.is_boolean()) throw Bad("parameters." + k + ": expected a number, got " + v.dump());
        // Booleans become 1 or 0, the same values set_bool() stores.
        out.parameters.emplace_back(k, v.is_boolean() ? (v.get<bool>() ? 1.0f : 0.0f) : v.get<float>());
      }
    }
    const json& ls = need(j, "layers", "controller");
    if (!ls.is_array() || ls.empty() || ls.size() > kMaxLayers)
      throw Bad("layers: expected a list of 1.." + std::to_string(kMaxLayers) + " layers");
    // Each call sees `out` with its parameters complete and adds to its masks before the layer
    // itself is appended.
    for (std::size_t i = 0; i < ls.size(); ++i)
      out.layers.push_back(layer(out, ls[i], "layers[" + std::to_string(i) + "]", clips));
  } catch (const Bad& e) {
    error = e.what();
    out = Controller{};
    return false;
  } catch (const json::exception& e) {
    // The library can throw on its own, as dump() does for text that is not valid UTF-8. `out` may
    // be half filled by then, so it is emptied here too.
    error = e.what();
    out = Controller{};
    return false;
  }
  return true;
}

}  // namespace eng
