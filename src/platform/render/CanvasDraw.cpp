#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/World.h"
#include "platform/render/Device.h"
#include "platform/render/Font.h"
#include "platform/render/Frame.h"
#include "platform/render/Glyphs.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/Renderers.h"
#include "platform/render/TextPlace.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Ui.h"
#include "platform/ui/Widgets.h"

namespace eng {

namespace {

constexpr float kTau = 6.2831853f;

struct Batch {
  Texture* texture;  // nullptr: plain white
  bool text;         // texts (from `glyphs`, the text programs) rather than sprites
  std::size_t first, count;
  // Of a large text, a batch of its own: its outlines' vertices, which come first and go with
  // the outline program, the rest with the glyph program. Smaller texts share a batch and the
  // program that draws both (0 here).
  std::size_t outlines = 0;
};

// A text covering more pixels than this (its box) draws its outlines and its glyphs with a
// program each, which saves reads on every pixel but costs a draw call more.
constexpr float kSplitTextArea = 16384;

class CanvasBuilder {
 public:
  std::vector<SpriteVertex> verts;
  std::vector<TextVertex> glyphs;
  std::vector<Batch> batches;

  void begin(Texture* t) {
    if (!batches.empty() && batches.back().texture == t && !batches.back().text) return;
    batches.push_back({t, false, verts.size(), 0});
  }
  // A text's vertices as add_outlined_text made them, its outlines first.
  void text(Texture* t, const std::vector<TextVertex>& made, std::size_t outline_count) {
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (const TextVertex& v : made) {
      lo = glm::min(lo, glm::vec2(v.position));
      hi = glm::max(hi, glm::vec2(v.position));
    }
    bool split = !made.empty() && (hi.x - lo.x) * (hi.y - lo.y) > kSplitTextArea;
    Batch* last = batches.empty() ? nullptr : &batches.back();
    if (split || !last || !last->text || last->texture != t || last->outlines)
      batches.push_back({t, true, glyphs.size(), 0, split ? outline_count : 0});
    glyphs.insert(glyphs.end(), made.begin(), made.end());
    batches.back().count += made.size();
  }
  // A triangle in the element's own reference pixels; `rect` gives the uv frame.
  void tri(const glm::mat4& m, glm::vec4 rect, glm::vec4 color, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    for (glm::vec2 p : {a, b, c}) {
      glm::vec2 uv{rect.z != 0 ? (p.x - rect.x) / rect.z : 0, rect.w != 0 ? (p.y - rect.y) / rect.w : 0};
      verts.push_back({glm::vec3(m * glm::vec4(p, 0, 1)), uv, color});
    }
    batches.back().count += 3;
  }
  void rect_part(const glm::mat4& m, glm::vec4 rect, glm::vec4 color, glm::vec2 lo, glm::vec2 hi) {
    tri(m, rect, color, lo, {hi.x, lo.y}, hi);
    tri(m, rect, color, lo, hi, {lo.x, hi.y});
  }
};

// The point on the rect's edge in direction angle a (radians, counter-clockwise from +x).
glm::vec2 edge_point(glm::vec4 r, float a) {
  glm::vec2 c{r.x + r.z / 2, r.y + r.w / 2}, d{std::cos(a), std::sin(a)};
  // Distances along d to the vertical and horizontal sides; the nearer one is where the ray leaves
  // the rect. A direction parallel to a side never meets it, hence the huge value. For a 4 by 2
  // rect and angle 0, tx is 2 and the point lies 2 right of the centre.
  float tx = std::abs(d.x) > 1e-6f ? (r.z / 2) / std::abs(d.x) : 1e30f;
  float ty = std::abs(d.y) > 1e-6f ? (r.w / 2) / std::abs(d.y) : 1e30f;
  return c + d * std::min(tx, ty);
}

void radial(CanvasBuilder& b, const glm::mat4& m, glm::vec4 r, glm::vec4 color, float fill, int origin) {
  // Start at the origin side (0 bottom, 1 right, 2 top, 3 left) and sweep clockwise; the edge
  // points in between are the rect's corners, so each fan triangle lies on one straight side.
  const float starts[4] = {-kTau / 4, 0, kTau / 4, kTau / 2};
  // Clockwise means falling angles: origin 2 with fill 0.25 runs from a quarter turn down to 0,
  // which is from the top to the right side.
  float a0 = starts[std::clamp(origin, 0, 3)], a1 = a0 - fill * kTau;
  std::vector<float> angles{a0};
  const float corner = std::atan2(r.w, r.z);
  const float corner_angles[4] = {corner, kTau / 2 - corner, kTau / 2 + corner, kTau - corner};
  // The sweep can reach from half a turn down to minus one and a quarter turns, so the corners are
  // tried at several whole-turn offsets. The strict comparison leaves out a corner that coincides
  // with either end, which would add an empty triangle.
  for (int turn = -2; turn <= 1; ++turn)
    for (float ca : corner_angles) {
      float a = ca + static_cast<float>(turn) * kTau;
      if (a < a0 && a > a1) angles.push_back(a);
    }
  std::sort(angles.begin() + 1, angles.end(), std::greater<float>());
  angles.push_back(a1);
  glm::vec2 c{r.x + r.z / 2, r.y + r.w / 2};
  for (std::size_t i = 0; i + 1 < angles.size(); ++i)
    b.tri(m, r, color, c, edge_point(r, angles[i + 1]), edge_point(r, angles[i]));
}

void add_image(CanvasBuilder& b, const Image& img, const RectTransform& rt, Texture* tex) {
  float f = img.fill_method == FillMethod::None ? 1 : std::clamp(img.fill_amount, 0.0f, 1.0f);
  // Without a fill method the fill amount is ignored; with one, an amount of zero or less adds
  // nothing.
  if (f <= 0) return;
  glm::vec4 r = rt.local_rect();
  glm::mat4 m = rt.screen_matrix();
  glm::vec4 color = img.final_color();
  b.begin(tex);
  glm::vec2 lo{r.x, r.y}, hi{r.x + r.z, r.y + r.w};
  switch (img.fill_method) {
    case FillMethod::None:
      break;
    case FillMethod::Horizontal:
      if (img.fill_origin == 1)
        lo.x = hi.x - r.z * f;
      else
        hi.x = lo.x + r.z * f;
      break;
    case FillMethod::Vertical:
      if (img.fill_origin == 1)
        lo.y = hi.y - r.w * f;
      else
        hi.y = lo.y + r.w * f;
      break;
    case FillMethod::Radial360:
      // A full circle covers the whole rect, so it falls through to the plain two-triangle quad.
      if (f < 1) {
        radial(b, m, r, color, f, img.fill_origin);
        return;
      }
      break;
  }
  // The uv frame stays the full rect while lo and hi are cut, so a partly filled image is cropped,
  // not squeezed: a horizontal fill of 0.5 from the left shows u from 0 to 0.5.
  b.rect_part(m, r, color, lo, hi);
}

void add_text(CanvasBuilder& b, const Text& t, const RectTransform& rt, Font& font) {
  glm::vec4 r = rt.local_rect();
  glm::vec2 align = t.alignment_point();
  std::vector<Font::Quad> glyphs;
  glm::vec2 block = font.layout(t.text, t.font_size, r.z, align.x, glyphs);
  glm::vec2 top_left{r.x + (r.z - block.x) * align.x, r.y + block.y + (r.w - block.y) * align.y};
  glm::mat4 m = rt.screen_matrix();
  glm::vec4 color = t.final_color();
  // A dark outline round each glyph, so that a label reads on any picture behind it.
  const float o = std::max(2.0f, 0.04f * t.font_size);
  const glm::vec4 dark = outline_colour(color);
  std::vector<TextVertex> made;
  std::size_t outline_count = add_outlined_text(made, glyphs, top_left, m, {}, o, color, dark);
  b.text(font.atlas().get(), made, outline_count);
}

}  // namespace

void Renderer::draw_canvas() {
  if (!world_.ui) return;
  std::vector<Graphic*> list;
  world_.ui->draw_list(list);
  if (list.empty()) return;
  CanvasBuilder b;
  for (Graphic* g : list) {
    const RectTransform* rt = g->object().find<RectTransform>();
    if (!rt || g->final_color().a <= 0) continue;
    if (auto* img = dynamic_cast<Image*>(g)) {
      if (!img->texture_data && !img->texture.empty())
        img->texture_data = texture(img->texture, img->object().path() + "/Image");
      add_image(b, *img, *rt, img->texture_data.get());
    } else if (auto* text = dynamic_cast<Text*>(g)) {
      if (text->text.empty()) continue;
      if (Font* f = font(text->bold)) add_text(b, *text, *rt, *f);
    }
  }
  if (b.verts.empty() && b.glyphs.empty()) return;
  std::string error;
  // The text programs these texts need, by TextProgram; none when one of them does not build.
  Program* programs[3] = {};
  bool need[3] = {};
  for (const Batch& batch : b.batches)
    if (batch.text && batch.count) {
      need[static_cast<int>(batch.outlines ? TextProgram::Outlines : TextProgram::Both)] = true;
      need[static_cast<int>(TextProgram::Glyphs)] |= batch.outlines > 0;
    }
  bool text_ok = true;
  for (int k = 0; k < 3; ++k)
    if (need[k] && !(programs[k] = device_->text_program(static_cast<TextProgram>(k), error))) text_ok = false;
  if (!text_ok) {
    once("text program", "render: a text program does not build, no text is drawn: " + error);
    programs[0] = programs[1] = programs[2] = nullptr;
  }
  glm::mat4 ortho = glm::ortho(0.0f, static_cast<float>(size_.x), 0.0f, static_cast<float>(size_.y), -1.0f, 1.0f);
  Program& sprites = device_->sprite_program;
  for (Program* p : {&sprites, programs[0], programs[1], programs[2]})
    if (p) {
      p->use();
      glUniformMatrix4fv(p->loc("u_view_proj"), 1, GL_FALSE, &ortho[0][0]);
      glUniform1i(p->loc("u_texture"), 0);
    }
  if (!b.verts.empty()) device_->upload_sprites(b.verts);
  if (!b.glyphs.empty() && text_ok) device_->upload_text(b.glyphs);
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  Program* current = nullptr;
  auto use = [&](Program* p) {
    if (p != current) p->use();
    current = p;
  };
  for (const Batch& batch : b.batches) {
    if (!batch.count || (batch.text && !text_ok)) continue;
    glBindTexture(GL_TEXTURE_2D, batch.texture ? device_->texture(*batch.texture) : device_->white());
    if (!batch.text) {
      use(&sprites);
      device_->draw_sprites(batch.first, batch.count);
      continue;
    }
    if (!batch.outlines) {
      use(programs[static_cast<int>(TextProgram::Both)]);
      device_->draw_text(batch.first, batch.count);
      continue;
    }
    use(programs[static_cast<int>(TextProgram::Outlines)]);
    device_->draw_text(batch.first, batch.outlines);
    use(programs[static_cast<int>(TextProgram::Glyphs)]);
    device_->draw_text(batch.first + batch.outlines, batch.count - batch.outlines);
  }
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

void Renderer::draw_canvas_meshes() {
  if (canvas_meshes_.empty()) return;
  struct Part {
    GpuMesh* mesh;
    std::size_t part;
    bool lit, blended;
    Texture* texture;
  };
  std::vector<Instance> instances;
  std::vector<Part> parts;
  Material fallback;
  const glm::vec2 screen = world_.input.screen;
  for (auto& [r, host] : canvas_meshes_) {
    // A failed load is remembered, so it is not tried again each frame; set_mesh clears the flag.
    if (!r->data_ && !r->failed_) {
      r->data_ = mesh(r->mesh_, r->object().path() + "/MeshRenderer");
      r->failed_ = !r->data_;
    }
    GpuMesh* gm = r->data_ ? device_->mesh(r->data_) : nullptr;
    if (!gm) continue;
    // The element's pixels with depth in pixels too, so a figure keeps its proportions.
    const Canvas* c = host->canvas();
    float s = c ? c->scale_factor(screen) : 1;
    // Read from the right: the mesh goes from its own space to the world, then into the host
    // element's space, then to screen pixels. Only z needs the extra scale here.
    glm::mat4 model = host->screen_matrix() * glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, s)) *
                      glm::inverse(host->object().transform.world_matrix()) * r->transform().world_matrix();
    for (std::size_t p = 0; p < gm->parts.size(); ++p) {
      // The last material serves the remaining parts: with two materials, four parts use 0, 1, 1,
      // 1.
      Material* m = r->materials.empty() ? nullptr : r->materials[std::min(p, r->materials.size() - 1)].get();
      if (!m) {
        // One fallback can serve many parts because its values are copied into the lists before
        // the next part changes it.
        fallback.color = gm->parts[p].color;
        m = &fallback;
      }
      if (!m->main_texture && !m->texture.empty() && !m->texture_failed) {
        m->main_texture = texture(m->texture, r->object().path() + "/MeshRenderer");
        m->texture_failed = !m->main_texture;
      }
      // Both lists grow together: part i is drawn with instance i.
      instances.push_back({model, m->color, glm::vec4(m->texture_offset, m->texture_scale)});
      parts.push_back({gm, p, m->shader == Shader::Standard, m->blended(), m->main_texture.get()});
    }
  }
  if (parts.empty()) return;
  device_->upload_instances(instances);
  MeshUniforms u;
  // x and y in screen pixels; z in pixels into the screen, deeper further away.
  constexpr float kDepth = 1e5f;
  // Near and far are swapped so that larger z lands deeper: z 1000 becomes 0.01 in clip space and
  // -1000 becomes -0.01.
  u.view_proj = glm::ortho(0.0f, static_cast<float>(size_.x), 0.0f, static_cast<float>(size_.y), kDepth, -kDepth);
  // A soft key light from the upper left, in front of the screen.
  u.sky = {0.62f, 0.64f, 0.7f};
  u.ground = {0.4f, 0.38f, 0.37f};
  u.light_color = {0.62f, 0.6f, 0.56f};
  u.to_light = glm::normalize(glm::vec3(-0.35f, 0.6f, -0.7f));
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  // Drops the depths already in the buffer so they can't hide these meshes. The clear obeys the
  // depth mask, which must be on by now.
  glClear(GL_DEPTH_BUFFER_BIT);
  // Opaque parts go first and write depth; blended ones then test against it without writing, so
  // they don't hide one another.
  for (bool blended : {false, true}) {
    if (blended) {
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    }
    Program* current = nullptr;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      const Part& d = parts[i];
      if (d.blended != blended) continue;
      if (!use_mesh_program(u, d.lit, d.texture != nullptr, current)) continue;
      if (d.texture) glBindTexture(GL_TEXTURE_2D, device_->texture(*d.texture));
      device_->draw_instanced(*d.mesh, d.mesh->parts[d.part], i, 1);
    }
  }
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

}  // namespace eng
