#pragma once
// Built navigation meshes kept by the hash of their input: the last kCachedMeshes in memory and,
// when a folder is given, one file each on disk (<dir>/<hash>.navmesh) for later runs. A file
// that is damaged or from another format is reported through `note` and ignored (the mesh is
// then built again and the file rewritten); a folder that cannot be written only loses the
// disk copy.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace eng {

class NavCache {
 public:
  static constexpr std::size_t kCachedMeshes = 8;
  using Data = std::shared_ptr<const std::vector<unsigned char>>;

  explicit NavCache(std::string dir = "") : dir_(std::move(dir)) {}

  enum class Hit { None, Memory, Disk };
  // The mesh for `key`, or null; `note` gets a line when a disk file had to be ignored.
  Data find(std::uint64_t key, Hit& hit, std::string& note);
  // Keeps a mesh; returns false with `note` when the disk copy could not be written.
  bool put(std::uint64_t key, Data data, std::string& note);
  void clear_memory() { memory_.clear(); }
  std::string file_for(std::uint64_t key) const;

 private:
  std::string dir_;
  std::vector<std::pair<std::uint64_t, Data>> memory_;  // oldest first
};

}  // namespace eng
