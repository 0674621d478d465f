/*
 * Connects the drawable components to the renderer and handles the settings they take by name. A
 * component adds itself to its list in the world's renderer on attach, if there is a renderer, and
 * removes itself on detach. The setters that read a mesh, anchor or light name throw FieldError
 * when they do not know it. Changing a mesh name only clears what was loaded, and the drawing code
 * loads the new data when it needs it. The world box is computed by walking an object tree.
 */
#include <array>

#include "platform/core/World.h"
#include "platform/render/Light.h"
#include "platform/render/Outline.h"
#include "platform/render/Particles.h"
#include "platform/render/Renderer.h"
#include "platform/render/Renderers.h"

namespace eng {

// Each kind joins the renderer's roster while it exists; the renderer filters by activity.
#define ENG_ROSTER(Type, list)                          \
  void Type::on_attach() {                              \
    if (auto* r = world().render) r->list.add(this);    \
  }                                                     \
  void Type::on_detach() {                              \
    if (auto* r = world().render) r->list.remove(this); \
  }
ENG_ROSTER(MeshRenderer, meshes)
ENG_ROSTER(LineRenderer, lines)
ENG_ROSTER(TextMesh, texts)
ENG_ROSTER(Light, lights)
ENG_ROSTER(RenderSettings, settings)
ENG_ROSTER(Outline, outlines)
ENG_ROSTER(OutlineEffect, outline_effects)
ENG_ROSTER(ParticleSystem, particles)
#undef ENG_ROSTER

void MeshRenderer::set_mesh(std::string name) {
  mesh_ = std::move(name);
  data_.reset();
  // The drawing code loads a mesh only while there is no data and no failure noted, so a failure
  // kept from the old name would block the new one.
  failed_ = false;
  bounds_.valid = false;
}

// The name is checked before set_mesh runs, so a rejected name leaves the current mesh in place.
void MeshRenderer::read_mesh(std::string name) {
  bool file = name.ends_with(".gltf") || name.ends_with(".glb");
  if (!is_primitive(name) && !file)
    throw FieldError(
        "unknown mesh \"" + name +
        "\" (a primitive: box, sphere, capsule, cylinder, plane, quad; or a .gltf or .glb file under assets/meshes)");
  set_mesh(std::move(name));
}

void MeshRenderer::set_mesh_data(std::shared_ptr<MeshData> data) {
  data_ = std::move(data);
  failed_ = !data_;
  // A new mesh may take the freed one's address.
  bounds_.valid = false;
}

// Fills an empty slot 0 on demand, so later calls return the same material.
MaterialPtr MeshRenderer::material() {
  if (materials.empty() || !materials[0]) {
    if (materials.empty()) materials.resize(1);
    materials[0] = Material::create("Standard");
  }
  return materials[0];
}

namespace {

const std::array<const char*, 9> kAnchors = {"upper_left",  "upper_center",  "upper_right",
                                             "middle_left", "middle_center", "middle_right",
                                             "lower_left",  "lower_center",  "lower_right"};

}  // namespace

std::string TextMesh::anchor_name() const {
  // The centre (0.5, 0.5) gives column 1 and row 2 - 1 = 1, index 4; y points up while the table
  // starts at the top.
  int col = static_cast<int>(anchor_.x * 2 + 0.5f), row = 2 - static_cast<int>(anchor_.y * 2 + 0.5f);
  return kAnchors[static_cast<std::size_t>(row * 3 + col)];
}

void TextMesh::set_anchor_name(std::string name) {
  for (std::size_t i = 0; i < kAnchors.size(); ++i)
    if (name == kAnchors[i]) {
      anchor_ = {static_cast<float>(i % 3) * 0.5f, 1 - static_cast<float>(i / 3) * 0.5f};
      return;
    }
  throw FieldError("unknown anchor \"" + name + "\" (known: upper_left, upper_center, … lower_right)");
}

void Light::set_type_name(std::string name) {
  if (name == "directional")
    type = LightType::Directional;
  else if (name == "point")
    type = LightType::Point;
  else
    throw FieldError("unknown light type \"" + name + "\" (known: directional, point)");
}

WorldBox world_box(const GameObject& root) {
  WorldBox b;
  std::vector<const GameObject*> todo{&root};
  while (!todo.empty()) {
    const GameObject* o = todo.back();
    todo.pop_back();
    for (auto& comp : o->components()) {
      auto* r = dynamic_cast<const MeshRenderer*>(comp.get());
      if (!r) continue;
      // A mesh that is no primitive counts as a unit cube round the object's origin.
      auto m = make_primitive(r->mesh());
      glm::vec3 lo = m ? m->min : glm::vec3(-0.5f), hi = m ? m->max : glm::vec3(0.5f);
      for (int i = 0; i < 8; ++i) {
        // The bits of i pick the low or high side per axis: 5 is high x, low y, high z.
        glm::vec3 c((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        glm::vec3 w = glm::vec3(o->transform.world_matrix() * glm::vec4(c, 1));
        b.lo = glm::min(b.lo, w);
        b.hi = glm::max(b.hi, w);
      }
    }
    todo.insert(todo.end(), o->children().begin(), o->children().end());
  }
  return b;
}

}  // namespace eng
