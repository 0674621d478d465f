#pragma once
// Controller: the states, layers, float parameters and transitions an Animator runs, read from
// <assets>/anim/<name>.json:
//
//   {"parameters": {"speed": 0},
//    "layers": [{"name": "Base", "weight": 1, "default": "idle", "mask": ["LeftUpperArm", ...],
//                "states": [{"name": "run", "clip": "run", "speed": 1, "loop": true,
//                            "speed_param": "speed"}],
//                "transitions": [{"from": "idle" or "any", "to": "run", "duration": 0.15,
//                                 "exit_time": 0.9,
//                                 "when": [{"param": "speed", "op": ">", "value": 0.1}]}]}]}
//
// Ops are ">", "<", "==", "!=" and "trigger" (fires when the parameter is not 0 and sets it back
// to 0). "mask", "weight", "speed", "loop", "speed_param", "exit_time" and "when" may be left out;
// a transition needs "when" or "exit_time". from_json never throws: it returns false with an
// error naming the part at fault ("layers[0].states[2].clip: ..."), clips included.
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimClip.h"

namespace eng {

struct Controller {
  static constexpr int kMaxLayers = 8;

  struct State {
    std::string name;
    const AnimClip* clip = nullptr;
    float speed = 1;
    bool loop = true;
    int speed_param = -1;  // index into parameters: the state's speed is multiplied by it
  };
  struct Condition {
    enum class Op { Greater, Less, Equal, NotEqual, Trigger };
    int param = 0;
    Op op = Op::Greater;
    float value = 0;
  };
  struct Transition {
    int from = -1;  // -1: from any other state
    int to = 0;
    float duration = 0.1f;
    float exit_time = -1;  // normalized time the source must reach; -1: none
    std::vector<Condition> when;
  };
  struct Layer {
    std::string name;
    float weight = 1;
    int default_state = 0;
    BoneMask mask = kAllBones;
    std::vector<State> states;
    std::vector<Transition> transitions;
    int find(std::string_view state) const;
  };

  std::string name;
  std::vector<std::pair<std::string, float>> parameters;  // name and default value
  std::vector<Layer> layers;
  BoneMask rot_mask = 0;  // every bone some clip rotates
  BoneMask pos_mask = 0;

  int parameter(std::string_view n) const;
  using ClipSource = std::function<const AnimClip*(const std::string& name, std::string& error)>;
  static bool from_json(const nlohmann::json& j, const std::string& name, const ClipSource& clips, Controller& out,
                        std::string& error);
};

}  // namespace eng
