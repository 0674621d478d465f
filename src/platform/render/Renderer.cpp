/*
 * Runs the picture side of a frame: choose a camera, cull, draw the scene into an off-screen
 * target, then save it or show it in the window. draw() goes through look(), which fills a Frame
 * and culls, then paint(), capture() and present(); paint_now() does only the first two. Without a
 * device, draw() stops after culling, so visibility callbacks still reach the game. Textures,
 * meshes and fonts are loaded on first use and remembered, failures included, so that a bad file
 * is not read again every frame.
 */
#include "platform/render/Renderer.h"

#include <algorithm>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/app/Options.h"
#include "platform/app/Window.h"
#include "platform/core/Prefetch.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Device.h"
#include "platform/render/Font.h"
#include "platform/render/Frame.h"
#include "platform/render/Light.h"
#include "platform/render/Offscreen.h"
#include "platform/render/Particles.h"
#include "platform/render/Renderers.h"
#include "platform/render/Shaders.h"
#include "platform/render/Texture.h"
#include "platform/scene/Assets.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Ui.h"

namespace eng {

namespace {

constexpr const char* kFontRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kFontBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

}  // namespace

Renderer::Renderer(World& world, const Options& opts, Window* window)
    : world_(world),
      window_(window),
      size_(opts.width, opts.height),
      capture_dir_(opts.capture),
      capture_every_(std::max(opts.capture_every, 1)),
      draw_all_(opts.draw_all) {
  world_.render = this;
  // A window that did not open counts as no window from here on; a capture folder can still bring
  // in the off-screen context.
  if (window_ && !window_->open()) window_ = nullptr;
  bool want = window_ || !capture_dir_.empty();
  if (want && !open_device()) {
    // open_device() may have stopped halfway. Drop everything, the context last, so that a null
    // device_ is the one sign that nothing can be drawn.
    main_.reset();
    mask_.reset();
    rows_.reset();
    tiles_.reset();
    shadow_.reset();
    device_.reset();
    offscreen_.reset();
  }
  if (!capture_dir_.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(capture_dir_, ec);
    if (ec) world_.log.line("render: cannot make the capture folder " + capture_dir_ + ": " + ec.message());
  }
}

Renderer::~Renderer() {
  // GL objects go while the off-screen context is still current. The world is gone by now
  // (the App takes it apart before its modules), so it is not touched here.
  main_.reset();
  mask_.reset();
  rows_.reset();
  tiles_.reset();
  shadow_.reset();
  device_.reset();
  offscreen_.reset();
}

// With a window its own context is used; otherwise an off-screen one is opened first, since the
// device and the targets need a current context. Returns false after logging the reason and leaves
// the clean-up to the constructor.
bool Renderer::open_device() {
  std::string error;
  bool es = window_ && window_->es();
  if (!window_) {
    offscreen_ = std::make_unique<Offscreen>();
    if (!offscreen_->open(error)) {
      world_.log.line("render: no off-screen OpenGL context, nothing is drawn: " + error);
      return false;
    }
    es = offscreen_->es();
  }
  device_ = std::make_unique<Device>(es);
  if (!device_->init(error)) {
    world_.log.line("render: " + error);
    return false;
  }
  main_ = std::make_unique<Target>();
  mask_ = std::make_unique<Target>();
  rows_ = std::make_unique<Target>();
  tiles_ = std::make_unique<Target>();
  shadow_ = std::make_unique<Target>();
  // Rounded up so that a partial tile at the edge has a texel: if tiles were 16 pixels, a width of
  // 1000 would give 1015 / 16 = 63.
  glm::ivec2 tiles = (size_ + shaders::kOutlineTile - 1) / shaders::kOutlineTile;
  if (!main_->make(Target::Kind::Color, size_.x, size_.y) || !mask_->make(Target::Kind::Mask, size_.x, size_.y) ||
      !rows_->make(Target::Kind::Color, tiles.x, size_.y) || !tiles_->make(Target::Kind::Color, tiles.x, tiles.y) ||
      !shadow_->make(Target::Kind::Depth, kShadowMapSize, kShadowMapSize)) {
    world_.log.line("render: cannot make the off-screen framebuffers");
    return false;
  }
  return true;
}

// The key alone decides whether a line was already logged; a different text under the same key is
// dropped.
void Renderer::once(const std::string& key, const std::string& line) {
  if (logged_.insert(key).second) world_.log.line(line);
}

// The first enabled camera flagged main, else the first enabled one, else null.
Camera* Renderer::main_camera() const {
  Camera* first = nullptr;
  for (Camera* c : cameras.items()) {
    if (!c->active_and_enabled()) continue;
    if (c->main) return c;
    if (!first) first = c;
  }
  return first;
}

// Returns null when the file cannot be used. That null is cached too, so later calls return it
// without a new read or log line.
std::shared_ptr<Texture> Renderer::texture(const std::string& file, const std::string& who) {
  auto it = textures_.find(file);
  if (it != textures_.end()) return it->second;
  std::string error;
  std::shared_ptr<Texture> t;
  if (std::string why; !plain_asset_name(file, why))
    error = "the name " + why;
  else
    t = Texture::load(world_.assets_dir + "/textures/" + file, error);
  if (!t) once("texture " + file, "render: " + who + ": texture \"" + file + "\": " + error);
  // Once the cache is full, new files are still returned but are loaded again on each request.
  if (textures_.size() < kMaxTextureFiles) textures_[file] = t;
  return t;
}

// Primitive names come before files, so a file named like a primitive is never reached. The name
// is checked before it touches the disk, and null is returned on failure.
std::shared_ptr<MeshData> Renderer::mesh(const std::string& name, const std::string& who) {
  auto it = meshes_.find(name);
  if (it != meshes_.end()) {
    // The log key is the asker, so each renderer that wants a broken mesh is named once, although
    // the file is read only the first time.
    if (!it->second) once("mesh " + who, "render: " + who + ": mesh \"" + name + "\" could not be read (see above)");
    return it->second;
  }
  std::shared_ptr<MeshData> m = make_primitive(name);
  if (!m) {
    std::string error;
    std::string path = world_.assets_dir + "/meshes/" + name;
    std::string why;
    if (name.empty())
      error = "no mesh named";
    else if (!plain_asset_name(name, why))
      error = "the name " + why;
    else if (!std::filesystem::is_regular_file(path))
      error = "no such file " + path;
    else
      m = load_gltf(path, error);
    if (!m)
      once("mesh " + who, "render: " + who + ": mesh \"" + name + "\": " + error +
                              " (a primitive is box, sphere, capsule, cylinder, plane or quad)");
  }
  if (meshes_.size() < kMaxMeshFiles) meshes_[name] = m;
  return m;
}

Font* Renderer::font(bool bold) {
  int i = bold ? 1 : 0;
  if (fonts_[i]) return fonts_[i].get();
  // A font that failed is not tried again, which keeps text drawing from reopening the file every
  // frame.
  if (font_failed_[i]) return nullptr;
  auto f = std::make_unique<Font>();
  std::string error;
  if (!f->load(bold ? kFontBold : kFontRegular, error)) {
    font_failed_[i] = true;
    world_.log.line("render: text is not drawn: " + error);
    return nullptr;
  }
  fonts_[i] = std::move(f);
  return fonts_[i].get();
}

void Renderer::animate(float dt) {
  // The list is looked up again at each step, so no iterator goes stale if a step changes it.
  for (std::size_t i = 0; i < particles.items().size(); ++i) {
    ParticleSystem* p = particles.items()[i];
    if (p->active_and_enabled()) p->simulate(dt, fx_random_);
  }
}

// Tells whether an ancestor, not the object itself, is a canvas. The answer is kept on the
// renderer and holds while both the set of canvases and the object's chain of parents are
// unchanged; otherwise the walk is repeated.
bool Renderer::under_canvas(MeshRenderer& r) {
  if (canvas_roots_.empty()) return false;
  std::uint64_t stamp = r.object().parents_stamp();
  if (r.canvas_generation_ == canvas_generation_ && r.parents_stamp_ == stamp) return r.under_canvas_;
  bool under = false;
  for (const GameObject* p = r.object().parent(); p && !under; p = p->parent())
    under = std::find(canvas_roots_.begin(), canvas_roots_.end(), p) != canvas_roots_.end();
  r.canvas_generation_ = canvas_generation_;
  r.parents_stamp_ = stamp;
  r.under_canvas_ = under;
  return under;
}

void Renderer::cull(Camera& cam, Frame& f) {
  // Keep last frame's roots for comparison: the generation goes up only when the list differs,
  // which outdates the answers cached by under_canvas().
  last_canvas_roots_.swap(canvas_roots_);
  canvas_roots_.clear();
  canvas_meshes_.clear();
  if (world_.ui)
    for (Canvas* c : world_.ui->canvases()) canvas_roots_.push_back(&c->object());
  if (canvas_roots_ != last_canvas_roots_) ++canvas_generation_;
  const ViewPlanes view(f.view_projection);
  std::vector<std::pair<Ref<GameObject>, bool>> changed;
  const std::vector<MeshRenderer*>& list = meshes.items();
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Renderers lie scattered over the heap: ask for the ones ahead early, the renderer first
    // and its object once the renderer has arrived (the first three lines of each hold what
    // the walk reads).
    if (i + 16 < list.size()) prefetch(list[i + 16], 3 * 64);
    if (i + 8 < list.size()) prefetch(&list[i + 8]->object(), 3 * 64);
    MeshRenderer* r = list[i];
    bool in = false;
    bool on = r->active_and_enabled();
    if (on && under_canvas(*r)) {
      // The nearest RectTransform, starting at the object itself, places the mesh in the canvas;
      // if it has no canvas the mesh is skipped. Such meshes never join f.visible.
      for (const GameObject* o = &r->object(); o; o = o->parent())
        if (const RectTransform* rt = o->find<RectTransform>()) {
          if (rt->canvas()) canvas_meshes_.emplace_back(r, rt);
          break;
        }
    } else if (on && (cam.culling_mask >> r->object().layer() & 1)) {
      // The mask has one bit per layer: 5 lets through layers 0 and 2 but not 1. The mesh is
      // loaded the first time a renderer passes this test, and failed_ stops further attempts.
      if (!r->data_ && !r->failed_) {
        r->data_ = mesh(r->mesh_, r->object().path() + "/MeshRenderer");
        r->failed_ = !r->data_;
      }
      if (r->data_) {
        // xyz is the centre and w the radius.
        glm::vec4 s = bounding_sphere(*r);
        in = view.sees(glm::vec3(s), s.w);
      }
    }
    if (in) f.visible.push_back(r);
    // Becoming visible is always reported, becoming invisible only while the renderer is still
    // enabled. One that was switched off just has its flag cleared.
    if (in != r->visible_ && (in || on)) changed.emplace_back(&r->object(), in);
    r->visible_ = in;
  }
  stats_.visible = static_cast<int>(f.visible.size());
  // Calls go out after the walk: a handler may add or remove renderers.
  for (auto& [obj, in] : changed) {
    // An earlier handler may have destroyed this object.
    if (!obj) continue;
    // Handlers may also change the component list, so collect references first and test each again
    // just before its call.
    std::vector<Ref<Behaviour>> targets;
    for (auto& c : obj->components())
      if (auto* b = c->as_behaviour(); b && !c->destroyed()) targets.emplace_back(b);
    for (auto& b : targets)
      if (b && b->active_and_enabled()) {
        if (in)
          b->on_became_visible();
        else
          b->on_became_invisible();
      }
  }
}

// Fills the camera part of the frame, then culls. view_projection must be set before cull(), which
// builds its planes from it. With no camera it returns null, culls nothing and leaves the
// visibility flags as they were.
Camera* Renderer::look(Frame& f) {
  Camera* cam = main_camera();
  if (!cam) return nullptr;
  f.view = cam->view();
  f.projection = cam->projection();
  f.view_projection = f.projection * f.view;
  f.eye = cam->transform().position();
  f.forward = cam->transform().forward();
  f.right = cam->transform().right();
  f.up = cam->transform().up();
  f.far_plane = cam->far_plane;
  f.shadow_view = cam->projection_to(kShadowDistance) * f.view;
  cull(*cam, f);
  return cam;
}

void Renderer::draw() {
  Frame f;
  // Culling runs every frame even when nothing is drawn: becoming visible is game logic.
  Camera* cam = look(f);
  if (!device_) return;
  // Off-screen, a frame nobody saves is not worth drawing; read_pixels draws on demand.
  if (!window_ && !capture_due() && !draw_all_) return;
  paint(cam, f);
  capture();
  present();
}

// The device's counters start from zero here, so the stats describe this picture alone.
void Renderer::paint(Camera* cam, Frame& f) {
  device_->collect();
  device_->draw_calls = 0;
  device_->triangles = 0;
  render(cam, f);
  stats_.draw_calls = device_->draw_calls;
  stats_.triangles = device_->triangles;
  stats_.frames_drawn += 1;
  painted_frame_ = world_.time.frame;
  draw_calls_.add(stats_.draw_calls);
  // Off-screen the driver would queue the work and the frame's time would leave out the GPU's
  // part (on the software rasteriser, most of it); waiting here keeps the render phase honest.
  if (!window_) glFinish();
}

// Draws at once, outside draw(), with a fresh Frame. look() culls again, so visibility callbacks
// can go out from here too.
void Renderer::paint_now() {
  Frame f;
  Camera* cam = look(f);
  paint(cam, f);
}

// Frames count from 1: with capture_every_ at 5, frames 1, 6 and 11 are saved. The constructor
// keeps the divisor at 1 or more.
bool Renderer::capture_due() const { return !capture_dir_.empty() && (world_.time.frame - 1) % capture_every_ == 0; }

void Renderer::render(Camera* cam, Frame& f) {
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  if (cam) {
    // Only the first enabled directional light becomes the sun.
    for (Light* l : lights.items())
      if (l->active_and_enabled() && l->type == LightType::Directional) {
        f.sun = l;
        break;
      }
    f.shadows = f.sun && f.sun->shadows && f.sun->shadow_strength > 0;
    if (f.shadows) draw_shadow(f);
  }
  // Bound after the shadow pass, which draws into a target of its own.
  main_->bind();
  // glClear obeys the depth mask; with writes off, the old depth would survive.
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!cam) {
    once("camera", "render: the scene has no enabled Camera; the picture is black");
    draw_canvas();
    draw_canvas_meshes();
    return;
  }
  glEnable(GL_DEPTH_TEST);
  // Equal depth passes, so something drawn exactly at the far plane still shows where the buffer
  // holds its cleared value of 1.
  glDepthFunc(GL_LEQUAL);
  gather(f);
  draw_meshes(f, false);
  draw_sky(*cam, f);
  draw_meshes(f, true);
  draw_effects(f);
  // After the scene, so that rings lie on top of it, and before the canvas, so that the interface
  // covers them.
  draw_outline(f);
  draw_canvas();
  draw_canvas_meshes();
}

void Renderer::present() {
  if (!window_ || !window_->open()) return;
  glm::ivec4 r = window_->picture_rect();
  glm::ivec2 d = window_->drawable_size();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, d.x, d.y);
  // A scissor would limit the clear, which has to blacken the whole window, including any bars
  // around the picture.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // Drawn with a program of our own rather than blitted: the software rasteriser builds its
  // blitter's shader afresh in every process (tens of milliseconds before the first picture),
  // while our programs come from the driver's shader cache.
  glViewport(r.x, r.y, r.z, r.w);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  device_->present_program.use();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, main_->color);
  // At exactly the picture's size the pixels are copied as they are; at any other size they are
  // smoothed.
  GLint filter = r.z == size_.x && r.w == size_.y ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glUniform1i(device_->present_program.loc("u_picture"), 0);
  device_->draw_screen();
  glEnable(GL_DEPTH_TEST);
  window_->present();
}

}  // namespace eng
