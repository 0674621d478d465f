// The one translation unit that holds tinygltf's implementation. Its image loading goes
// through the stb_image that Debian's libstb already provides.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_INCLUDE_JSON
#include <nlohmann/json.hpp>
#include <tiny_gltf.h>

#include <cctype>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/Mesh.h"

namespace eng {

namespace {

// Reads accessor element i as up to 4 floats (normalised integers are mapped to 0..1).
bool read_floats(const tinygltf::Model& g, int accessor, std::size_t i, float* out, int want) {
  if (accessor < 0 || accessor >= static_cast<int>(g.accessors.size())) return false;
  const auto& a = g.accessors[static_cast<std::size_t>(accessor)];
  // An accessor without a buffer view has no bytes to read and is refused.
  if (a.bufferView < 0 || i >= a.count) return false;
  const auto& view = g.bufferViews[static_cast<std::size_t>(a.bufferView)];
  const auto& buf = g.buffers[static_cast<std::size_t>(view.buffer)];
  int comps = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
  int size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
  if (comps < want || size <= 0) return false;
  // A stride of 0 means tightly packed: three floats take 12 bytes, so element 5 starts 60 bytes
  // past the two offsets.
  std::size_t stride = view.byteStride ? view.byteStride : static_cast<std::size_t>(comps * size);
  std::size_t at = view.byteOffset + a.byteOffset + i * stride;
  // The whole element must lie inside the buffer, even when fewer components are wanted.
  if (at + static_cast<std::size_t>(comps * size) > buf.data.size()) return false;
  const unsigned char* p = buf.data.data() + at;
  for (int k = 0; k < want; ++k) {
    switch (a.componentType) {
      // The bytes are copied because nothing guarantees that p is aligned for a float.
      case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&out[k], p + k * 4, 4); break;
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: out[k] = p[k] / 255.0f; break;
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        std::uint16_t v;
        std::memcpy(&v, p + k * 2, 2);
        out[k] = v / 65535.0f;
        break;
      }
      default: return false;
    }
  }
  return true;
}

// Reads one index of 1, 2 or 4 bytes and widens it to 32 bits. It checks the buffer's end but not
// i against the accessor's count; the caller's loop keeps to that.
bool read_index(const tinygltf::Model& g, const tinygltf::Accessor& a, std::size_t i, std::uint32_t& out) {
  if (a.bufferView < 0) return false;
  const auto& view = g.bufferViews[static_cast<std::size_t>(a.bufferView)];
  const auto& buf = g.buffers[static_cast<std::size_t>(view.buffer)];
  int size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
  std::size_t stride = view.byteStride ? view.byteStride : static_cast<std::size_t>(size);
  std::size_t at = view.byteOffset + a.byteOffset + i * stride;
  if (size <= 0 || at + static_cast<std::size_t>(size) > buf.data.size()) return false;
  const unsigned char* p = buf.data.data() + at;
  if (size == 1) {
    out = p[0];
  } else if (size == 2) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    out = v;
  } else {
    std::memcpy(&out, p, 4);
  }
  return true;
}

// A full matrix wins over separate translation, rotation and scale. glTF and glm both store
// columns first, so its 16 values are copied straight across.
glm::mat4 node_matrix(const tinygltf::Node& n) {
  if (n.matrix.size() == 16) {
    glm::mat4 m;
    for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(n.matrix[static_cast<std::size_t>(i)]);
    return m;
  }
  // Each part multiplies on the right, so a vertex is scaled first, then rotated, then moved: with
  // scale 2 and translation 5, x = 1 ends at 7. Absent parts leave the identity.
  glm::mat4 m(1);
  if (n.translation.size() == 3) m = glm::translate(m, glm::vec3(n.translation[0], n.translation[1], n.translation[2]));
  // glTF stores a quaternion as x, y, z, w, but glm's constructor takes w first.
  if (n.rotation.size() == 4)
    m *= glm::mat4_cast(glm::quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                                  static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
  if (n.scale.size() == 3) m = glm::scale(m, glm::vec3(n.scale[0], n.scale[1], n.scale[2]));
  return m;
}

// Flattens nodes and primitives into one mesh, with each node's transform baked into the vertices,
// so a mesh used by two nodes is stored twice. A false result means error is set and out may be
// half filled, and the caller must drop it. The references must outlive the reader.
struct Reader {
  const tinygltf::Model& g;
  MeshData& out;
  std::string& error;
  int depth = 0;

  bool primitive(const tinygltf::Primitive& prim, const glm::mat4& m) {
    // Anything but a plain triangle list is passed over, strips and fans included, and that counts
    // as success so the rest of the model still loads. A mode of -1 means the file named none, for
    // which glTF's default is triangles.
    if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) return true;  // points and lines are not drawn
    auto pos = prim.attributes.find("POSITION");
    if (pos == prim.attributes.end()) return true;
    auto uv = prim.attributes.find("TEXCOORD_0");
    auto uv2 = prim.attributes.find("TEXCOORD_1");
    const auto& pa = g.accessors[static_cast<std::size_t>(pos->second)];
    // Indices count from 0 within each primitive, while all primitives share one vertex list: with
    // 24 vertices already stored, index 3 becomes 27.
    auto base = static_cast<std::uint32_t>(out.vertices.size());
    for (std::size_t i = 0; i < pa.count; ++i) {
      Vertex v{};
      float f[3];
      if (!read_floats(g, pos->second, i, f, 3)) {
        error = "POSITION data out of range";
        return false;
      }
      glm::vec4 p = m * glm::vec4(f[0], f[1], f[2], 1);
      // glTF is right-handed; mirroring x puts the model the right way round in ours.
      v.position = {-p.x, p.y, p.z};
      // glTF measures v down from the top of the image, so it is flipped here. Unreadable
      // coordinates do not fail the load; they stay at zero.
      if (uv != prim.attributes.end() && read_floats(g, uv->second, i, f, 2)) v.uv = {f[0], 1 - f[1]};
      // The second set falls back to the first when the primitive has none or it cannot be read.
      v.uv2 = v.uv;
      if (uv2 != prim.attributes.end() && read_floats(g, uv2->second, i, f, 2)) v.uv2 = {f[0], 1 - f[1]};
      out.vertices.push_back(v);
    }
    SubMesh part;
    part.first = static_cast<std::uint32_t>(out.indices.size());
    if (prim.material >= 0 && prim.material < static_cast<int>(g.materials.size())) {
      const auto& f = g.materials[static_cast<std::size_t>(prim.material)].pbrMetallicRoughness.baseColorFactor;
      if (f.size() == 4) part.color = glm::vec4(f[0], f[1], f[2], f[3]);
    }
    std::vector<std::uint32_t> idx;
    if (prim.indices >= 0) {
      const auto& ia = g.accessors[static_cast<std::size_t>(prim.indices)];
      idx.resize(ia.count);
      // Each index is checked against this primitive's own vertex count before base is added; a
      // larger one could otherwise land on another primitive's vertices unnoticed.
      for (std::size_t i = 0; i < ia.count; ++i)
        if (!read_index(g, ia, i, idx[i]) || idx[i] >= pa.count) {
          error = "index data out of range";
          return false;
        }
    } else {
      // Without indices the vertices are taken in order, three to a triangle.
      idx.resize(pa.count);
      for (std::size_t i = 0; i < pa.count; ++i) idx[i] = static_cast<std::uint32_t>(i);
    }
    // The mirror turned the winding over: swap two corners of every triangle back.
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
      // Corners 0, 1, 2 go out as 0, 2, 1. The loop stops before an incomplete last triangle, so
      // seven indices yield six.
      out.indices.push_back(base + idx[t]);
      out.indices.push_back(base + idx[t + 2]);
      out.indices.push_back(base + idx[t + 1]);
    }
    // The count comes from what was really added, not from idx, which may hold leftover corners.
    part.count = static_cast<std::uint32_t>(out.indices.size()) - part.first;
    out.parts.push_back(part);
    return true;
  }

  // Visits a node and its children depth first, passing the combined transform down. The mirroring
  // of x is left to primitive, after the whole chain, so transforms here stay in glTF's own space.
  bool node(int index, const glm::mat4& parent) {
    // depth counts the nodes on the current path, and the limit of 64 also ends a tree that loops
    // back on itself. A failure leaves it raised, which does no harm because the whole load stops.
    if (index < 0 || index >= static_cast<int>(g.nodes.size()) || ++depth > 64) {
      error = "broken node tree";
      return false;
    }
    const auto& n = g.nodes[static_cast<std::size_t>(index)];
    glm::mat4 m = parent * node_matrix(n);
    if (n.mesh >= 0 && n.mesh < static_cast<int>(g.meshes.size()))
      for (const auto& prim : g.meshes[static_cast<std::size_t>(n.mesh)].primitives)
        if (!primitive(prim, m)) return false;
    for (int c : n.children)
      if (!node(c, m)) return false;
    --depth;
    return true;
  }
};

}  // namespace

// Returns the default scene as one mesh, or null with the path and reason in error.
std::shared_ptr<MeshData> load_gltf(const std::string& path, std::string& error) {
  tinygltf::Model g;
  tinygltf::TinyGLTF loader;
  std::string err, warn;
  // Only the exact lower-case ending .glb selects the binary reader; any other name is read as
  // JSON text.
  bool binary = path.size() > 4 && path.compare(path.size() - 4, 4, ".glb") == 0;
  bool ok = binary ? loader.LoadBinaryFromFile(&g, &err, &warn, path) : loader.LoadASCIIFromFile(&g, &err, &warn, path);
  if (!ok) {
    while (!err.empty() && std::isspace(static_cast<unsigned char>(err.back()))) err.pop_back();
    error = path + ": " + (err.empty() ? "cannot read the glTF file" : err);
    return nullptr;
  }
  auto mesh = std::make_shared<MeshData>();
  mesh->name = path;
  Reader r{g, *mesh, err};
  // A file that names no default scene gets its first one.
  int scene = g.defaultScene >= 0 ? g.defaultScene : 0;
  if (scene < static_cast<int>(g.scenes.size())) {
    for (int n : g.scenes[static_cast<std::size_t>(scene)].nodes)
      if (!r.node(n, glm::mat4(1))) {
        error = path + ": " + err;
        return nullptr;
      }
  } else {
    // With no such scene there are no nodes to place anything, so each mesh is taken once,
    // untransformed.
    for (std::size_t i = 0; i < g.meshes.size(); ++i)
      for (const auto& prim : g.meshes[i].primitives)
        if (!r.primitive(prim, glm::mat4(1))) {
          error = path + ": " + err;
          return nullptr;
        }
  }
  // A file may parse well and still end here, for instance when it holds only points or lines.
  if (mesh->indices.empty()) {
    error = path + ": the file holds no triangles";
    return nullptr;
  }
  make_flat(*mesh);
  mesh->compute_bounds();
  return mesh;
}

}  // namespace eng
