// Faults for the store, injected from outside the program: preloaded into a child `game`, it
// watches the writes and syncs that reach prefs.db and its journal files.
//
//   ARCADE_KILL_AT=N    the process kills itself (SIGKILL) just before the N-th such write or
//                       sync, counted from launch, so a test can end a run at every step of a save
//   ARCADE_DISK_FULL=1  every such write fails with ENOSPC, as on a full disk (the -shm index
//                       is left alone: SQLite keeps it in mapped pages made when it opens)
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

static long steps;

static int path_of(int fd, char* path, size_t size) {
  char link[64];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, path, size - 1);
  if (n <= 0) return 0;
  path[n] = '\0';
  return 1;
}

static int is_store(int fd) {
  char path[4096];
  return path_of(fd, path, sizeof path) && strstr(path, "/prefs.db") != NULL;
}

static int is_shm(int fd) {
  char path[4096];
  return path_of(fd, path, sizeof path) && strstr(path, "-shm") != NULL;
}

// 0 to go ahead, -1 with errno set to fail the call.
static int step(int fd, int is_write) {
  if (!is_store(fd)) return 0;
  const char* at = getenv("ARCADE_KILL_AT");
  if (at && ++steps >= atol(at)) kill(getpid(), SIGKILL);
  const char* full = getenv("ARCADE_DISK_FULL");
  if (is_write && full && *full == '1' && !is_shm(fd)) {
    errno = ENOSPC;
    return -1;
  }
  return 0;
}

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

ssize_t write(int fd, const void* buf, size_t n) { return step(fd, 1) ? -1 : NEXT(write)(fd, buf, n); }
ssize_t pwrite(int fd, const void* buf, size_t n, off_t at) {
  return step(fd, 1) ? -1 : NEXT(pwrite)(fd, buf, n, at);
}
ssize_t pwrite64(int fd, const void* buf, size_t n, off64_t at) {
  return step(fd, 1) ? -1 : NEXT(pwrite64)(fd, buf, n, at);
}
int fsync(int fd) { return step(fd, 0) ? -1 : NEXT(fsync)(fd); }
int fdatasync(int fd) { return step(fd, 0) ? -1 : NEXT(fdatasync)(fd); }
