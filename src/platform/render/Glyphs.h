#pragma once
// A text's glyphs as the text program draws them, each over a dark outline: first one quad a
// glyph for the outlines (the glyph's quad grown by the outline's width on every side, the
// glyph's coverage read four ways diagonally off), then one a glyph for the glyphs themselves,
// so no outline falls over a neighbouring glyph. Canvas labels and world texts share it.
#include <glm/glm.hpp>
#include <vector>

#include "platform/render/Device.h"
#include "platform/render/Font.h"

namespace eng {

// `shift` moves the glyphs in the text's plane, `m` takes that plane to the target's space and
// `offset` moves the result; `reach` is the outline's width in the plane's units. Returns how
// many of the vertices added are outlines (they come first, the glyphs' own after them).
std::size_t add_outlined_text(std::vector<TextVertex>& out, const std::vector<Font::Quad>& glyphs, glm::vec2 shift,
                              const glm::mat4& m, glm::vec3 offset, float reach, glm::vec4 color, glm::vec4 outline);

}  // namespace eng
