/*
 * Ties each rendering component type to the kind name and field names by which generic code
 * reaches it. One call fills the given registry, and from then on a component's values can be read
 * by name as JSON without knowing its class. The strings are a contract with scene files, the
 * asset loader and the check rules, so a member may be renamed freely while its string must stay.
 */
#include "platform/render/Types.h"

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Outline.h"
#include "platform/render/Particles.h"
#include "platform/render/Renderers.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Registry.h"

namespace eng {

void register_render_types(Registry& reg) {
  reg.add<Camera>("Camera")
      .field("field_of_view", &Camera::field_of_view)
      .field("near", &Camera::near_plane)
      .field("far", &Camera::far_plane)
      .field("clear_color", &Camera::clear_color)
      .field("main", &Camera::main)
      .field("culling_mask", &Camera::culling_mask)
      .field("orthographic", &Camera::orthographic)
      .field("orthographic_size", &Camera::orthographic_size);
  // The asset loader looks up this kind, "mesh" and "materials" by these exact strings. A lookup
  // that finds no field yields null there, so a changed name would silently skip the reading of
  // those files. The mesh goes through a pair of accessors rather than straight to a member.
  reg.add<MeshRenderer>("MeshRenderer")
      .property("mesh", &MeshRenderer::mesh, &MeshRenderer::read_mesh)
      .field("materials", &MeshRenderer::materials)
      .field("cast_shadows", &MeshRenderer::cast_shadows);
  reg.add<LineRenderer>("LineRenderer")
      .field("positions", &LineRenderer::positions)
      .field("width", &LineRenderer::width)
      .field("color", &LineRenderer::color)
      .field("world_space", &LineRenderer::world_space);
  reg.add<TextMesh>("TextMesh")
      .field("text", &TextMesh::text)
      .field("color", &TextMesh::color)
      .field("size", &TextMesh::size)
      .field("bold", &TextMesh::bold)
      .property("anchor", &TextMesh::anchor_name, &TextMesh::set_anchor_name);
  // The light's kind is exchanged through its name accessors, as the anchor of TextMesh is, so the
  // setter gets to see each value that is read.
  reg.add<Light>("Light")
      .property("kind", &Light::type_name, &Light::set_type_name)
      .field("color", &Light::color)
      .field("intensity", &Light::intensity)
      .field("range", &Light::range)
      .field("shadows", &Light::shadows)
      .field("shadow_strength", &Light::shadow_strength)
      .field("cookie_size", &Light::cookie_size);
  reg.add<RenderSettings>("RenderSettings")
      .field("ambient_intensity", &RenderSettings::ambient_intensity)
      .field("ambient_sky", &RenderSettings::ambient_sky)
      .field("ambient_ground", &RenderSettings::ambient_ground);
  reg.add<Outline>("Outline").field("color_index", &Outline::color_index).field("erase", &Outline::erase);
  reg.add<OutlineEffect>("OutlineEffect")
      .field("palette", &OutlineEffect::palette)
      .field("width", &OutlineEffect::width);
  // Besides its fields this kind registers two methods, whose registered names start with a
  // capital unlike the C++ ones.
  reg.add<ParticleSystem>("ParticleSystem")
      .field("play_on_awake", &ParticleSystem::play_on_awake)
      .field("looping", &ParticleSystem::looping)
      .field("duration", &ParticleSystem::duration)
      .field("rate", &ParticleSystem::rate)
      .field("lifetime", &ParticleSystem::lifetime)
      .field("speed", &ParticleSystem::speed)
      .field("spread", &ParticleSystem::spread)
      .field("size", &ParticleSystem::size)
      .field("gravity", &ParticleSystem::gravity)
      .field("box", &ParticleSystem::box)
      .field("color", &ParticleSystem::color)
      .field("end_color", &ParticleSystem::end_color)
      .field("max_particles", &ParticleSystem::max_particles)
      .method("Play", &ParticleSystem::play)
      .method("Stop", &ParticleSystem::stop);
}

}  // namespace eng
