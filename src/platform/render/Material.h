#pragma once
// Material: how a renderer's surface looks. A material is made from a shader found by name
// ("Standard" lit and shadowed, "Unlit/Color", "GUI/Text Shader" for glyph textures) and holds a
// colour, a main texture (a file under assets/textures, or a Texture made in code) with offset
// and scale, a render queue and a transparency flag. Renderers share materials through
// shared_ptr, so changing one changes every renderer that holds it.
//
// Errors: create() returns nullptr for a shader name it does not know; in a scene file an
// unknown shader or a wrong field kind is a FieldError naming the value.
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "platform/scene/Registry.h"

namespace eng {

class Texture;

enum class Shader { Standard, Unlit, Text };

class Material {
 public:
  static constexpr int kOpaqueQueue = 2000;
  static constexpr int kTransparentQueue = 3000;
  static constexpr int kBlendedFromQueue = 2500;  // queues from here on draw blended

  static std::shared_ptr<Material> create(const std::string& shader_name);
  static bool find_shader(const std::string& name, Shader& out);
  static const char* shader_name(Shader s);
  std::shared_ptr<Material> copy() const { return std::make_shared<Material>(*this); }

  Shader shader = Shader::Standard;
  glm::vec4 color{1, 1, 1, 1};
  std::string texture;  // file under assets/textures; the renderer loads it into main_texture
  std::shared_ptr<Texture> main_texture;
  glm::vec2 texture_offset{0, 0};
  glm::vec2 texture_scale{1, 1};
  int render_queue = kOpaqueQueue;
  bool transparent = false;

  // Drawn in the transparent pass, after every opaque surface, back to front.
  bool blended() const { return transparent || render_queue >= kBlendedFromQueue || shader == Shader::Text; }
  bool texture_failed = false;  // the named file could not be read (logged once)
};

using MaterialPtr = std::shared_ptr<Material>;

// In scene files a material is {"shader": "Unlit/Color", "color": [r, g, b, a], "texture": file,
// "offset": [u, v], "scale": [u, v], "queue": n, "transparent": bool}; every key is optional.
template <>
struct FieldIO<MaterialPtr> {
  static void read(const json& j, MaterialPtr& m, LoadCtx& ctx);
  static json write(const MaterialPtr& m);
  static void copy(const MaterialPtr& from, MaterialPtr& to, const CloneMap&) { to = from; }
};

}  // namespace eng
