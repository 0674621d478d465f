#include <algorithm>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/Device.h"
#include "platform/render/Frame.h"
#include "platform/render/Renderer.h"
#include "platform/render/Renderers.h"

namespace eng {

namespace {

// The part of a convex polygon in clip space where dot(plane, p) >= 0.
std::vector<glm::vec4> clip(const std::vector<glm::vec4>& in, glm::vec4 plane) {
  std::vector<glm::vec4> out;
  for (std::size_t i = 0; i < in.size(); ++i) {
    glm::vec4 a = in[i], b = in[(i + 1) % in.size()];
    float da = glm::dot(plane, a), db = glm::dot(plane, b);
    if (da >= 0) out.push_back(a);
    if ((da >= 0) != (db >= 0)) out.push_back(a + (b - a) * (da / (da - db)));
  }
  return out;
}

}  // namespace

glm::ivec2 open_rows(const glm::mat4& model, glm::vec3 lo, glm::vec3 hi, const Frame& f, float near_plane,
                     glm::ivec2 size) {
  const glm::ivec2 all(0, size.y);
  // The camera must stand clear of the box by more than its near plane, or the near plane cuts
  // away the faces the box would show.
  glm::vec3 local_eye(glm::inverse(model) * glm::vec4(f.eye, 1));
  glm::vec3 nearest(model * glm::vec4(glm::clamp(local_eye, lo, hi), 1));
  float clearance = glm::length(nearest - f.eye);
  if (!(clearance > 2 * near_plane)) return all;
  // Any one face will do: a ray through a face of a solid box meets the box. The top one, cut
  // to the part between the near and far planes.
  glm::mat4 mvp = f.view_projection * model;
  std::vector<glm::vec4> face = {mvp * glm::vec4(lo.x, hi.y, lo.z, 1), mvp * glm::vec4(hi.x, hi.y, lo.z, 1),
                                 mvp * glm::vec4(hi.x, hi.y, hi.z, 1), mvp * glm::vec4(lo.x, hi.y, hi.z, 1)};
  face = clip(clip(face, {0, 0, 1, 1}), {0, 0, -1, 1});
  if (face.size() < 3) return all;
  std::vector<glm::vec2> px;
  for (glm::vec4 p : face) px.push_back((glm::vec2(p) / p.w * 0.5f + 0.5f) * glm::vec2(size));
  // The face is convex, so the rows it covers from edge to edge are one run; a pixel and a half
  // of margin at the row's ends and a row at the run's ends leave the rasteriser's rounding out.
  int first = size.y, last = -1;
  for (int y = 0; y < size.y; ++y) {
    float cy = static_cast<float>(y) + 0.5f, left = 1e30f, right = -1e30f;
    for (std::size_t i = 0; i < px.size(); ++i) {
      glm::vec2 a = px[i], b = px[(i + 1) % px.size()];
      if (a.y == b.y || cy < std::min(a.y, b.y) || cy > std::max(a.y, b.y)) continue;
      float x = a.x + (cy - a.y) / (b.y - a.y) * (b.x - a.x);
      left = std::min(left, x);
      right = std::max(right, x);
    }
    if (left <= -1 && right >= static_cast<float>(size.x) + 1) {
      first = std::min(first, y);
      last = std::max(last, y);
    }
  }
  first += 1;
  last -= 1;
  if (last < first) return all;
  bool from_bottom = first <= 1, to_top = last >= size.y - 2;
  if (from_bottom && to_top) return {0, 0};
  if (from_bottom) return {last + 1, size.y};
  if (to_top) return {0, first};
  return all;
}

glm::ivec2 Renderer::sky_rows(const Camera& cam, const Frame& f) {
  auto box = meshes_.find("box");
  if (box == meshes_.end() || !box->second) return {0, size_.y};
  MeshRenderer* ground = nullptr;
  float largest = 0;
  for (MeshRenderer* r : f.visible) {
    if (r->data_ != box->second) continue;
    bool solid = std::none_of(r->materials.begin(), r->materials.end(), [](auto& m) { return m && m->blended(); });
    float radius = bounding_sphere(*r).w;
    if (solid && radius > largest) {
      largest = radius;
      ground = r;
    }
  }
  if (!ground) return {0, size_.y};
  const MeshData& d = *box->second;
  return open_rows(ground->transform().world_matrix(), d.min, d.max, f, cam.near_plane, size_);
}

void Renderer::draw_sky(const Camera& cam, const Frame& f) {
  // After the opaque surfaces, on the far plane: the depth test leaves only the open sky. The
  // software rasteriser still tests every pixel the sky covers, so the rows the ground fills
  // from edge to edge are left out (in most views, all of them).
  glm::ivec2 rows = sky_rows(cam, f);
  if (rows.y <= rows.x) return;
  glm::vec3 top(cam.clear_color);
  glm::vec3 bottom = glm::mix(top, glm::vec3(1), 0.45f);
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, rows.x, size_.x, rows.y - rows.x);
  glDepthMask(GL_FALSE);
  device_->sky_program.use();
  glUniform3fv(device_->sky_program.loc("u_top"), 1, &top.x);
  glUniform3fv(device_->sky_program.loc("u_bottom"), 1, &bottom.x);
  device_->draw_screen();
  glDepthMask(GL_TRUE);
  glDisable(GL_SCISSOR_TEST);
}

}  // namespace eng
