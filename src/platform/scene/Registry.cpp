#include "platform/scene/Registry.h"

#include "platform/core/Transform.h"
#include "platform/scene/Fields.h"

namespace eng {

namespace {

constexpr std::size_t kExcerpt = 80;
constexpr std::size_t kExcerptDepth = 64;

// Cuts at about `n` bytes without splitting a UTF-8 sequence.
std::string cut(std::string s, std::size_t n) {
  if (s.size() <= n) return s;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  s.resize(n);
  return s + "…";
}

}  // namespace

std::size_t nesting(const json& j, std::size_t stop) {
  std::size_t deepest = 0;
  std::vector<std::pair<const json*, std::size_t>> todo{{&j, 1}};
  while (!todo.empty()) {
    auto [v, d] = todo.back();
    todo.pop_back();
    if (!v->is_structured()) continue;
    deepest = std::max(deepest, d);
    if (deepest > stop) break;
    for (const json& e : *v) todo.emplace_back(&e, d + 1);
  }
  return deepest;
}

std::string excerpt(const json& j) {
  // Dumping recurses, and a file can nest a value as deep as it likes.
  if (nesting(j, kExcerptDepth) > kExcerptDepth)
    return "a value nested more than " + std::to_string(kExcerptDepth) + " levels deep";
  // The dump escapes control bytes inside texts; bytes that are not UTF-8 become U+FFFD. A long
  // list is cut before dumping, so quoting a million numbers does not write them all first.
  auto dumped = [](const json& v) { return v.dump(-1, ' ', false, json::error_handler_t::replace); };
  if (j.is_array() && j.size() > kExcerpt) {
    json head(j.begin(), j.begin() + static_cast<std::ptrdiff_t>(kExcerpt));
    return cut(dumped(head), kExcerpt);
  }
  return cut(dumped(j), kExcerpt);
}

std::string excerpt(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text.substr(0, kExcerpt + 1)) {
    if (c < 0x20 || c == 0x7F) {
      static const char* const hex = "0123456789abcdef";
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(c);
    }
  }
  if (text.size() > kExcerpt) return cut(out, kExcerpt + 1) + "\"";
  return out + "\"";
}

void FieldIO<glm::quat>::read(const json& j, glm::quat& q, LoadCtx& ctx) {
  glm::vec3 e;
  FieldIO<glm::vec3>::read(j, e, ctx);
  q = euler_to_quat(e);
}

json FieldIO<glm::quat>::write(const glm::quat& q) { return FieldIO<glm::vec3>::write(quat_to_euler(q)); }

}  // namespace eng
