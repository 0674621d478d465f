/*
 * Maps shader names to Shader values and back, and reads and writes materials as JSON. Both
 * directions search the one table kShaders, so create, the reader and the writer agree on the
 * names. The reader fills a fresh Material key by key; the writer leaves out texture, offset and
 * scale while they hold their defaults.
 */
#include "platform/render/Material.h"

#include "platform/scene/Fields.h"

namespace eng {

namespace {

struct Named {
  const char* name;
  Shader shader;
};
const Named kShaders[] = {
    {"Standard", Shader::Standard}, {"Unlit/Color", Shader::Unlit}, {"GUI/Text Shader", Shader::Text}};

}  // namespace

bool Material::find_shader(const std::string& name, Shader& out) {
  for (auto& s : kShaders)
    if (name == s.name) {
      out = s.shader;
      return true;
    }
  return false;
}

// A value that is not in the table gives "Standard", so the result is never null.
const char* Material::shader_name(Shader s) {
  for (auto& n : kShaders)
    if (n.shader == s) return n.name;
  return "Standard";
}

std::shared_ptr<Material> Material::create(const std::string& shader_name) {
  Shader s;
  if (!find_shader(shader_name, s)) return nullptr;
  auto m = std::make_shared<Material>();
  m->shader = s;
  // Text draws blended whatever its queue; 3000 also places it after blended surfaces in lower
  // queues.
  if (s == Shader::Text) m->render_queue = kTransparentQueue;
  return m;
}

void FieldIO<MaterialPtr>::read(const json& j, MaterialPtr& m, LoadCtx& ctx) {
  if (!j.is_object())
    throw FieldError("expected a material {\"shader\": name, \"color\": [r, g, b, a], ...}, got " + j.dump());
  auto mat = std::make_shared<Material>();
  for (auto& [key, v] : j.items()) {
    try {
      if (key == "shader") {
        std::string name;
        FieldIO<std::string>::read(v, name, ctx);
        if (!Material::find_shader(name, mat->shader))
          throw FieldError("unknown shader \"" + name + "\" (known: Standard, Unlit/Color, GUI/Text Shader)");
        // Looks at the whole object, so an explicit queue wins whichever of the two keys is read
        // first.
        if (mat->shader == Shader::Text && !j.contains("queue")) mat->render_queue = Material::kTransparentQueue;
      } else if (key == "color") {
        FieldIO<glm::vec4>::read(v, mat->color, ctx);
      } else if (key == "texture") {
        FieldIO<std::string>::read(v, mat->texture, ctx);
      } else if (key == "offset") {
        FieldIO<glm::vec2>::read(v, mat->texture_offset, ctx);
      } else if (key == "scale") {
        FieldIO<glm::vec2>::read(v, mat->texture_scale, ctx);
      } else if (key == "queue") {
        FieldIO<int>::read(v, mat->render_queue, ctx);
      } else if (key == "transparent") {
        FieldIO<bool>::read(v, mat->transparent, ctx);
      } else {
        throw FieldError("unknown material key (known: shader, color, texture, offset, scale, queue, transparent)");
      }
    } catch (const FieldError& e) {
      // Puts the key in front, so the message says which entry was wrong.
      throw FieldError(key + ": " + e.what());
    }
  }
  // Handed over only after every key has been read: a throw above leaves the caller's material as
  // it was.
  m = std::move(mat);
}

json FieldIO<MaterialPtr>::write(const MaterialPtr& m) {
  if (!m) return nullptr;
  json j = {{"shader", Material::shader_name(m->shader)},
            {"color", FieldIO<glm::vec4>::write(m->color)},
            {"queue", m->render_queue},
            {"transparent", m->transparent}};
  if (!m->texture.empty()) j["texture"] = m->texture;
  if (m->texture_offset != glm::vec2(0)) j["offset"] = FieldIO<glm::vec2>::write(m->texture_offset);
  if (m->texture_scale != glm::vec2(1)) j["scale"] = FieldIO<glm::vec2>::write(m->texture_scale);
  return j;
}

}  // namespace eng
