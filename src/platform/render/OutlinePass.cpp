/*
 * Draws the outline rings over the finished scene in the main target. The marked renderers are
 * drawn flat into a mask, two small passes condense that mask into one texel per screen tile, and
 * a last pass blends the rings in, tile by tile, reading both mask and tiles. Each stage reads
 * what the one before it wrote, so their order is fixed, and scissor boxes hold each stage to the
 * part of the screen a ring can reach.
 */
#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/render/Device.h"
#include "platform/render/Frame.h"
#include "platform/render/Mesh.h"
#include "platform/render/Outline.h"
#include "platform/render/Renderer.h"
#include "platform/render/Renderers.h"
#include "platform/render/Shaders.h"

namespace eng {

void Renderer::draw_outline(Frame& f) {
  OutlineEffect* fx = nullptr;
  // The first enabled effect with a palette wins. An empty palette is passed over because the
  // clamp below needs at least one colour.
  for (OutlineEffect* e : outline_effects.items())
    if (e->active_and_enabled() && !e->palette.empty()) {
      fx = e;
      break;
    }
  if (!fx) return;
  std::vector<MeshRenderer*> marked;
  std::vector<float> values;
  bool any_mark = false;
  for (Outline* o : outlines.items()) {
    if (!o->active_and_enabled()) continue;
    std::vector<MeshRenderer*> rs;
    o->object().find_all_in_children(rs);
    int last = static_cast<int>(std::min(fx->palette.size(), OutlineEffect::kMaxPalette)) - 1;
    // The mask holds index + 1 in steps of 1/255, so that 0 stays free for no mark, and 1.0 means
    // erase. With four colours, index 2 gives 3/255 and index 9 is clamped to 3, giving 4/255.
    float value = o->erase ? 1.0f : static_cast<float>(std::clamp(o->color_index, 0, last) + 1) / 255.0f;
    // A mark out of the view draws nothing into the mask; a station behind the camera would
    // otherwise stretch the ring's box over the whole screen.
    for (MeshRenderer* r : rs)
      if (r->active_and_enabled() && r->mesh_data() && r->visible()) {
        marked.push_back(r);
        values.push_back(value);
        any_mark = any_mark || !o->erase;
      }
  }
  if (!any_mark) return;
  // Only the screen box around the marks can get a ring.
  float width = std::max(1.0f, fx->width * static_cast<float>(size_.y) / OutlineEffect::kWidthScreenHeight);
  // The box starts inside out, so the first corner sets both ends. any_mark has made sure that at
  // least one ring mark will be measured.
  glm::vec2 lo(1e30f), hi(-1e30f);
  bool whole = false;
  for (std::size_t i = 0; i < marked.size() && !whole; ++i) {
    // Erasing marks have no ring, so they do not widen the box.
    if (values[i] >= 1) continue;
    const MeshData& d = *marked[i]->mesh_data();
    glm::mat4 mvp = f.view_projection * marked[i]->transform().world_matrix();
    for (int c = 0; c < 8; ++c) {
      glm::vec3 corner{c & 1 ? d.max.x : d.min.x, c & 2 ? d.max.y : d.min.y, c & 4 ? d.max.z : d.min.z};
      glm::vec4 clip = mvp * glm::vec4(corner, 1);
      // A corner level with or behind the eye cannot be divided by w, so give up on the box and
      // use the whole screen.
      if (clip.w <= 1e-4f) {
        whole = true;
        break;
      }
      // From -1..1 to pixels: on a screen 800 wide, x/w = 0.5 becomes 0.75 * 800 = 600.
      glm::vec2 px = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * glm::vec2(size_);
      lo = glm::min(lo, px);
      hi = glm::max(hi, px);
    }
  }
  glm::ivec2 a(0), b = size_;
  if (!whole) {
    // Grown by the ring's width plus two pixels, then cut to the screen; a box wholly outside
    // collapses and returns below.
    a = glm::clamp(glm::ivec2(glm::floor(lo - width - 2.0f)), glm::ivec2(0), size_);
    b = glm::clamp(glm::ivec2(glm::ceil(hi + width + 2.0f)), glm::ivec2(0), size_);
  }
  if (b.x <= a.x || b.y <= a.y) return;
  // A ring pixel reads the mask up to its width away: a tile counts the marks up to `margin`
  // pixels outside it. The mask is cleared and drawn over all that is read, so no mark of an
  // earlier frame shows.
  const int tile = shaders::kOutlineTile;
  // On a screen 720 high the default width is 4 * 720 / 1480 = 1.95, which gives a margin of 3.
  int margin = static_cast<int>(std::ceil(width)) + 1;
  std::string error;
  Device::OutlineTiles* programs = device_->outline_tiles(margin, error);
  if (!programs) {
    once("outline tiles", "render: the outline's tile programs do not build, no outline is drawn: " + error);
    return;
  }
  // Tile range with `end` exclusive: the start rounds down and the end rounds up, so partly
  // covered tiles count.
  glm::ivec2 first = a / tile, end = (b + tile - 1) / tile;
  glm::ivec2 read_lo = glm::max(first * tile - margin, glm::ivec2(0));
  glm::ivec2 read_hi = glm::min(end * tile + margin, size_);

  f.instances.clear();
  std::vector<Run> runs;
  collect_runs(*this, *device_, marked, f, &runs, nullptr, &values);
  mask_->bind();
  glEnable(GL_SCISSOR_TEST);
  glScissor(read_lo.x, read_lo.y, read_hi.x - read_lo.x, read_hi.y - read_lo.y);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  // Without the depth test a mark hidden behind other geometry still leaves its full silhouette in
  // the mask.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  device_->upload_instances(f.instances);
  Program& flat = device_->flat_program;
  flat.use();
  glUniformMatrix4fv(flat.loc("u_view_proj"), 1, GL_FALSE, &f.view_projection[0][0]);
  for (Run& run : runs) device_->draw_instanced(*run.mesh, run.mesh->parts[run.part], run.first, run.count);

  glActiveTexture(GL_TEXTURE0);
  rows_->bind();
  // This target is one texel wide per tile but keeps full pixel rows, so the scissor is in tiles
  // across and in pixels up.
  glScissor(first.x, read_lo.y, end.x - first.x, read_hi.y - read_lo.y);
  programs->rows.use();
  glUniform2i(programs->rows.loc("u_size"), size_.x, size_.y);
  glUniform1i(programs->rows.loc("u_mask"), 0);
  glBindTexture(GL_TEXTURE_2D, mask_->color);
  device_->draw_screen();
  tiles_->bind();
  glScissor(first.x, first.y, end.x - first.x, end.y - first.y);
  programs->tiles.use();
  glUniform1i(programs->tiles.loc("u_height"), size_.y);
  glUniform1i(programs->tiles.loc("u_rows"), 0);
  glBindTexture(GL_TEXTURE_2D, rows_->color);
  device_->draw_screen();

  main_->bind();
  // Tiles can overhang the box, so the scissor cuts the rings back to it.
  glScissor(a.x, a.y, b.x - a.x, b.y - a.y);
  Program& p = device_->outline_program;
  p.use();
  glm::vec2 texel(1.0f / static_cast<float>(size_.x), 1.0f / static_cast<float>(size_.y));
  glUniform2fv(p.loc("u_texel"), 1, &texel.x);
  // Twelve directions 30 degrees apart, each sampled at the full and at half the width: 24
  // offsets, scaled by the texel size so that they form a circle in pixels.
  glm::vec2 offsets[24];
  for (int i = 0; i < 12; ++i) {
    float angle = static_cast<float>(i) * glm::radians(30.0f);
    glm::vec2 d = glm::vec2(std::cos(angle), std::sin(angle)) * texel;
    offsets[2 * i] = d * width;
    offsets[2 * i + 1] = d * (width * 0.5f);
  }
  glUniform2fv(p.loc("u_offsets"), 24, &offsets[0].x);
  int n = static_cast<int>(std::min(fx->palette.size(), OutlineEffect::kMaxPalette));
  glUniform4fv(p.loc("u_palette"), n, &fx->palette[0].x);
  glUniform1i(p.loc("u_palette_size"), n);
  glUniform1i(p.loc("u_mask"), 0);
  glUniform1i(p.loc("u_tiles"), 1);
  glUniform2i(p.loc("u_first"), first.x, first.y);
  glUniform1i(p.loc("u_row"), end.x - first.x);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, tiles_->color);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, mask_->color);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque picture stays opaque: a + 1 * (1 - a) = 1.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Six vertices, two triangles, for each tile in the range.
  device_->draw_generated((end.x - first.x) * (end.y - first.y) * 6);
  // A scissor left on would clip the canvas drawn next.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

}  // namespace eng
