#pragma once
// Animation: the module that advances every enabled Animator at the animation moment of the
// frame (unscaled ones by the real frame time) and keeps the controllers and clips they use,
// read once from <assets>/anim/<name>.json and <assets>/anim/clips/<name>.json.
//
// controller() and clip() return null with `error` naming the file and the part at fault; they
// never throw. add_clip and add_controller take code-made assets under a name of their own.
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/anim/AnimClip.h"
#include "platform/anim/Controller.h"
#include "platform/app/Module.h"

namespace eng {

class Animator;

class Animation : public Module {
 public:
  explicit Animation(World& world);
  ~Animation() override;
  Animation(const Animation&) = delete;
  Animation& operator=(const Animation&) = delete;

  const char* name() const override { return "animation"; }
  void animate(float dt) override;

  const Controller* controller(const std::string& name, std::string& error);
  const AnimClip* clip(const std::string& name, std::string& error);
  // A name already taken is refused (false, with error), so animators never lose their assets.
  bool add_clip(const std::string& name, const nlohmann::json& j, std::string& error);
  bool add_controller(const std::string& name, const nlohmann::json& j, std::string& error);

  std::size_t animator_count() const { return animators_.size(); }

 private:
  friend class Animator;
  void add(Animator& a);
  void remove(Animator& a);
  std::string dir() const;

  World& world_;
  std::map<std::string, std::unique_ptr<AnimClip>, std::less<>> clips_;
  std::map<std::string, std::unique_ptr<Controller>, std::less<>> controllers_;
  std::vector<Animator*> animators_;
};

void register_anim_types(Registry& reg);

}  // namespace eng
