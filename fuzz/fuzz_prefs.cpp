// The preference store reads a file that outlives every build of the game and may be cut short
// or overwritten: any bytes as prefs.db must open (moved aside when damaged), read every key as
// every kind without a crash, and leave a store that keeps what is written to it.
#include <sqlite3.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/Prefs.h"

namespace fs = std::filesystem;

namespace {

// Memory-backed where there is one: every set is synced, and the disk would set the pace.
const fs::path& scratch() {
  static const fs::path dir = (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
                              ("arcade-fuzz-prefs-" + std::to_string(::getpid()));
  // Registered after `dir` exists, so it runs before `dir` is destroyed.
  [[maybe_unused]] static const bool cleanup = std::atexit([] {
                                                 std::error_code ec;
                                                 fs::remove_all(scratch(), ec);
                                               }) == 0;
  return dir;
}

// Every key the file holds, read the way another program would, whatever state it is in.
std::vector<std::string> keys_in(const fs::path& file) {
  std::vector<std::string> keys;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key FROM prefs LIMIT 64", -1, &st, nullptr) == SQLITE_OK)
      while (sqlite3_step(st) == SQLITE_ROW) {
        auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        if (p) keys.emplace_back(p, static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
      }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return keys;
}

void read_every_kind(const eng::Prefs& p, const std::string& key) {
  (void)p.has(key);
  (void)p.kind_of(key);
  (void)p.get_int(key, -1);
  (void)p.get_float(key, -1);
  (void)p.get_string(key, "-");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path& dir = scratch();
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  {
    std::ofstream out(dir / "prefs.db", std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  eng::Log log;
  log.set_quiet(true);
  bool on_disk;
  {
    eng::Prefs p(log);
    on_disk = p.open(dir.string());
    std::vector<std::string> keys = {"_n_level", "_Many", "_str_dress_S.Count", "_str_dress_S0", "Body",
                                     "Ataka",    "Mask",  "settings.sound"};
    for (auto& k : keys_in(dir / "prefs.db")) keys.push_back(k);
    for (auto& k : keys) read_every_kind(p, k);
    // Whatever the file was, the store must keep what the game writes next.
    p.set_int("_n_level", 7);
    p.set_float("_Many", 2.5f);
    p.set_string("Body", "Suit");
    if (p.get_int("_n_level") != 7 || p.get_float("_Many") != 2.5f || p.get_string("Body") != "Suit") std::abort();
  }
  eng::Prefs again(log);
  if (on_disk && again.open(dir.string()) && again.get_int("_n_level") != 7) std::abort();
  return 0;
}
