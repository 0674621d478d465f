// The one translation unit that holds tinygltf's implementation. Its image loading goes
// through the stb_image that Debian's libstb already provides.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_INCLUDE_JSON
#define TINYGLTF_NO_EXTERNAL_IMAGE
// tiny_gltf reads its json through ours, which must come first.
// clang-format off
#include <nlohmann/json.hpp>
#include <tiny_gltf.h>
// clang-format on

#include <cctype>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <unordered_set>

#include "platform/render/Mesh.h"
#include "platform/scene/Assets.h"

namespace eng {

namespace {

// 67,108,864 bytes. The limit holds for the glTF file and for each buffer file separately, not for
// their sum.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{64} << 20;
// 4,194,304 vertices, summed over all primitives as they are placed in the scene and counted
// before make_flat splits them.
constexpr std::size_t kMaxVertices = std::size_t{4} << 20;

// Checks an accessor against what the file holds before anything is read through it: its view
// and buffer exist, and `count` elements at the view's stride end inside the view, which ends
// inside its buffer. `indices` also wants a whole-number scalar.
bool check_accessor(const tinygltf::Model& g, int index, bool indices, std::string& error) {
  std::string what = "accessor " + std::to_string(index);
  if (index < 0 || static_cast<std::size_t>(index) >= g.accessors.size()) {
    error = what + " does not exist (the file has " + std::to_string(g.accessors.size()) + ")";
    return false;
  }
  const auto& a = g.accessors[static_cast<std::size_t>(index)];
  if (a.sparse.isSparse) {
    error = what + " is sparse, which is not read";
    return false;
  }
  // An accessor may name no view at all, which tinygltf gives as -1; that is refused here along
  // with indexes past the end.
  if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= g.bufferViews.size()) {
    error = what + ": bufferView " + std::to_string(a.bufferView) + " does not exist (the file has " +
            std::to_string(g.bufferViews.size()) + ")";
    return false;
  }
  const auto& view = g.bufferViews[static_cast<std::size_t>(a.bufferView)];
  if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= g.buffers.size()) {
    error = what + ": bufferView " + std::to_string(a.bufferView) + ": buffer " + std::to_string(view.buffer) +
            " does not exist (the file has " + std::to_string(g.buffers.size()) + ")";
    return false;
  }
  const auto& buf = g.buffers[static_cast<std::size_t>(view.buffer)];
  int comps = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
  int size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
  bool whole = a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
               a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ||
               a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
  // Unknown types come back from tinygltf as -1, so this has to precede the casts to unsigned
  // below. Indices must be single unsigned values of 1, 2 or 4 bytes.
  if (comps <= 0 || size <= 0 || (indices && (comps != 1 || !whole))) {
    error = what + " has a type or component type that is not read" + (indices ? " as indices" : "");
    return false;
  }
  // Three floats make an element of 12 bytes. A stride of 0 means the elements are packed, so the
  // stride is then 12 as well.
  std::uint64_t elem = static_cast<std::uint64_t>(comps) * static_cast<std::uint64_t>(size);
  std::uint64_t stride = view.byteStride ? view.byteStride : elem;
  if (stride < elem) {
    error = what + ": bufferView " + std::to_string(a.bufferView) + " has a stride of " + std::to_string(stride) +
            " bytes, less than one element (" + std::to_string(elem) + ")";
    return false;
  }
  // Testing the offset first keeps the subtraction from wrapping; adding offset and length instead
  // could overflow on huge values from the file.
  if (view.byteOffset > buf.data.size() || view.byteLength > buf.data.size() - view.byteOffset) {
    error = "bufferView " + std::to_string(a.bufferView) + " (bytes " + std::to_string(view.byteOffset) + " + " +
            std::to_string(view.byteLength) + ") ends past its buffer of " + std::to_string(buf.data.size()) + " bytes";
    return false;
  }
  // An empty accessor reads nothing, and count - 1 below would wrap around.
  if (a.count == 0) return true;
  // The last element ends at byteOffset + (count - 1) * stride + elem; kept clear of overflow.
  std::uint64_t room = view.byteLength;
  // Each test guards the subtraction in the next. With 12-byte packed elements and a view of 1200
  // bytes, (1200 - 0 - 12) / 12 = 99, so 100 elements fit; with 1199 bytes the result is 98 and
  // they do not.
  bool fits =
      a.byteOffset <= room && elem <= room - a.byteOffset && (a.count - 1) <= (room - a.byteOffset - elem) / stride;
  if (!fits) {
    error = what + ": " + std::to_string(a.count) + " elements of " + std::to_string(elem) +
            " bytes do not fit in bufferView " + std::to_string(a.bufferView) + " (" + std::to_string(view.byteLength) +
            " bytes)";
    return false;
  }
  return true;
}

// Reads accessor element i as up to 4 floats (normalised integers are mapped to 0..1).
bool read_floats(const tinygltf::Model& g, int accessor, std::size_t i, float* out, int want) {
  if (accessor < 0 || accessor >= static_cast<int>(g.accessors.size())) return false;
  const auto& a = g.accessors[static_cast<std::size_t>(accessor)];
  if (a.bufferView < 0 || i >= a.count) return false;
  const auto& view = g.bufferViews[static_cast<std::size_t>(a.bufferView)];
  const auto& buf = g.buffers[static_cast<std::size_t>(view.buffer)];
  int comps = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
  int size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
  // More components than wanted are fine and the rest are ignored, but fewer are refused: a
  // two-component POSITION fails here.
  if (comps < want || size <= 0) return false;
  std::size_t stride = view.byteStride ? view.byteStride : static_cast<std::size_t>(comps * size);
  std::size_t at = view.byteOffset + a.byteOffset + i * stride;
  if (at + static_cast<std::size_t>(comps * size) > buf.data.size()) return false;
  const unsigned char* p = buf.data.data() + at;
  for (int k = 0; k < want; ++k) {
    switch (a.componentType) {
      case TINYGLTF_COMPONENT_TYPE_FLOAT:
        // Copied byte by byte, since nothing guarantees that the data is aligned for a float.
        std::memcpy(&out[k], p + k * 4, 4);
        break;
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        // Maps the full byte range to 0..1: 51 becomes 0.2 and 255 becomes 1.
        out[k] = p[k] / 255.0f;
        break;
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        std::uint16_t v;
        std::memcpy(&v, p + k * 2, 2);
        out[k] = v / 65535.0f;
        break;
      }
      default:
        // Signed and 32-bit integers end here at the first component, before anything is written
        // to out.
        return false;
    }
  }
  return true;
}

// Widens one index to 32 bits. It does not compare i with the accessor's count, so the caller's
// loop must stay below it, and check_accessor must have passed with indices set.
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
    // Only the 4-byte size is left, because check_accessor lets through nothing but 1, 2 and 4
    // bytes for indices.
    std::memcpy(&out, p, 4);
  }
  return true;
}

// A full matrix wins over separate parts. Both glTF and glm store columns first, so its 16 values
// copy straight across. Otherwise the result is translation * rotation * scale, which scales a
// point first and moves it last; a missing part counts as identity.
glm::mat4 node_matrix(const tinygltf::Node& n) {
  if (n.matrix.size() == 16) {
    glm::mat4 m;
    for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(n.matrix[static_cast<std::size_t>(i)]);
    return m;
  }
  glm::mat4 m(1);
  if (n.translation.size() == 3) m = glm::translate(m, glm::vec3(n.translation[0], n.translation[1], n.translation[2]));
  // glTF stores a quaternion as x, y, z, w, while glm's constructor takes w first.
  if (n.rotation.size() == 4)
    m *= glm::mat4_cast(glm::quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                                  static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
  if (n.scale.size() == 3) m = glm::scale(m, glm::vec3(n.scale[0], n.scale[1], n.scale[2]));
  return m;
}

// Walks the node tree and appends every triangle primitive to one mesh. It only borrows the model,
// the mesh and the error string. One Reader serves all roots of a scene, so that seen covers the
// whole file. After a false result the mesh is half filled and must be dropped.
struct Reader {
  const tinygltf::Model& g;
  MeshData& out;
  std::string& error;
  int depth = 0;
  std::unordered_set<int> seen;  // nodes form a tree: none is reached twice

  // Appends one primitive as one part, with m applied to its positions. All accessors are checked
  // before anything is appended, since the reads further down rely on that.
  bool primitive(const tinygltf::Primitive& prim, const glm::mat4& m) {
    if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) return true;  // points and lines are not drawn
    auto pos = prim.attributes.find("POSITION");
    // A primitive without positions has nothing to draw and is skipped, not treated as an error.
    if (pos == prim.attributes.end()) return true;
    auto uv = prim.attributes.find("TEXCOORD_0");
    auto uv2 = prim.attributes.find("TEXCOORD_1");
    for (auto it : {pos, uv, uv2})
      if (it != prim.attributes.end() && !check_accessor(g, it->second, false, error)) {
        error = it->first + ": " + error;
        return false;
      }
    if (prim.indices >= 0 && !check_accessor(g, prim.indices, true, error)) {
      error = "indices: " + error;
      return false;
    }
    const auto& pa = g.accessors[static_cast<std::size_t>(pos->second)];
    // This test runs before every append, so the vertex total never passes the limit and the
    // subtraction cannot wrap. It also keeps base within 32 bits.
    if (pa.count > kMaxVertices - out.vertices.size()) {
      error = "more than " + std::to_string(kMaxVertices) + " vertices";
      return false;
    }
    // Indices in the file count from 0 within each primitive. If 24 vertices are already stored,
    // this primitive's index 3 becomes 27.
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
      // V is flipped, so 0.25 becomes 0.75. Unlike a position, a UV that cannot be read is no
      // error and stays at 0, 0.
      if (uv != prim.attributes.end() && read_floats(g, uv->second, i, f, 2)) v.uv = {f[0], 1 - f[1]};
      // The second set starts as a copy of the first, so a mesh with one UV set has usable values
      // in both.
      v.uv2 = v.uv;
      if (uv2 != prim.attributes.end() && read_floats(g, uv2->second, i, f, 2)) v.uv2 = {f[0], 1 - f[1]};
      out.vertices.push_back(v);
    }
    SubMesh part;
    part.first = static_cast<std::uint32_t>(out.indices.size());
    if (prim.material >= 0 && prim.material < static_cast<int>(g.materials.size())) {
      const auto& f = g.materials[static_cast<std::size_t>(prim.material)].pbrMetallicRoughness.baseColorFactor;
      // Without a material or a four-value factor the part keeps its default white.
      if (f.size() == 4) part.color = glm::vec4(f[0], f[1], f[2], f[3]);
    }
    std::vector<std::uint32_t> idx;
    if (prim.indices >= 0) {
      const auto& ia = g.accessors[static_cast<std::size_t>(prim.indices)];
      // check_accessor has tied the count to bytes that are really in the buffer, so a made-up
      // count cannot ask for a huge allocation here.
      idx.resize(ia.count);
      for (std::size_t i = 0; i < ia.count; ++i) {
        if (!read_index(g, ia, i, idx[i])) {
          error = "indices: accessor " + std::to_string(prim.indices) + " cannot be read";
          return false;
        }
        // Compared before base is added, so a bad index cannot reach into another primitive's
        // vertices.
        if (idx[i] >= pa.count) {
          error = "indices: accessor " + std::to_string(prim.indices) + ": index " + std::to_string(i) + " is " +
                  std::to_string(idx[i]) + ", past the " + std::to_string(pa.count) + " vertices";
          return false;
        }
      }
    } else {
      idx.resize(pa.count);
      // Without an index list, every three vertices in a row form a triangle.
      for (std::size_t i = 0; i < pa.count; ++i) idx[i] = static_cast<std::uint32_t>(i);
    }
    // The mirror turned the winding over: swap two corners of every triangle back.
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
      out.indices.push_back(base + idx[t]);
      out.indices.push_back(base + idx[t + 2]);
      out.indices.push_back(base + idx[t + 1]);
    }
    part.count = static_cast<std::uint32_t>(out.indices.size()) - part.first;
    out.parts.push_back(part);
    return true;
  }

  // Handles a node's mesh, then its children, depth first. A cycle or a node with two parents
  // fails at the insert, and nesting may go 64 levels deep, counting the root as the first.
  bool node(int index, const glm::mat4& parent) {
    if (index < 0 || index >= static_cast<int>(g.nodes.size()) || ++depth > 64 || !seen.insert(index).second) {
      error = "broken node tree at node " + std::to_string(index);
      return false;
    }
    const auto& n = g.nodes[static_cast<std::size_t>(index)];
    // The parent's matrix stands on the left, so the node's own transform reaches a vertex first.
    glm::mat4 m = parent * node_matrix(n);
    if (n.mesh >= 0 && n.mesh < static_cast<int>(g.meshes.size()))
      for (const auto& prim : g.meshes[static_cast<std::size_t>(n.mesh)].primitives)
        if (!primitive(prim, m)) return false;
    for (int c : n.children)
      if (!node(c, m)) return false;
    // Undone on the way out, so depth measures the current branch and siblings do not add up.
    // Failures skip this, as they end the whole load.
    --depth;
    return true;
  }
};

}  // namespace

namespace {

struct Folder {
  std::string dir;  // the glTF file's own folder: buffers are read from there only
};

// Accepts only the folder, a slash and a name that plain_asset_name approves: with dir "models",
// "models/box.bin" passes on "box.bin". The length test comes first so that at least one character
// follows the slash. A file system error counts as no file.
bool file_exists(const std::string& path, void* user) {
  const std::string& dir = static_cast<Folder*>(user)->dir;
  std::string why;
  if (path.size() <= dir.size() + 1 || path.compare(0, dir.size() + 1, dir + "/") != 0 ||
      !plain_asset_name(std::string_view(path).substr(dir.size() + 1), why))
    return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// No shell expansion of names that come from the file.
std::string same_path(const std::string& path, void*) { return path; }

bool read_whole(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
  std::error_code ec;
  // The path is checked again here, so the read does not depend on the loader having called
  // file_exists. ec is tested last because file_size sets it.
  if (!file_exists(path, user) || std::filesystem::file_size(path, ec) > kMaxFileBytes || ec) {
    if (err) *err = path + ": not a file of at most 64 MB beside the glTF file";
    return false;
  }
  return tinygltf::ReadWholeFile(out, err, path, nullptr);
}

// Returns true without touching the image, because tinygltf takes false as a failure to load.
bool no_image(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
  return true;  // materials are read for their colour only
}

}  // namespace

// Checks the size, parses, collects the triangles, then flattens and measures. Any failure returns
// null with the path in front of the reason.
std::shared_ptr<MeshData> load_gltf(const std::string& path, std::string& error) {
  std::error_code ec;
  // If the size cannot be read, this goes on and leaves it to the loader to report the failure.
  if (auto bytes = std::filesystem::file_size(path, ec); !ec && bytes > kMaxFileBytes) {
    error = path + ": larger than 64 MB, the most a mesh file may be";
    return nullptr;
  }
  tinygltf::Model g;
  tinygltf::TinyGLTF loader;
  Folder folder{std::filesystem::path(path).parent_path().string()};
  // The loader keeps a pointer to folder, so folder must live as long as the loader is used. The
  // null entry is the callback for writing, which loading does not need.
  loader.SetFsCallbacks({&file_exists, &same_path, &read_whole, nullptr, &folder});
  loader.SetImageLoader(&no_image, nullptr);
  std::string err, warn;
  // The length test keeps size() - 4 from wrapping on short paths. The match is case-sensitive;
  // any other ending is read as JSON text.
  bool binary = path.size() > 4 && path.compare(path.size() - 4, 4, ".glb") == 0;
  bool ok = binary ? loader.LoadBinaryFromFile(&g, &err, &warn, path) : loader.LoadASCIIFromFile(&g, &err, &warn, path);
  if (!ok) {
    while (!err.empty() && std::isspace(static_cast<unsigned char>(err.back()))) err.pop_back();
    error = path + ": " + (err.empty() ? "cannot read the glTF file" : err);
    return nullptr;
  }
  auto mesh = std::make_shared<MeshData>();
  mesh->name = path;
  Reader r{g, *mesh, err, 0, {}};
  // tinygltf gives -1 when the file names no default scene; the first one is taken then.
  int scene = g.defaultScene >= 0 ? g.defaultScene : 0;
  if (scene < static_cast<int>(g.scenes.size())) {
    for (int n : g.scenes[static_cast<std::size_t>(scene)].nodes)
      if (!r.node(n, glm::mat4(1))) {
        error = path + ": " + err;
        return nullptr;
      }
  } else {
    // Without a scene no nodes place the meshes, so each is taken once, untransformed.
    for (std::size_t i = 0; i < g.meshes.size(); ++i)
      for (const auto& prim : g.meshes[i].primitives)
        if (!r.primitive(prim, glm::mat4(1))) {
          error = path + ": " + err;
          return nullptr;
        }
  }
  if (mesh->indices.empty()) {
    error = path + ": the file holds no triangles";
    return nullptr;
  }
  // Normals are still zero up to this point; make_flat sets them per face. The bounds are taken
  // afterwards, from the final vertices.
  make_flat(*mesh);
  mesh->compute_bounds();
  return mesh;
}

}  // namespace eng
