#include <algorithm>

#include "platform/core/World.h"
#include "platform/render/Device.h"
#include "platform/render/Frame.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "platform/render/Renderers.h"
#include "platform/render/Texture.h"

namespace eng {

namespace {

struct Item {
  GpuMesh* mesh;
  std::size_t part;
  bool lit, blended;
  int queue;
  Texture* texture;
  float depth;
  float size;
  Instance instance;
};

bool same_batch(const Item& a, const Item& b) {
  return a.mesh == b.mesh && a.part == b.part && a.lit == b.lit && a.texture == b.texture;
}

void to_runs(std::vector<Item>& items, Frame& f, std::vector<Run>* opaque, std::vector<Run>* blended) {
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.blended != b.blended) return b.blended;
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.blended) return a.depth > b.depth;  // back to front
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.part != b.part) return a.part < b.part;
    if (a.lit != b.lit) return a.lit;
    if (a.texture != b.texture) return a.texture < b.texture;
    return a.depth < b.depth;  // near first, so the depth test spares shading what is hidden
  });
  for (const Item& it : items) {
    std::vector<Run>* out = it.blended ? blended : opaque;
    if (!out) continue;
    std::size_t at = f.instances.size();
    f.instances.push_back(it.instance);
    if (!out->empty()) {
      Run& last = out->back();
      const Item& prev = items[static_cast<std::size_t>(&it - items.data()) - 1];
      if (last.first + last.count == at && same_batch(prev, it)) {
        ++last.count;
        last.size = std::max(last.size, it.size);
        continue;
      }
    }
    out->push_back({it.mesh, it.part, at, 1, it.lit, it.texture, it.size});
  }
  // Big surfaces (the ground) last among the opaque ones: what stands on them is drawn first,
  // and the depth test then skips shading the ground behind it.
  if (opaque) std::stable_sort(opaque->begin(), opaque->end(), [](const Run& a, const Run& b) { return a.size < b.size; });
}

}  // namespace

void collect_runs(Renderer& r, Device& dev, const std::vector<MeshRenderer*>& list, Frame& f, std::vector<Run>* opaque,
                  std::vector<Run>* blended, const std::vector<float>* mask_value) {
  std::vector<Item> items;
  items.reserve(list.size());
  Material fallback;
  for (std::size_t k = 0; k < list.size(); ++k) {
    MeshRenderer* mr = list[k];
    GpuMesh* gm = dev.mesh(mr->mesh_data());
    if (!gm) continue;
    const glm::mat4& model = mr->transform().world_matrix();
    float depth = glm::dot(glm::vec3(model[3]) - f.eye, f.forward);
    float size = bounding_sphere(*mr).w;
    for (std::size_t p = 0; p < gm->parts.size(); ++p) {
      Material* m = nullptr;
      if (!mr->materials.empty()) m = mr->materials[std::min(p, mr->materials.size() - 1)].get();
      if (!m) {
        fallback.color = gm->parts[p].color;
        m = &fallback;
      }
      if (!m->main_texture && !m->texture.empty() && !m->texture_failed) {
        m->main_texture = r.texture(m->texture, mr->object().path() + "/MeshRenderer");
        m->texture_failed = !m->main_texture;
      }
      Item it{gm, p, m->shader == Shader::Standard, m->blended(), m->render_queue, m->main_texture.get(), depth, size,
              {model, m->color, glm::vec4(m->texture_offset, m->texture_scale)}};
      if (mask_value) {
        it.instance.color = glm::vec4((*mask_value)[k], 0, 0, 1);
        it.blended = false;
        it.queue = (*mask_value)[k] >= 1 ? 1 : 0;  // erasers last, over the marks
        it.lit = false;
        it.texture = nullptr;
      }
      items.push_back(it);
    }
  }
  to_runs(items, f, opaque, blended);
}

void Renderer::gather(Frame& f) {
  f.instances.clear();
  f.opaque.clear();
  f.blended.clear();
  collect_runs(*this, *device_, f.visible, f, &f.opaque, &f.blended, nullptr);
}

void Renderer::draw_shadow(Frame& f) {
  glm::vec3 light_dir = f.sun->transform().forward();
  f.light_view_projection = fit_shadow(f, light_dir, kShadowDistance, kShadowMapSize);
  std::vector<MeshRenderer*> casters;
  for (MeshRenderer* r : meshes.items())
    if (r->cast_shadows && r->mesh_data() && r->active_and_enabled() && !under_canvas(r->object())) {
      glm::vec4 s = bounding_sphere(*r);
      if (sphere_in_view(f.light_view_projection, glm::vec3(s), s.w) &&
          swept_sphere_in_view(f.shadow_view, glm::vec3(s), s.w, light_dir))
        casters.push_back(r);
    }
  f.instances.clear();
  std::vector<Run> runs;
  collect_runs(*this, *device_, casters, f, &runs, nullptr, nullptr);
  shadow_->bind();
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Only the faces turned away from the light go into the map: half the triangles, no acne on
  // the lit side, and a ground that cannot shade anything costs nothing. (The light's view
  // does not mirror, so front faces wind counter-clockwise here.)
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  glCullFace(GL_FRONT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.0f, 2.0f);
  device_->upload_instances(f.instances);
  Program& p = device_->flat_program;
  p.use();
  glUniformMatrix4fv(p.loc("u_view_proj"), 1, GL_FALSE, &f.light_view_projection[0][0]);
  for (Run& run : runs) device_->draw_instanced(*run.mesh, run.mesh->parts[run.part], run.first, run.count);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_CULL_FACE);
  glCullFace(GL_BACK);
}

void Renderer::draw_meshes(Frame& f, bool blended) {
  std::vector<Run>& runs = blended ? f.blended : f.opaque;
  if (runs.empty()) return;
  if (!blended) device_->upload_instances(f.instances);
  Program& p = device_->mesh_program;
  p.use();
  glUniformMatrix4fv(p.loc("u_view_proj"), 1, GL_FALSE, &f.view_projection[0][0]);
  glUniformMatrix4fv(p.loc("u_light_vp"), 1, GL_FALSE, &f.light_view_projection[0][0]);
  float ambient = ambient_intensity;
  glm::vec3 sky = ambient_sky, ground = ambient_ground;
  for (RenderSettings* s : settings.items())
    if (s->object().active_in_hierarchy()) {
      ambient = s->ambient_intensity;
      sky = glm::vec3(s->ambient_sky);
      ground = glm::vec3(s->ambient_ground);
      break;
    }
  sky *= ambient;
  ground *= ambient;
  glUniform3fv(p.loc("u_sky"), 1, &sky.x);
  glUniform3fv(p.loc("u_ground"), 1, &ground.x);
  glm::vec3 to_light(0, 1, 0), light_color(0);
  if (f.sun) {
    to_light = -f.sun->transform().forward();
    light_color = glm::vec3(f.sun->color) * f.sun->intensity;
  }
  glUniform3fv(p.loc("u_light_dir"), 1, &to_light.x);
  glUniform3fv(p.loc("u_light_color"), 1, &light_color.x);
  glUniform1i(p.loc("u_shadows"), f.shadows ? 1 : 0);
  glUniform1f(p.loc("u_shadow_strength"), f.sun ? f.sun->shadow_strength : 0);
  // The nearest point lights to the camera.
  std::vector<std::pair<float, Light*>> points;
  for (Light* l : lights.items())
    if (l->type == LightType::Point && l->active_and_enabled())
      points.emplace_back(glm::length(l->transform().position() - f.eye), l);
  std::sort(points.begin(), points.end(), [](auto& a, auto& b) { return a.first < b.first; });
  glm::vec4 pos[kMaxPointLights];
  glm::vec3 col[kMaxPointLights];
  int n = static_cast<int>(std::min<std::size_t>(points.size(), kMaxPointLights));
  for (int i = 0; i < n; ++i) {
    Light* l = points[static_cast<std::size_t>(i)].second;
    pos[i] = glm::vec4(l->transform().position(), std::max(l->range, 1e-3f));
    col[i] = glm::vec3(l->color) * l->intensity;
  }
  glUniform1i(p.loc("u_point_count"), n);
  if (n) {
    glUniform4fv(p.loc("u_point_pos"), n, &pos[0].x);
    glUniform3fv(p.loc("u_point_color"), n, &col[0].x);
  }
  glUniform1i(p.loc("u_texture"), 0);
  glUniform1i(p.loc("u_shadow"), 1);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadow_->depth);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // The view mirrors z (our world is left-handed), which turns front faces clockwise.
  glFrontFace(GL_CW);
  if (blended) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
  } else {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
  int lit = -1;
  Texture* bound = reinterpret_cast<Texture*>(1);
  for (Run& run : runs) {
    if (run.texture != bound) {
      if (run.texture) glBindTexture(GL_TEXTURE_2D, device_->texture(*run.texture));
      glUniform1i(p.loc("u_textured"), run.texture ? 1 : 0);
      bound = run.texture;
    }
    if (lit != (run.lit ? 1 : 0)) {
      lit = run.lit ? 1 : 0;
      glUniform1i(p.loc("u_lit"), lit);
    }
    device_->draw_instanced(*run.mesh, run.mesh->parts[run.part], run.first, run.count);
  }
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

}  // namespace eng
