#include <algorithm>
#include <array>

#include "platform/core/World.h"
#include "platform/render/Device.h"
#include "platform/render/Font.h"
#include "platform/render/Frame.h"
#include "platform/render/Glyphs.h"
#include "platform/render/Particles.h"
#include "platform/render/Renderer.h"
#include "platform/render/Renderers.h"
#include "platform/render/TextPlace.h"
#include "platform/ui/Ui.h"

namespace eng {

namespace {

void quad(std::vector<SpriteVertex>& out, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec2 uv_a,
          glm::vec2 uv_c, glm::vec4 color) {
  // a, b, c, d go round the quad; uv_a belongs to a and uv_c to c.
  SpriteVertex va{a, uv_a, color}, vb{b, {uv_c.x, uv_a.y}, color}, vc{c, uv_c, color}, vd{d, {uv_a.x, uv_c.y}, color};
  for (const SpriteVertex& v : {va, vb, vc, va, vc, vd}) out.push_back(v);
}

void add_line(std::vector<SpriteVertex>& out, const LineRenderer& l, glm::vec3 eye) {
  std::size_t n = l.positions.size();
  if (n < 2) return;
  const glm::mat4& m = l.transform().world_matrix();
  std::vector<glm::vec3> p(n);
  for (std::size_t i = 0; i < n; ++i)
    p[i] = l.world_space ? l.positions[i] : glm::vec3(m * glm::vec4(l.positions[i], 1));
  // Each point's side is across the strip's direction there and the view, so joints meet.
  std::vector<glm::vec3> side(n);
  for (std::size_t i = 0; i < n; ++i) {
    glm::vec3 along = p[std::min(i + 1, n - 1)] - p[i > 0 ? i - 1 : 0];
    side[i] = safe_normalize(glm::cross(along, eye - p[i])) * (l.width * 0.5f);
  }
  glm::vec2 mid(0.5f);
  for (std::size_t i = 0; i + 1 < n; ++i)
    quad(out, p[i] - side[i], p[i + 1] - side[i + 1], p[i + 1] + side[i + 1], p[i] + side[i], mid, mid, l.color);
}

void add_particles(std::vector<SpriteVertex>& out, const ParticleSystem& ps, glm::vec3 right, glm::vec3 up) {
  for (const auto& pt : ps.particles()) {
    // A particle without a positive life counts as finished, which avoids dividing by zero; age
    // 0.5 of life 2 gives 0.25.
    float t = pt.life > 0 ? std::clamp(pt.age / pt.life, 0.0f, 1.0f) : 1;
    glm::vec4 c = glm::mix(ps.color, ps.end_color, t);
    glm::vec3 r = right * (pt.size * 0.5f), u = up * (pt.size * 0.5f);
    quad(out, pt.position - r - u, pt.position + r - u, pt.position + r + u, pt.position - r + u, {0, 0}, {1, 1}, c);
  }
}

// A world text laid out: its glyphs and where their block's corners lie in the world.
struct TextLayout {
  std::vector<Font::Quad> glyphs;
  glm::vec2 shift{0};
  std::array<glm::vec3, 4> corners{};
};

TextLayout lay_out(const TextMesh& t, const Font& font) {
  TextLayout l;
  glm::vec2 anchor = t.anchor();
  glm::vec2 block = font.layout(t.text, t.size, 0, anchor.x, l.glyphs);
  // Layout puts the block's top-left at the origin; the anchor point goes there instead.
  l.shift = {-block.x * anchor.x, block.y * anchor.y};
  glm::vec2 lo(1e30f), hi(-1e30f);
  for (const Font::Quad& g : l.glyphs) {
    lo = glm::min(lo, g.min);
    hi = glm::max(hi, g.max);
  }
  if (l.glyphs.empty()) lo = hi = glm::vec2(0);
  const glm::mat4& m = t.transform().world_matrix();
  for (int i = 0; i < 4; ++i) {
    glm::vec2 c{i & 1 ? hi.x : lo.x, i >> 1 ? hi.y : lo.y};
    l.corners[static_cast<std::size_t>(i)] = glm::vec3(m * glm::vec4(c + l.shift, 0, 1));
  }
  return l;
}

// Where one world text's vertices lie: its outlines first, then its glyphs.
struct TextSpan {
  std::size_t first, outlines, count;
  int bold;
};

// The text's glyphs, moved by `offset` in the world, each over a dark outline that keeps it
// readable on any background.
TextSpan add_text(std::vector<TextVertex>& out, const TextMesh& t, const TextLayout& l, glm::vec3 offset) {
  const glm::mat4& m = t.transform().world_matrix();
  const float o = 0.06f * t.size;
  const glm::vec4 dark = outline_colour(t.color);
  std::size_t first = out.size();
  std::size_t outlines = add_outlined_text(out, l.glyphs, l.shift, m, offset, o, t.color, dark);
  return {first, outlines, out.size() - first, t.bold ? 1 : 0};
}

// Whether any of the points, grown by `reach` each way, can be in view.
bool any_in_view(const ViewPlanes& view, glm::vec3 lo, glm::vec3 hi, float reach) {
  return view.sees((lo + hi) * 0.5f, glm::length(hi - lo) * 0.5f + reach);
}

bool line_in_view(const LineRenderer& l, const ViewPlanes& view) {
  const glm::mat4& m = l.transform().world_matrix();
  glm::vec3 lo(1e30f), hi(-1e30f);
  for (glm::vec3 p : l.positions) {
    glm::vec3 w = l.world_space ? p : glm::vec3(m * glm::vec4(p, 1));
    lo = glm::min(lo, w);
    hi = glm::max(hi, w);
  }
  return any_in_view(view, lo, hi, l.width);
}

bool particles_in_view(const ParticleSystem& ps, const ViewPlanes& view) {
  glm::vec3 lo(1e30f), hi(-1e30f);
  float size = 0;
  for (const auto& pt : ps.particles()) {
    lo = glm::min(lo, pt.position);
    hi = glm::max(hi, pt.position);
    size = std::max(size, pt.size);
  }
  return !ps.particles().empty() && any_in_view(view, lo, hi, size);
}

}  // namespace

void Renderer::draw_effects(Frame& f) {
  // Lines and particles out of view are left out before the rasteriser shades their corners.
  const ViewPlanes view(f.view_projection);
  std::vector<SpriteVertex> verts;
  for (LineRenderer* l : lines.items())
    if (l->active_and_enabled() && l->color.a > 0 && l->positions.size() >= 2 && line_in_view(*l, view))
      add_line(verts, *l, f.eye);
  const std::size_t line_end = verts.size();
  for (ParticleSystem* p : particles.items())
    if (p->active_and_enabled() && particles_in_view(*p, view)) add_particles(verts, *p, f.right, f.up);
  std::vector<TextVertex> glyphs;
  std::vector<TextSpan> spans;
  Font* fonts[2] = {nullptr, nullptr};
  world_texts_.clear();
  std::vector<glm::vec4> panels = world_.ui ? world_.ui->panel_rects() : std::vector<glm::vec4>{};
  for (int bold = 0; bold < 2; ++bold) {
    for (TextMesh* t : texts.items()) {
      if (!t->active_and_enabled() || t->bold != (bold == 1) || t->text.empty()) continue;
      if (!fonts[bold]) fonts[bold] = font(bold == 1);
      if (!fonts[bold]) continue;
      TextLayout l = lay_out(*t, *fonts[bold]);
      TextPlace at = place_text(l.corners, f, glm::vec2(size_), panels);
      world_texts_.push_back({t, at.rect, at.shown});
      if (at.shown) spans.push_back(add_text(glyphs, *t, l, at.offset));
    }
  }
  if (verts.empty() && glyphs.empty()) return;
  if (verts.size() > Device::kMaxSpriteVertices || glyphs.size() > Device::kMaxSpriteVertices)
    once("sprites", "render: more than " + std::to_string(Device::kMaxSpriteVertices) +
                        " line and particle (or 3D text) vertices in one frame; the rest are not drawn");
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  if (!verts.empty()) {
    device_->upload_sprites(verts);
    // Lines read the dot's solid middle, so their colour is all a pixel needs; particles, drawn
    // after them as before, read the whole dot.
    std::string error;
    Program* colour = line_end > 0 ? device_->colour_program(error) : nullptr;
    if (colour) {
      colour->use();
      glUniformMatrix4fv(colour->loc("u_view_proj"), 1, GL_FALSE, &f.view_projection[0][0]);
      device_->draw_sprites(0, line_end);
    }
    std::size_t first = colour ? line_end : 0;
    if (verts.size() > first) {
      Program& p = device_->sprite_program;
      p.use();
      glUniformMatrix4fv(p.loc("u_view_proj"), 1, GL_FALSE, &f.view_projection[0][0]);
      glUniform1i(p.loc("u_texture"), 0);
      glBindTexture(GL_TEXTURE_2D, device_->dot());
      device_->draw_sprites(first, verts.size() - first);
    }
  }
  if (!glyphs.empty()) {
    std::string error;
    Program* outlines = device_->text_program(TextProgram::Outlines, error);
    Program* inside = outlines ? device_->text_program(TextProgram::Glyphs, error) : nullptr;
    if (inside) {
      device_->upload_text(glyphs);
      for (Program* p : {outlines, inside}) {
        p->use();
        glUniformMatrix4fv(p->loc("u_view_proj"), 1, GL_FALSE, &f.view_projection[0][0]);
        glUniform1i(p->loc("u_texture"), 0);
      }
      // Text by text, each glyph's outline under the glyphs, as one stroke of the text.
      for (const TextSpan& s : spans) {
        glBindTexture(GL_TEXTURE_2D, device_->texture(*fonts[s.bold]->atlas()));
        if (s.outlines) {
          outlines->use();
          device_->draw_text(s.first, s.outlines);
        }
        if (s.count > s.outlines) {
          inside->use();
          device_->draw_text(s.first + s.outlines, s.count - s.outlines);
        }
      }
    } else {
      once("text program", "render: a text program does not build, no text is drawn: " + error);
    }
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

}  // namespace eng
