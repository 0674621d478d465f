/*
 * Looks a built mesh up by its hash, first in memory_ and then in a file, and stores new ones in
 * both. find adds a mesh read from disk to memory_, so the next lookup skips the file. put fills
 * memory first, so a failed write costs only the disk copy. Both drop the front entry once memory_
 * holds more than kCachedMeshes.
 */
#include "platform/nav/NavCache.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace eng {

namespace {

constexpr char kMagic[8] = {'A', 'R', 'C', 'N', 'A', 'V', '0', '1'};

// Written to disk as raw bytes, so field order and sizes are part of the file format; a changed
// layout needs a changed kMagic, or older files would be misread.
struct Header {
  char magic[8];
  std::uint64_t key;
  std::uint64_t size;
  std::uint64_t checksum;
};

std::uint64_t checksum(const std::vector<unsigned char>& d) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char b : d) h = (h ^ b) * 1099511628211ull;
  return h;
}

}  // namespace

std::string NavCache::file_for(std::uint64_t key) const {
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.navmesh", static_cast<unsigned long long>(key));
  return dir_ + "/" + name;
}

NavCache::Data NavCache::find(std::uint64_t key, Hit& hit, std::string& note) {
  hit = Hit::None;
  for (auto& [k, d] : memory_)
    if (k == key) {
      hit = Hit::Memory;
      return d;
    }
  if (dir_.empty()) return nullptr;
  std::string path = file_for(key);
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  Header h{};
  in.read(reinterpret_cast<char*>(&h), sizeof h);
  auto data = std::make_shared<std::vector<unsigned char>>();
  // The size is checked before the resize below, so a garbled header cannot ask for 2 GiB or more.
  bool ok =
      in && std::memcmp(h.magic, kMagic, sizeof kMagic) == 0 && h.key == key && h.size > 0 && h.size < (1ull << 31);
  if (ok) {
    data->resize(h.size);
    in.read(reinterpret_cast<char*>(data->data()), static_cast<std::streamsize>(h.size));
    // peek has to find the end of the file, so one with bytes left over is refused just like a
    // short one.
    ok = in && in.peek() == std::char_traits<char>::eof() && checksum(*data) == h.checksum;
  }
  if (!ok) {
    note = "nav: ignoring the damaged cache file " + path;
    return nullptr;
  }
  hit = Hit::Disk;
  memory_.emplace_back(key, data);
  if (memory_.size() > kCachedMeshes) memory_.erase(memory_.begin());
  return data;
}

bool NavCache::put(std::uint64_t key, Data data, std::string& note) {
  // A key already held is removed first, which keeps keys unique and puts the mesh at the newest
  // end.
  std::erase_if(memory_, [key](auto& e) { return e.first == key; });
  memory_.emplace_back(key, data);
  if (memory_.size() > kCachedMeshes) memory_.erase(memory_.begin());
  if (dir_.empty()) return true;
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  std::string path = file_for(key);
  std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.key = key;
    h.size = data->size();
    h.checksum = checksum(*data);
    out.write(reinterpret_cast<const char*>(&h), sizeof h);
    out.write(reinterpret_cast<const char*>(data->data()), static_cast<std::streamsize>(data->size()));
    if (!out) {
      note = "nav: cannot write the cache file " + tmp;
      std::filesystem::remove(tmp, ec);
      return false;
    }
  }
  // Renamed into place so a run that stops half-way never leaves a short file under the real name.
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    note = "nav: cannot write the cache file " + path + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace eng
