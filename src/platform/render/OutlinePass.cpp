/*
 * Draws the coloured rings in two steps: marked renderers go into a mask as flat values, then a
 * screen pass turns the mask into rings blended over the main picture. The first active effect
 * with a palette is used, and without one, or without a ring-making mark, nothing is drawn. The
 * mask runs replace f.instances and its upload, so this belongs after the mesh passes that still
 * need them.
 */
#include <algorithm>

#include "platform/core/World.h"
#include "platform/render/Device.h"
#include "platform/render/Mesh.h"
#include "platform/render/Frame.h"
#include "platform/render/Outline.h"
#include "platform/render/Renderer.h"
#include "platform/render/Renderers.h"

namespace eng {

void Renderer::draw_outline(Frame& f) {
  OutlineEffect* fx = nullptr;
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
    // Zero stays free for the empty mask and 1.0 marks an eraser. With four colours, index 2 gives
    // 3/255, and index 9 is clamped to 3 and gives 4/255.
    float value = o->erase ? 1.0f : static_cast<float>(std::clamp(o->color_index, 0, last) + 1) / 255.0f;
    for (MeshRenderer* r : rs)
      if (r->active_and_enabled() && r->mesh_data()) {
        marked.push_back(r);
        values.push_back(value);
        any_mark = any_mark || !o->erase;
      }
  }
  if (!any_mark) return;
  // Only the screen box around the marks can get a ring; the ring pass is costly per pixel.
  float width = std::max(1.0f, fx->width * static_cast<float>(size_.y) / OutlineEffect::kWidthScreenHeight);
  glm::vec2 lo(1e30f), hi(-1e30f);
  bool whole = false;
  for (std::size_t i = 0; i < marked.size() && !whole; ++i) {
    // Erasers make no ring, so they do not widen the box.
    if (values[i] >= 1) continue;
    const MeshData& d = *marked[i]->mesh_data();
    glm::mat4 mvp = f.view_projection * marked[i]->transform().world_matrix();
    for (int c = 0; c < 8; ++c) {
      glm::vec3 corner{c & 1 ? d.max.x : d.min.x, c & 2 ? d.max.y : d.min.y, c & 4 ? d.max.z : d.min.z};
      glm::vec4 clip = mvp * glm::vec4(corner, 1);
      // A corner at or behind the camera plane has no usable screen position, so the whole screen
      // is taken instead.
      if (clip.w <= 1e-4f) {
        whole = true;
        break;
      }
      // From clip space to pixels: x/w = 0.5 on a screen 800 wide gives 0.75 * 800 = 600.
      glm::vec2 px = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * glm::vec2(size_);
      lo = glm::min(lo, px);
      hi = glm::max(hi, px);
    }
  }
  glm::ivec2 a(0), b = size_;
  if (!whole) {
    // The box grows by the ring width plus two spare pixels, then is cut to the screen.
    a = glm::clamp(glm::ivec2(glm::floor(lo - width - 2.0f)), glm::ivec2(0), size_);
    b = glm::clamp(glm::ivec2(glm::ceil(hi + width + 2.0f)), glm::ivec2(0), size_);
  }
  // Marks wholly off one side clamp both ends to the same edge, which leaves an empty box.
  if (b.x <= a.x || b.y <= a.y) return;

  f.instances.clear();
  std::vector<Run> runs;
  collect_runs(*this, *device_, marked, f, &runs, nullptr, &values);
  mask_->bind();
  glEnable(GL_SCISSOR_TEST);
  glScissor(a.x, a.y, b.x - a.x, b.y - a.y);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  // Without the depth test the mask holds full silhouettes, so a ring also shows where unmarked
  // things stand in front.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  device_->upload_instances(f.instances);
  Program& flat = device_->flat_program;
  flat.use();
  glUniformMatrix4fv(flat.loc("u_view_proj"), 1, GL_FALSE, &f.view_projection[0][0]);
  for (Run& run : runs) device_->draw_instanced(*run.mesh, run.mesh->parts[run.part], run.first, run.count);

  main_->bind();
  Program& p = device_->outline_program;
  p.use();
  glm::vec2 texel(1.0f / static_cast<float>(size_.x), 1.0f / static_cast<float>(size_.y));
  glUniform2fv(p.loc("u_texel"), 1, &texel.x);
  glUniform1f(p.loc("u_width"), width);
  // At least 1, because effects with an empty palette were passed over above; that also makes
  // palette[0] valid.
  int n = static_cast<int>(std::min(fx->palette.size(), OutlineEffect::kMaxPalette));
  glUniform4fv(p.loc("u_palette"), n, &fx->palette[0].x);
  glUniform1i(p.loc("u_palette_size"), n);
  glUniform1i(p.loc("u_mask"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, mask_->color);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  device_->draw_screen();
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

}  // namespace eng
