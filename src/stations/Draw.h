#pragma once
// Draw: the station that closes a painting room. Touched by the hero, it puts a paint tank on
// the tool-holding figure's spine, and the tank sprays paint balls upward while the hero stands
// near the construction area. The model on the podium starts invisible; every ball that strikes
// it reveals the model's own texture around the struck point through a 64-pixel brush, and the
// podium turns slowly meanwhile. The room ends through its exit gate once the bar is all but
// full: 25000 pixels of the paint texture count a full bar.
//
// The scene must give the podium (construction area → child 0 → child 0) a renderer at
// child 0 → child 0 whose material slot 1 has a readable texture of at least 25000 pixels, and
// a brush texture `_tx_64`. Without them the station says so once in the log and stays idle:
// the room then closes only through its gate.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/World.h"

namespace eng {
class SphereCollider;
class Texture;
class Material;
}  // namespace eng

namespace game {

class Draw : public eng::Behaviour {
 public:
  static inline eng::Ref<Draw> _;

  static constexpr float kRadius = 1;
  static constexpr int kFull = 25000;        // painted pixels that fill the bar
  static constexpr float kDone = 0.99f;      // bar fill that finishes the room
  static constexpr int kHalf = 32;           // the brush square reaches this far each way
  static constexpr int kQueue = 2501;        // drawn blended, so unpainted parts stay unseen
  static constexpr float kTurn = 20;         // podium turn, degrees per second
  static constexpr float kStream_Reach = 6;  // the tank sprays while the hero is this close

  eng::Ref<eng::GameObject> _Next;
  std::string _tx_64;  // the brush, a file under assets/textures; only its alpha counts
  eng::Ref<eng::GameObject> _pref_Balon;
  eng::Ref<eng::GameObject> _pref_Draw_Par;
  eng::Ref<eng::SphereCollider> _Col;
  int _corr_Draw = 0;
  int _progress = 0;
  eng::Ref<eng::GameObject> _trn_Balon;
  std::vector<glm::vec2> _hit_uv_S;  // texture coordinates of strikes not yet painted

  void awake() override;
  void start() override;

  virtual eng::Routine ie_Draw();

  // Paints one strike into the paint texture; (u, v) with v = 0 at the texture's bottom row.
  void strike_at(glm::vec2 _uv);
  // The texture the strikes are painted into while a painting runs, else nothing.
  const std::shared_ptr<eng::Texture>& paint_texture() const { return b_; }

 private:
  eng::Routine ie_Par();
  eng::GameObject* construction_area() const;
  bool can_finish();
  float bar() const;
  void set_bar(float x);

  bool ready_ = false;
  eng::Ref<eng::GameObject> podium_;
  std::shared_ptr<eng::Material> mat_;
  std::shared_ptr<eng::Texture> a_, b_, brush_;
};

}  // namespace game
