/*
 * Writes each message to stderr, if the caller's flags allow it, and to the log file while one is
 * open.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace eng {

Log::~Log() {
  if (file_) std::fclose(file_);
}

void Log::open(const std::string& dir) {
  if (file_) std::fclose(file_);
  file_ = std::fopen((dir + "/game.log").c_str(), "a");
  if (!file_) std::fprintf(stderr, "log: cannot write %s/game.log, logging to stderr only\n", dir.c_str());
}

void Log::line(std::string_view text) { write(text, !quiet_); }

void Log::note(std::string_view text) { write(text, verbose_ && !quiet_); }

void Log::write(std::string_view text, bool to_terminal) {
  if (to_terminal) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
  }
  if (file_) {
    std::fwrite(text.data(), 1, text.size(), file_);
    std::fputc('\n', file_);
    // Flushed line by line, so that a crash of the game does not lose lines still held in the
    // stream's buffer.
    std::fflush(file_);
  }
}

}  // namespace eng
