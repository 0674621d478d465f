/*
 * Turns glyph quads into triangles in two passes over the same list: first the outlines, grown by
 * reach, then the glyphs at their own size. Both passes go through add_quad, which emits two
 * triangles a glyph.
 */
#include "platform/render/Glyphs.h"

namespace eng {

namespace {

void add_quad(std::vector<TextVertex>& out, const Font::Quad& g, glm::vec2 shift, const glm::mat4& m, glm::vec3 offset,
              float reach, glm::vec4 color, glm::vec4 outline) {
  glm::vec2 lo = g.min + shift, size = g.max - g.min;
  // Glyphs without area add nothing, which also keeps the division by size below away from zero.
  if (!(size.x > 0 && size.y > 0)) return;
  // Converts reach to texture units: a quad 10 wide that spans 0.1 in u grows by 0.02 for a reach
  // of 2.
  glm::vec2 uv_reach = reach * (g.uv_max - g.uv_min) / size;
  glm::vec2 a = lo - reach, b = lo + size + reach, uv_a = g.uv_min - uv_reach, uv_b = g.uv_max + uv_reach;
  glm::vec4 cell(g.uv_min, g.uv_max);
  auto corner = [&](float x, float y, float u, float v) {
    out.push_back({glm::vec3(m * glm::vec4(x, y, 0, 1)) + offset, {u, v}, color, outline, cell, uv_reach});
  };
  corner(a.x, a.y, uv_a.x, uv_a.y);
  corner(b.x, a.y, uv_b.x, uv_a.y);
  corner(b.x, b.y, uv_b.x, uv_b.y);
  corner(a.x, a.y, uv_a.x, uv_a.y);
  corner(b.x, b.y, uv_b.x, uv_b.y);
  corner(a.x, b.y, uv_a.x, uv_b.y);
}

}  // namespace

std::size_t add_outlined_text(std::vector<TextVertex>& out, const std::vector<Font::Quad>& glyphs, glm::vec2 shift,
                              const glm::mat4& m, glm::vec3 offset, float reach, glm::vec4 color, glm::vec4 outline) {
  std::size_t before = out.size();
  for (const Font::Quad& g : glyphs) add_quad(out, g, shift, m, offset, reach, glm::vec4(0), outline);
  // Measured rather than taken as six a glyph, because empty quads are skipped.
  std::size_t outlines = out.size() - before;
  for (const Font::Quad& g : glyphs) add_quad(out, g, shift, m, offset, 0, color, glm::vec4(0));
  return outlines;
}

}  // namespace eng
