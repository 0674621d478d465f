#pragma once
// The real `game` as a child process: started with its own arguments and environment, waited
// for with a deadline, signalled or killed, and its store read as the next launch will find it.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace test {

struct Launch {
  std::vector<std::string> args;
  std::vector<std::pair<std::string, std::string>> env;  // set in the child only
  std::string out = "/dev/null";                         // stdout and stderr
  bool as_nobody = false;                                // run as an unprivileged user, so file permissions hold for it
};

inline pid_t start(const Launch& l) {
  std::vector<std::string> all = {ARCADE_GAME};
  all.insert(all.end(), l.args.begin(), l.args.end());
  pid_t pid = ::fork();
  if (pid != 0) return pid;
  int fd = ::open(l.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd >= 0) ::dup2(fd, 1), ::dup2(fd, 2);
  for (auto& [k, v] : l.env) ::setenv(k.c_str(), v.c_str(), 1);
  if (l.as_nobody && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(126);
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  ::execv(argv[0], argv.data());
  ::_exit(127);
}

inline pid_t start(const std::vector<std::string>& args) {
  Launch l;
  l.args = args;
  return start(l);
}

// The child's wait status, or -1 when it was still running at the deadline (it is killed then).
inline int wait_for(pid_t pid, double seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    if (::waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return -1;
}

inline bool exited_with(int status, int code) {
  return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == code;
}

// Polls `done` until it holds or the time is up.
template <class Fn>
bool eventually(double seconds, Fn&& done) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

struct StoreFile {
  std::string integrity;
  std::map<std::string, std::string> values;  // key -> "kind:value" as stored
};

// Read as the next launch will find it: the journal is replayed, never checkpointed away.
inline StoreFile read_store(const std::string& file) {
  StoreFile s;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    s.integrity = std::string("cannot open: ") + sqlite3_errmsg(db);
    sqlite3_close(db);
    return s;
  }
  sqlite3_busy_timeout(db, 2000);
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  auto rows = [&](const char* sql, auto&& each) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
      s.integrity += std::string(" ") + sqlite3_errmsg(db);
      return;
    }
    while (sqlite3_step(st) == SQLITE_ROW) each(st);
    sqlite3_finalize(st);
  };
  auto text = [](sqlite3_stmt* st, int col) {
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return p ? std::string(p) : std::string("<null>");
  };
  rows("PRAGMA integrity_check", [&](sqlite3_stmt* st) { s.integrity += text(st, 0); });
  rows("SELECT key, kind, value FROM prefs",
       [&](sqlite3_stmt* st) { s.values[text(st, 0)] = text(st, 1) + ":" + text(st, 2); });
  sqlite3_close(db);
  return s;
}

}  // namespace test
