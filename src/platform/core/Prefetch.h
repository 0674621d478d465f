#pragma once
// Walks over lists of scene objects chase pointers through the heap, and a large scene leaves
// most of what they reach out of the cache. Asking for the objects a few steps ahead lets the
// loads overlap instead of waiting one after another.
#include <cstddef>

namespace eng {

inline void prefetch(const void* p, std::size_t bytes = 64) {
  for (std::size_t at = 0; at < bytes; at += 64) __builtin_prefetch(static_cast<const char*>(p) + at);
}

}  // namespace eng
