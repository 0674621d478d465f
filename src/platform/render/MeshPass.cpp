/*
 * Turns mesh renderers into instanced draws and issues them for the shadow map and the camera.
 * collect_runs makes one item per mesh part, and to_runs sorts the items and joins neighbours that
 * can share a draw call. The resulting runs are ranges in f.instances, a list the shadow pass and
 * the camera passes both refill. So draw_shadow comes before gather, and draw_meshes after it;
 * draw_shadow also sets the light matrix that draw_meshes passes on.
 */
#include <algorithm>
#include <limits>

#include "platform/core/World.h"
#include "platform/render/Device.h"
#include "platform/render/Frame.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "platform/render/Renderers.h"
#include "platform/render/Texture.h"

namespace eng {

namespace {

// One part of one renderer, with its sort keys and the data sent per instance. The pointers are
// borrowed and items last only for one collect_runs call.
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

// Transform, colour and texture offset travel with each instance, so they may differ within a
// batch.
bool same_batch(const Item& a, const Item& b) {
  return a.mesh == b.mesh && a.part == b.part && a.lit == b.lit && a.texture == b.texture;
}

// Sorts the items, appends their instances to f.instances in that order and describes them as
// runs. Three equal boxes followed by a sphere give the runs first 0, count 3 and first 3, count
// 1. The output lists must come in empty.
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
    // A null list drops its items before they take up a place in f.instances.
    if (!out) continue;
    std::size_t at = f.instances.size();
    f.instances.push_back(it.instance);
    if (!out->empty()) {
      Run& last = out->back();
      // The list already holds a run, so this is not the first item and there is one before it.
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
  if (opaque)
    std::stable_sort(opaque->begin(), opaque->end(), [](const Run& a, const Run& b) { return a.size < b.size; });
}

}  // namespace

// Appends to f.instances without clearing it, which is left to the caller. mask_value, when given,
// runs parallel to list with one value per renderer.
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
    // Distance along the view direction, not straight to the eye: looking down +z from the origin,
    // a mesh at (3, 0, 10) has depth 10.
    float depth = glm::dot(glm::vec3(model[3]) - f.eye, f.forward);
    float size = bounding_sphere(*mr).w;
    for (std::size_t p = 0; p < gm->parts.size(); ++p) {
      Material* m = nullptr;
      // The last material covers any parts beyond the list: two materials on four parts are used
      // as 0, 1, 1, 1.
      if (!mr->materials.empty()) m = mr->materials[std::min(p, mr->materials.size() - 1)].get();
      if (!m) {
        // One fallback serves all parts in turn, which works because the item copies the colour by
        // value.
        fallback.color = gm->parts[p].color;
        m = &fallback;
      }
      if (!m->main_texture && !m->texture.empty() && !m->texture_failed) {
        // Loaded at first use and kept in the material, so every renderer sharing it profits. The
        // failed flag stops a missing file from being tried again each frame.
        m->main_texture = r.texture(m->texture, mr->object().path() + "/MeshRenderer");
        m->texture_failed = !m->main_texture;
      }
      Item it{gm,
              p,
              m->shader == Shader::Standard,
              m->blended(),
              m->render_queue,
              m->main_texture.get(),
              depth,
              size,
              {model, m->color, glm::vec4(m->texture_offset, m->texture_scale)}};
      if (mask_value) {
        // In a mask pass the value travels in the red channel, and the material's blending,
        // lighting and texture are overridden.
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

// Needs f.sun to be set and f.visible to be filled. Picks the casters whose shadow can reach the
// view and draws their depth as seen from the light.
void Renderer::draw_shadow(Frame& f) {
  glm::vec3 light_dir = f.sun->transform().forward();
  f.light_view_projection = fit_shadow(f, light_dir, kShadowDistance, kShadowMapSize);
  const ViewPlanes light_view(f.light_view_projection), shadowed(f.shadow_view);
  // A shadow falls no lower than the lowest surface in view: a caster whose shadow would only
  // reach the view below that throws none that shows (most of the level, seen from above).
  float floor_y = std::numeric_limits<float>::infinity();
  for (MeshRenderer* r : f.visible) floor_y = std::min(floor_y, lowest_point(*r));
  glm::vec3 dir = glm::normalize(light_dir);
  std::vector<MeshRenderer*> casters;
  for (MeshRenderer* r : meshes.items())
    if (r->cast_shadows && r->mesh_data() && r->active_and_enabled() && !under_canvas(*r)) {
      glm::vec4 s = bounding_sphere(*r);
      // How far along the light a shadow can still matter: with a sphere's top 6 above the floor
      // and dir.y at -0.5, that is 12. A level or rising light never reaches the floor, so the
      // reach is unlimited.
      float reach =
          dir.y < -1e-3f ? std::max(0.0f, (s.y + s.w - floor_y) / -dir.y) : std::numeric_limits<float>::infinity();
      if (light_view.sees(glm::vec3(s), s.w) && shadowed.sees_swept(glm::vec3(s), s.w, dir, reach))
        casters.push_back(r);
    }
  f.instances.clear();
  std::vector<Run> runs;
  // Blended surfaces get no list here, so they cast no shadow.
  collect_runs(*this, *device_, casters, f, &runs, nullptr, nullptr);
  shadow_->bind();
  // The mask also governs glClear: with depth writes off, the clear below would do nothing.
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
  // Pushes the stored depth slightly away from the light, more on steep faces, so that surfaces do
  // not shade themselves.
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

// draw_meshes fills up to kMaxPointLights entries of the point arrays in MeshUniforms.
static_assert(Renderer::kMaxPointLights <= MeshUniforms::kMaxPoints);

// glUniform calls act on the program in use, so p must be current. GL ignores a location of -1, so
// a variant that lacks some of these uniforms needs no special case.
void set_mesh_uniforms(Program& p, const MeshUniforms& u) {
  glUniformMatrix4fv(p.loc("u_view_proj"), 1, GL_FALSE, &u.view_proj[0][0]);
  glUniformMatrix4fv(p.loc("u_light_vp"), 1, GL_FALSE, &u.light_vp[0][0]);
  glUniform3fv(p.loc("u_sky"), 1, &u.sky.x);
  glUniform3fv(p.loc("u_ground"), 1, &u.ground.x);
  glUniform3fv(p.loc("u_light_dir"), 1, &u.to_light.x);
  glUniform3fv(p.loc("u_light_color"), 1, &u.light_color.x);
  glUniform1f(p.loc("u_shadow_strength"), u.shadow_strength);
  if (u.point_count) {
    glUniform4fv(p.loc("u_point_pos"), u.point_count, &u.point_pos[0].x);
    glUniform3fv(p.loc("u_point_color"), u.point_count, &u.point_color[0].x);
  }
  // These units must match the bindings in draw_meshes: 0 for the surface's texture, 1 for the
  // shadow map.
  glUniform1i(p.loc("u_texture"), 0);
  glUniform1i(p.loc("u_shadow"), 1);
}

// Uniform values belong to a program, so they are sent on each switch and skipped while current
// stays the same. Null means the variant did not build and the caller skips the run.
Program* Renderer::use_mesh_program(const MeshUniforms& u, bool lit, bool textured, Program*& current) {
  std::string error;
  Program* p = device_->mesh_program(lit, textured, u.shadows, u.point_count, error);
  if (!p) {
    once("mesh program", "render: a mesh shader variant does not build, those meshes are not drawn: " + error);
    return nullptr;
  }
  if (p != current) {
    p->use();
    set_mesh_uniforms(*p, u);
    current = p;
  }
  return p;
}

void Renderer::draw_meshes(Frame& f, bool blended) {
  std::vector<Run>& runs = blended ? f.blended : f.opaque;
  if (runs.empty()) return;
  if (!blended) device_->upload_instances(f.instances);
  MeshUniforms u;
  u.view_proj = f.view_projection;
  u.light_vp = f.light_view_projection;
  float ambient = ambient_intensity;
  u.sky = ambient_sky;
  u.ground = ambient_ground;
  // The first active settings object replaces all three ambient values; further ones are ignored.
  for (RenderSettings* s : settings.items())
    if (s->object().active_in_hierarchy()) {
      ambient = s->ambient_intensity;
      u.sky = glm::vec3(s->ambient_sky);
      u.ground = glm::vec3(s->ambient_ground);
      break;
    }
  u.sky *= ambient;
  u.ground *= ambient;
  if (f.sun) {
    // The light shines along its forward axis; the shader gets the direction back towards it.
    u.to_light = -f.sun->transform().forward();
    u.light_color = glm::vec3(f.sun->color) * f.sun->intensity;
  }
  u.shadows = f.shadows;
  u.shadow_strength = f.sun ? f.sun->shadow_strength : 0;
  // The nearest point lights to the camera.
  std::vector<std::pair<float, Light*>> points;
  for (Light* l : lights.items())
    if (l->type == LightType::Point && l->active_and_enabled())
      points.emplace_back(glm::length(l->transform().position() - f.eye), l);
  std::sort(points.begin(), points.end(), [](auto& a, auto& b) { return a.first < b.first; });
  // Lights beyond the limit are left out, the farthest ones first, whatever their range or
  // intensity.
  u.point_count = static_cast<int>(std::min<std::size_t>(points.size(), kMaxPointLights));
  for (int i = 0; i < u.point_count; ++i) {
    Light* l = points[static_cast<std::size_t>(i)].second;
    // The fourth component carries the range, kept above zero.
    u.point_pos[i] = glm::vec4(l->transform().position(), std::max(l->range, 1e-3f));
    u.point_color[i] = glm::vec3(l->color) * l->intensity;
  }
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadow_->depth);
  // Unit 0 is made active again so that the texture binds in the loop do not replace the shadow
  // map.
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // The view mirrors z (our world is left-handed), which turns front faces clockwise.
  glFrontFace(GL_CW);
  if (blended) {
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up: 0.5 drawn over 0.5 gives 0.5 + 0.5 * 0.5
    // = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces leave the depth buffer alone, so they cannot hide one another.
    glDepthMask(GL_FALSE);
  } else {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
  Program* current = nullptr;
  Texture* bound = nullptr;
  for (Run& run : runs) {
    // A variant that fails to build costs only its own runs; the others are still drawn.
    if (!use_mesh_program(u, run.lit, run.texture != nullptr, current)) continue;
    if (run.texture && run.texture != bound) {
      glBindTexture(GL_TEXTURE_2D, device_->texture(*run.texture));
      bound = run.texture;
    }
    device_->draw_instanced(*run.mesh, run.mesh->parts[run.part], run.first, run.count);
  }
  glDisable(GL_CULL_FACE);
  // Depth writes go back on after a blended pass, or a later depth clear would have no effect.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

}  // namespace eng
