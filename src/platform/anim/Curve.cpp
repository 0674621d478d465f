#include "platform/anim/Curve.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace eng {

namespace {

using json = nlohmann::json;

// Local time inside [start, start + len] for a time outside the keys. PingPong runs forwards
// then backwards, so its period is twice the key span.
double wrap_time(double x, double start, double len, Curve::Wrap mode) {
  const double period = mode == Curve::Wrap::PingPong ? 2 * len : len;
  double u = std::fmod(x - start, period);
  // A tiny negative remainder can round up to a whole period; that lands on the last key
  // (Loop) or mirrors back to the first (PingPong), both the right limit from that side.
  if (u < 0) u += period;
  if (mode == Curve::Wrap::PingPong && u > len) u = period - u;
  return start + u;
}

float hermite(const Curve::Key& a, const Curve::Key& b, double x) {
  if (std::isinf(a.out_tangent) || std::isinf(b.in_tangent)) return a.value;
  const double dt = double(b.time) - a.time;
  // Only reachable with hand-filled keys sharing a time: the later key wins the jump.
  if (!(dt > 0)) return b.value;
  // Doubles here keep a linear curve on its line to the last bit of the float result.
  const double s = (x - a.time) / dt;
  const double s2 = s * s;
  const double s3 = s2 * s;
  const double m0 = double(a.out_tangent) * dt;
  const double m1 = double(b.in_tangent) * dt;
  return float((2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * m0 + (3 * s2 - 2 * s3) * b.value + (s3 - s2) * m1);
}

const char* wrap_name(Curve::Wrap w) {
  switch (w) {
    case Curve::Wrap::Loop:
      return "loop";
    case Curve::Wrap::PingPong:
      return "pingpong";
    case Curve::Wrap::Clamp:
      break;
  }
  return "clamp";
}

bool read_wrap(const json& j, const char* field, Curve::Wrap& out, std::string& error) {
  auto it = j.find(field);
  if (it == j.end()) return true;
  const std::string name = it->is_string() ? it->get<std::string>() : "";
  for (Curve::Wrap w : {Curve::Wrap::Clamp, Curve::Wrap::Loop, Curve::Wrap::PingPong}) {
    if (name == wrap_name(w)) {
      out = w;
      return true;
    }
  }
  error = std::string("\"") + field + "\" must be \"clamp\", \"loop\" or \"pingpong\", got " + it->dump();
  return false;
}

// A float that does not fit (1e300) would turn into inf and silently make a step, so it is
// refused like any other bad number.
bool read_number(const json& e, const std::string& where, const char* what, float& out, std::string& error) {
  if (!e.is_number()) {
    error = where + what + " must be a number, got " + e.dump();
    return false;
  }
  out = float(e.get<double>());
  if (!std::isfinite(out)) {
    error = where + what + " " + e.dump() + " does not fit a float";
    return false;
  }
  return true;
}

bool read_tangent(const json& e, const std::string& where, const char* what, float& out, std::string& error) {
  if (e.is_string()) {
    const std::string s = e.get<std::string>();
    if (s == "inf" || s == "-inf") {
      out = s == "inf" ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
      return true;
    }
    error = where + what + " must be a number or \"inf\", got " + e.dump();
    return false;
  }
  if (!e.is_number()) {
    error = where + what + " must be a number or \"inf\", got " + e.dump();
    return false;
  }
  return read_number(e, where, what, out, error);
}

// The shortest text that reads back as the same float.
std::string shortest(float f) {
  char buf[32];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, f).ptr);
}

// Goes through the shortest text so a saved 0.1f stays 0.1 in the file instead of
// 0.10000000149011612.
json tidy(float f) {
  if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
  const std::string s = shortest(f);
  double d = 0;
  std::from_chars(s.data(), s.data() + s.size(), d);
  return d;
}

}  // namespace

float Curve::evaluate(float t) const {
  const std::size_t n = keys.size();
  if (n == 0) return 0;
  if (n == 1) return keys[0].value;
  if (std::isnan(t)) return t;

  const Key& first = keys.front();
  const Key& last = keys.back();
  const double len = double(last.time) - first.time;
  double x = t;
  if (x < first.time) {
    if (pre == Wrap::Clamp || !(len > 0)) return first.value;
    x = wrap_time(x, first.time, len, pre);
  } else if (x > last.time) {
    if (post == Wrap::Clamp || !(len > 0)) return last.value;
    x = wrap_time(x, first.time, len, post);
  }
  if (std::isnan(x)) return std::numeric_limits<float>::quiet_NaN();
  if (x >= last.time) return last.value;

  // Find the segment (i - 1, i) with keys[i - 1].time <= x < keys[i].time.
  std::size_t i = 1;
  if (n <= 8) {
    while (i < n - 1 && !(x < keys[i].time)) ++i;
  } else {
    std::size_t lo = 0, hi = n - 1;
    while (hi - lo > 1) {
      const std::size_t mid = lo + (hi - lo) / 2;
      if (x < keys[mid].time)
        hi = mid;
      else
        lo = mid;
    }
    i = hi;
  }
  return hermite(keys[i - 1], keys[i], x);
}

Curve Curve::from_json(const json& j, std::string& error) {
  error.clear();
  if (!j.is_object()) {
    error = "expected an object with \"keys\", got " + j.dump();
    return {};
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() != "keys" && it.key() != "pre" && it.key() != "post") {
      error = "unknown field \"" + it.key() + "\" (expected keys, pre, post)";
      return {};
    }
  }
  auto keys_it = j.find("keys");
  if (keys_it == j.end()) {
    error = "missing \"keys\"";
    return {};
  }
  if (!keys_it->is_array()) {
    error = "\"keys\" must be a list, got " + keys_it->dump();
    return {};
  }

  Curve c;
  if (!read_wrap(j, "pre", c.pre, error) || !read_wrap(j, "post", c.post, error)) return {};

  c.keys.reserve(keys_it->size());
  for (std::size_t i = 0; i < keys_it->size(); ++i) {
    const json& e = (*keys_it)[i];
    const std::string where = "keys[" + std::to_string(i) + "]: ";
    if (!e.is_array() || (e.size() != 2 && e.size() != 4)) {
      error = where + "expected 2 or 4 numbers, got " + e.dump();
      return {};
    }
    Key k;
    if (!read_number(e[0], where, "time", k.time, error) || !read_number(e[1], where, "value", k.value, error))
      return {};
    if (e.size() == 4 && (!read_tangent(e[2], where, "in tangent", k.in_tangent, error) ||
                          !read_tangent(e[3], where, "out tangent", k.out_tangent, error)))
      return {};
    if (!c.keys.empty() && !(k.time > c.keys.back().time)) {
      error = where + "time " + shortest(k.time) + " is not after keys[" + std::to_string(i - 1) + "] time " +
              shortest(c.keys.back().time);
      return {};
    }
    c.keys.push_back(k);
  }
  return c;
}

json Curve::to_json() const {
  json list = json::array();
  for (const Key& k : keys) list.push_back({tidy(k.time), tidy(k.value), tidy(k.in_tangent), tidy(k.out_tangent)});
  return {{"keys", std::move(list)}, {"pre", wrap_name(pre)}, {"post", wrap_name(post)}};
}

Curve Curve::linear(float t0, float v0, float t1, float v1) {
  if (!(t1 > t0))
    throw std::invalid_argument("Curve::linear: t1 (" + std::to_string(t1) + ") must be after t0 (" +
                                std::to_string(t0) + ")");
  const float slope = float((double(v1) - v0) / (double(t1) - t0));
  Curve c;
  c.keys = {{t0, v0, slope, slope}, {t1, v1, slope, slope}};
  return c;
}

Curve Curve::ease_in_out(float t0, float v0, float t1, float v1) {
  if (!(t1 > t0))
    throw std::invalid_argument("Curve::ease_in_out: t1 (" + std::to_string(t1) + ") must be after t0 (" +
                                std::to_string(t0) + ")");
  Curve c;
  c.keys = {{t0, v0, 0, 0}, {t1, v1, 0, 0}};
  return c;
}

}  // namespace eng
