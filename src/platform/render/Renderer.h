#pragma once
// Renderer: the picture. At the draw moment of the frame it culls the renderers against the
// main camera (sending became-visible and became-invisible calls), draws the shadow map of the
// directional light, the sky, the meshes (instanced: one draw per mesh part and material kind),
// lines, particles and 3D text, the outline effect, and last the interface canvases, followed by
// the meshes that hang under interface elements (drawn in the canvas's pixels, lit by a fixed
// interface light, over the canvas; they take no part in the world's picture). The
// picture is made at the logical screen size into an off-screen target, then shown scaled in
// the window and, with --capture, written out as PNG (off-screen, the frame waits for the GPU
// so that the render phase's time is the picture's). At the animation moment it steps the
// particle systems. In headless runs without --capture no GL context exists: the scene logic
// (cameras, culling calls, particles) still runs, drawing is skipped.
//
// Errors: no exception leaves here. A mesh, texture or font that cannot be read, a GL context
// that cannot be made or a capture file that cannot be written is logged once, naming the
// object and file; the rest of the picture goes on.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/app/Module.h"
#include "platform/app/Timings.h"
#include "platform/core/Random.h"
#include "platform/core/Slots.h"

namespace eng {

class World;
struct Options;
class Window;
class Camera;
class MeshRenderer;
class LineRenderer;
class TextMesh;
class Light;
class RenderSettings;
class Outline;
class OutlineEffect;
class ParticleSystem;
class Texture;
class Font;
class GameObject;
class RectTransform;
struct MeshData;
class Device;
class Offscreen;
struct Target;
struct Frame;
struct MeshUniforms;
class Program;

// Components of one kind that exist (active or not); the renderer filters at draw time. Most
// kinds keep the order they came in (the first camera, the first settings win). A kind that
// carries a `roster_slot_` (the mesh renderers: a big scene has tens of thousands, and every
// projectile that lands takes one away) is kept in no particular order and leaves in constant
// time: the last one moves into its place.
template <class T>
class Roster {
 public:
  void add(T* c) {
    if constexpr (kSlotted)
      enlist(items_, *c, &T::roster_slot_);
    else
      items_.push_back(c);
  }
  void remove(T* c) {
    if constexpr (kSlotted) {
      unlist(items_, *c, &T::roster_slot_);
    } else {
      for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i] == c) {
          items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
          return;
        }
    }
  }
  const std::vector<T*>& items() const { return items_; }

 private:
  static constexpr bool kSlotted = requires(T * c) { c->roster_slot_; };
  std::vector<T*> items_;
};

// A world text of the latest drawn frame: where it landed, and whether it was drawn at all
// (one that found no place off the interface and inside the screen is left out).
struct WorldTextRect {
  const TextMesh* text;
  glm::vec4 rect;  // screen pixels, bottom-left origin
  bool shown;
};

struct RenderStats {
  int draw_calls = 0;
  long triangles = 0;
  int visible = 0;  // mesh renderers in the main camera's view
  long frames_drawn = 0;
};

class Renderer : public Module {
 public:
  static constexpr int kMaxPointLights = 4;
  static constexpr int kShadowMapSize = 1024;
  static constexpr float kShadowDistance = 25;  // metres from the camera that get shadows
  static constexpr std::size_t kMaxMeshFiles = 256;
  static constexpr std::size_t kMaxTextureFiles = 256;

  Renderer(World& world, const Options& opts, Window* window);
  ~Renderer() override;
  const char* name() const override { return "render"; }
  void animate(float dt) override;
  void draw() override;

  bool drawing() const { return device_ != nullptr; }
  glm::ivec2 size() const { return size_; }
  Camera* main_camera() const;
  const RenderStats& stats() const { return stats_; }
  const std::vector<WorldTextRect>& world_texts() const { return world_texts_; }
  const Timings& draw_calls() const { return draw_calls_; }  // of every frame drawn, as counts
  // The last picture, RGBA, top row first; false when nothing is drawn.
  bool read_pixels(std::vector<std::uint8_t>& rgba);

  // A texture file under assets/textures (cached); nullptr with one log line naming `who`.
  std::shared_ptr<Texture> texture(const std::string& file, const std::string& who);
  // A primitive name or a glTF file under assets/meshes (cached); nullptr as above.
  std::shared_ptr<MeshData> mesh(const std::string& name, const std::string& who);
  Font* font(bool bold);

  // Used when the scene has no RenderSettings.
  float ambient_intensity = 1;
  glm::vec3 ambient_sky{0.46f, 0.50f, 0.58f};
  glm::vec3 ambient_ground{0.34f, 0.31f, 0.30f};

  Roster<Camera> cameras;
  Roster<MeshRenderer> meshes;
  Roster<LineRenderer> lines;
  Roster<TextMesh> texts;
  Roster<Light> lights;
  Roster<RenderSettings> settings;
  Roster<Outline> outlines;
  Roster<OutlineEffect> outline_effects;
  Roster<ParticleSystem> particles;

 private:
  // The main camera's view of this frame, culled; null when there is no camera.
  Camera* look(Frame& f);
  void paint(Camera* cam, Frame& f);
  void paint_now();
  bool capture_due() const;
  void cull(Camera& cam, Frame& f);
  void gather(Frame& f);
  void render(Camera* cam, Frame& f);
  void draw_meshes(Frame& f, bool blended);
  void draw_shadow(Frame& f);
  void draw_sky(const Camera& cam, const Frame& f);
  // The screen rows [x, y) where the sky may show: those the largest solid box in view does not
  // cover from edge to edge.
  glm::ivec2 sky_rows(const Camera& cam, const Frame& f);
  // Makes the variant for a draw current, with the pass's uniforms when it changes `current`.
  Program* use_mesh_program(const MeshUniforms& u, bool lit, bool textured, Program*& current);
  void draw_effects(Frame& f);
  void draw_outline(Frame& f);
  void draw_canvas();
  void draw_canvas_meshes();
  // Whether one of this frame's canvases is among the renderer's ancestors.
  bool under_canvas(MeshRenderer& r);
  void capture();
  void present();
  bool open_device();
  void once(const std::string& key, const std::string& line);

  World& world_;
  Window* window_;
  glm::ivec2 size_;
  std::string capture_dir_;
  int capture_every_;
  bool draw_all_;
  std::unique_ptr<Offscreen> offscreen_;
  std::unique_ptr<Device> device_;
  // rows_ and tiles_: the outline's texel per row of a tile and per tile
  std::unique_ptr<Target> main_, mask_, rows_, tiles_, shadow_;
  std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;
  std::unordered_map<std::string, std::shared_ptr<MeshData>> meshes_;
  std::unique_ptr<Font> fonts_[2];
  bool font_failed_[2] = {false, false};
  std::unordered_set<std::string> logged_;
  RenderStats stats_;
  Timings draw_calls_;
  // This frame's live canvases, and the meshes under their elements with the element each
  // hangs under.
  std::vector<const GameObject*> canvas_roots_, last_canvas_roots_;
  // Steps on whenever the set of canvases changes; a renderer's answer also lapses when its own
  // way up changes (its object's parents stamp).
  std::uint64_t canvas_generation_ = 1;
  std::vector<std::pair<MeshRenderer*, const RectTransform*>> canvas_meshes_;
  Random fx_random_{0x5eed};  // effects draw their own numbers so the game's sequence stays put
  long painted_frame_ = -1;
  std::vector<WorldTextRect> world_texts_;  // the frame whose picture the framebuffer holds
};

}  // namespace eng
