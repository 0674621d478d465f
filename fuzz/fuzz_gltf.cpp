// Mesh files come from outside as much as scenes do: any bytes read as a .gltf or a .glb must
// give either a mesh whose triangles index only its own vertices and whose parts lie within its
// index list, or one error that names the file, and never a crash or an unbounded allocation.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/render/Mesh.h"

namespace fs = std::filesystem;

namespace {

const fs::path& folder() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("arcade-fuzz-gltf-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  [[maybe_unused]] static const bool cleanup = std::atexit([] {
                                                 std::error_code ec;
                                                 fs::remove_all(folder(), ec);
                                               }) == 0;
  return dir;
}

void read_as(const std::string& path, const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::string error;
  auto mesh = eng::load_gltf(path, error);
  if (!mesh) {
    if (error.rfind(path, 0) != 0) std::abort();
    return;
  }
  for (std::uint32_t i : mesh->indices)
    if (i >= mesh->vertices.size()) std::abort();
  for (const auto& part : mesh->parts)
    if (part.first > mesh->indices.size() || part.count > mesh->indices.size() - part.first) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  read_as((folder() / "fuzz.gltf").string(), data, size);
  read_as((folder() / "fuzz.glb").string(), data, size);
  return 0;
}
