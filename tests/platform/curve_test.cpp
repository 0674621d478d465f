/*
 * Checks keyframe curves and the seeded random generator, mostly against values worked out by
 * hand. Curves are filled in key by key, built by the linear and ease helpers or read from JSON,
 * and then evaluated inside, at and beyond their keys. The JSON tests also write a curve out and
 * read it back, and compare error messages word for word. The random tests pin a sequence and
 * check bounds and spread; each generator has a fixed seed, so the statistical limits give the
 * same result on every run.
 */
#include "platform/anim/Curve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/Random.h"

namespace eng {
namespace {

using json = nlohmann::json;
using Wrap = Curve::Wrap;

// For texts that must be valid. It returns a value, so it can use EXPECT but not ASSERT, and a bad
// curve still goes on to the caller's checks.
Curve parse(const char* text) {
  std::string error;
  Curve c = Curve::from_json(json::parse(text), error);
  EXPECT_EQ(error, "") << text;
  return c;
}

TEST(Curve, HermiteAtKeysAndBetween) {
  // The middle key's tangents differ on each side, so mixing up in and out, or forgetting to
  // scale them by the 2-second intervals, gives different numbers.
  Curve c;
  // Each key is time, value, in tangent, out tangent. The segment before the middle key uses its
  // in tangent 1, the one after it its out tangent -1.
  c.keys = {{0, 0, 0, 0}, {2, 4, 1, -1}, {4, 1, 0, 0}};
  struct Case {
    float t, v;
  };
  // With s the fraction of the segment, the right value weighs 3s^2 - 2s^3 and the right tangent
  // s^3 - s^2, times the interval. At s=.25 these are .15625 and -.046875, giving .625 - .09375 =
  // .53125.
  for (Case k : {Case{0, 0}, Case{2, 4}, Case{4, 1}, Case{1, 1.75f},  // s=.5: .5*4 - .125*(1*2)
                 Case{0.5f, 0.53125f},                                // s=.25: .15625*4 - .046875*(1*2)
                 Case{3, 2.25f}}) {                                   // s=.5: .5*4 + .125*(-1*2) + .5*1
    EXPECT_NEAR(c.evaluate(k.t), k.v, 1e-6) << "t=" << k.t;
  }
}

TEST(Curve, FewKeysAndHelpers) {
  EXPECT_EQ(Curve{}.evaluate(3), 0);
  Curve one;
  // A single key gives its value at every time; its tangents of 5 must not tilt the curve.
  one.keys = {{2, 7, 5, 5}};
  EXPECT_EQ(one.evaluate(-100), 7);
  EXPECT_EQ(one.evaluate(2), 7);
  EXPECT_EQ(one.evaluate(100), 7);

  // From -2 at time 1 to 6 at time 5 is a slope of 2, and the tangents must carry it for the line
  // to be straight. The end value is checked exactly.
  const Curve line = Curve::linear(1, -2, 5, 6);
  for (int i = 0; i <= 40; ++i) {
    const float t = 1 + i * 0.1f;
    EXPECT_NEAR(line.evaluate(t), -2 + 2 * (t - 1), 1e-6) << "t=" << t;
  }
  EXPECT_EQ(line.evaluate(5), 6);

  const Curve ease = Curve::ease_in_out(0, 10, 4, 30);
  EXPECT_NEAR(ease.evaluate(2), 20, 1e-5);
  // A quarter of the way in time is only .15625 of the way in value: 10 + 20 * .15625 = 13.125.
  EXPECT_NEAR(ease.evaluate(1), 10 + 20 * 0.15625f, 1e-5);
  EXPECT_NEAR(ease.evaluate(0.01f), 10, 1e-3);  // flat start

  // The end time must come after the start: equal times and reversed times both throw.
  EXPECT_THROW(Curve::linear(1, 0, 1, 1), std::invalid_argument);
  EXPECT_THROW(Curve::ease_in_out(2, 0, 1, 1), std::invalid_argument);
}

TEST(Curve, ManyKeysFindTheRightSegment) {
  // 8 keys takes the linear scan, 20 the binary search; both must land in the same segment.
  for (int n : {8, 20}) {
    Curve c;
    // With flat tangents the middle of a segment is the mean of its ends, for example (4 + 9) / 2
    // = 6.5 at t=2.5. Squares make every mean different, so a neighbouring segment cannot pass by
    // chance.
    for (int i = 0; i < n; ++i) c.keys.push_back({float(i), float(i * i), 0, 0});
    for (int i = 0; i + 1 < n; ++i) {
      EXPECT_NEAR(c.evaluate(float(i)), float(i * i), 1e-4) << n << " keys, t=" << i;
      EXPECT_NEAR(c.evaluate(i + 0.5f), (i * i + (i + 1) * (i + 1)) / 2.0f, 1e-4) << n << " keys, t=" << i + 0.5f;
    }
    EXPECT_EQ(c.evaluate(float(n - 1)), float((n - 1) * (n - 1)));
  }
}

TEST(Curve, WrapModes) {
  // value = t - 1 on [1, 3]
  struct Case {
    Wrap pre, post;
    float t, v;
  };
  // The pre mode rules only times before 1 and the post mode only times after 3. Looping shifts by
  // the length 2: 8.5 becomes 2.5, value 1.5. Ping-pong repeats every 4 and runs backwards in the
  // second half: 5.5 is 4.5 past the start, so .5 into a forward run, value .5.
  const Case cases[] = {
      {Wrap::Clamp, Wrap::Clamp, 0.5f, 0},        {Wrap::Clamp, Wrap::Clamp, -50, 0},
      {Wrap::Clamp, Wrap::Clamp, 9, 2},           {Wrap::Loop, Wrap::Clamp, 0.5f, 1.5f},
      {Wrap::Loop, Wrap::Clamp, -2.5f, 0.5f},     {Wrap::Loop, Wrap::Clamp, 9, 2},
      {Wrap::Clamp, Wrap::Loop, 3.5f, 0.5f},      {Wrap::Clamp, Wrap::Loop, 8.5f, 1.5f},
      {Wrap::Clamp, Wrap::Loop, 0.5f, 0},         {Wrap::PingPong, Wrap::Clamp, 0.5f, 0.5f},
      {Wrap::PingPong, Wrap::Clamp, -2.5f, 0.5f}, {Wrap::Clamp, Wrap::PingPong, 3.5f, 1.5f},
      {Wrap::Clamp, Wrap::PingPong, 5.5f, 0.5f},  {Wrap::Clamp, Wrap::PingPong, 7, 2},
  };
  for (const Case& k : cases) {
    Curve c = Curve::linear(1, 0, 3, 2);
    c.pre = k.pre;
    c.post = k.post;
    EXPECT_NEAR(c.evaluate(k.t), k.v, 1e-5) << "pre " << int(k.pre) << " post " << int(k.post) << " t=" << k.t;
  }
}

TEST(Curve, TimesWithNoPlaceGiveNaN) {
  Curve c = Curve::linear(0, 0, 1, 1);
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_TRUE(std::isnan(c.evaluate(std::nanf(""))));
  EXPECT_EQ(c.evaluate(inf), 1);  // clamped
  c.post = Wrap::Loop;
  // Infinity has no remainder when divided by the curve's length, so looping has no time to read
  // from. Clamping needs none and gives the end value.
  EXPECT_TRUE(std::isnan(c.evaluate(inf)));
}

TEST(Curve, InfiniteTangentSteps) {
  // An infinite tangent on either side of a segment holds the left value until the next key is
  // reached. Here it is the left key's out tangent, below the right key's in tangent, and the
  // minus sign makes no difference.
  const Curve out_side = parse(R"({"keys": [[0, 1, 0, "inf"], [1, 5], [2, 3]]})");
  EXPECT_EQ(out_side.evaluate(0), 1);
  EXPECT_EQ(out_side.evaluate(0.999f), 1);
  EXPECT_EQ(out_side.evaluate(1), 5);
  EXPECT_NEAR(out_side.evaluate(1.5f), 4, 1e-6);  // next segment is smooth again

  const Curve in_side = parse(R"({"keys": [[0, 1], [1, 5, "-inf", 0]]})");
  EXPECT_EQ(in_side.evaluate(0.5f), 1);
  EXPECT_EQ(in_side.evaluate(1), 5);
}

TEST(Curve, JsonRoundTrip) {
  // Starts with text in it to show that a successful read clears the error.
  std::string error = "left over";
  const Curve c = Curve::from_json(
      json::parse(R"({"keys": [[0, 0.1], [1.5, 2, -1, "inf"], [3, 4, 0.5, 0.25]], "post": "pingpong"})"), error);
  EXPECT_EQ(error, "");
  ASSERT_EQ(c.keys.size(), 3u);
  EXPECT_EQ(c.keys[0].in_tangent, 0);  // [t, v] means flat
  EXPECT_EQ(c.keys[0].out_tangent, 0);
  EXPECT_TRUE(std::isinf(c.keys[1].out_tangent));
  EXPECT_EQ(c.pre, Wrap::Clamp);
  EXPECT_EQ(c.post, Wrap::PingPong);

  const json j = c.to_json();
  EXPECT_EQ(j["keys"][0][1].get<double>(), 0.1);  // written as authored, not as 0.10000000149
  EXPECT_EQ(j["keys"][1][3], "inf");
  EXPECT_EQ(j["pre"], "clamp");
  // Compares the whole curve, including the infinite tangent, which passes through JSON as a
  // string because JSON has no number for it.
  EXPECT_EQ(Curve::from_json(j, error), c);
  EXPECT_EQ(error, "");
  // An empty list of keys is valid, while a missing "keys" is an error in the test below.
  EXPECT_EQ(Curve::from_json(Curve{}.to_json(), error), Curve{});
  EXPECT_EQ(error, "");
}

TEST(Curve, JsonErrors) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Key numbers in the messages count from 0. Times must strictly increase, so an equal time is
  // refused like an earlier one, and a misspelt field such as "Post" is reported and not passed
  // over.
  const Case cases[] = {
      {"3", "expected an object with \"keys\", got 3"},
      {"{}", "missing \"keys\""},
      {R"({"keys": 5})", "\"keys\" must be a list, got 5"},
      {R"({"keys": [[0, 1], [1, 2, 3]]})", "keys[1]: expected 2 or 4 numbers, got [1,2,3]"},
      {R"({"keys": [[0, 1], 7]})", "keys[1]: expected 2 or 4 numbers, got 7"},
      {R"({"keys": [["a", 1]]})", "keys[0]: time must be a number, got \"a\""},
      {R"({"keys": [[0, true]]})", "keys[0]: value must be a number, got true"},
      {R"({"keys": [[0, 1, "steep", 0]]})", "keys[0]: in tangent must be a number or \"inf\", got \"steep\""},
      {R"({"keys": [[0, 1, 0, null]]})", "keys[0]: out tangent must be a number or \"inf\", got null"},
      {R"({"keys": [[0, 1e300]]})", "keys[0]: value 1e+300 does not fit a float"},
      {R"({"keys": [[0, 0], [2, 1], [1, 3]]})", "keys[2]: time 1 is not after keys[1] time 2"},
      {R"({"keys": [[0, 0], [0, 1]]})", "keys[1]: time 0 is not after keys[0] time 0"},
      {R"({"keys": [[0, 0]], "post": "bounce"})",
       "\"post\" must be \"clamp\", \"loop\" or \"pingpong\", got \"bounce\""},
      {R"({"keys": [[0, 0]], "pre": 1})", "\"pre\" must be \"clamp\", \"loop\" or \"pingpong\", got 1"},
      {R"({"keys": [[0, 0]], "Post": "loop"})", "unknown field \"Post\" (expected keys, pre, post)"},
  };
  for (const Case& k : cases) {
    std::string error;
    const Curve c = Curve::from_json(json::parse(k.text), error);
    EXPECT_EQ(error, k.error) << k.text;
    // A failed read gives an empty curve even when the keys before the bad one were fine, never a
    // half-filled one.
    EXPECT_EQ(c, Curve{}) << k.text;
  }
}

TEST(Random, SameSeedSameSequence) {
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    const std::uint32_t x = a.next();
    EXPECT_EQ(x, b.next());
    // The |= form calls c.next() on every pass, so c stays in step with the others even after a
    // difference is found.
    differs |= x != c.next();
  }
  EXPECT_TRUE(differs);
  // Seeding again after 1000 draws must wipe all earlier state, so it matches a new generator.
  a.seed(42);
  Random fresh(42);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.range(0, 1000), fresh.range(0, 1000));
}

TEST(Random, SequenceIsPinned) {
  // Replays and saved tests hold these numbers; a change here breaks them.
  Random r(7);
  // Taken through range, so these numbers fix both the generator and the way its output is mapped
  // to a range.
  const int expected[] = {47, 92, 22, 12, 92, 79, 56, 12};
  for (int e : expected) EXPECT_EQ(r.range(0, 100), e);
}

TEST(Random, WholeNumberRange) {
  Random r(1);
  struct Case {
    int lo, hi;
  };
  for (Case k : {Case{-3, 3}, Case{0, 1}, Case{10, 12}}) {
    int seen_lo = INT_MAX, seen_hi = INT_MIN;
    for (int i = 0; i < 5000; ++i) {
      const int v = r.range(k.lo, k.hi);
      seen_lo = std::min(seen_lo, v);
      seen_hi = std::max(seen_hi, v);
    }
    EXPECT_EQ(seen_lo, k.lo) << k.lo << ".." << k.hi;
    // The upper end is left out: -3..3 gives -3 to 2, and 0..1 only 0. An empty or reversed range,
    // checked below, returns the lower argument.
    EXPECT_EQ(seen_hi, k.hi - 1) << k.lo << ".." << k.hi;
  }
  EXPECT_EQ(r.range(5, 5), 5);
  EXPECT_EQ(r.range(5, 2), 5);
  for (int i = 0; i < 100; ++i) {
    // The width of this range does not fit in an int, so it must not be worked out as a signed hi
    // - lo.
    const int v = r.range(INT_MIN, INT_MAX);
    EXPECT_LT(v, INT_MAX);
  }

  int counts[6] = {};
  for (int i = 0; i < 60000; ++i) ++counts[r.range(0, 6)];
  // About 10000 for each face, with a standard deviation near 91, so 500 is a wide margin that
  // still catches a lopsided mapping.
  for (int c : counts) EXPECT_NEAR(c, 10000, 500);
}

TEST(Random, RealRangeReachesBothEnds) {
  Random r(3);
  struct Case {
    float lo, hi;
  };
  // Unlike whole numbers, real ranges may include both ends and may be given in reverse, as 5..2
  // is here.
  for (Case k : {Case{2, 5}, Case{5, 2}, Case{-1, 1}, Case{0.1f, 0.3f}}) {
    const float lo = std::min(k.lo, k.hi), hi = std::max(k.lo, k.hi);
    float seen_lo = hi, seen_hi = lo;
    for (int i = 0; i < 100000; ++i) {
      const float v = r.range(k.lo, k.hi);
      ASSERT_GE(v, lo);
      ASSERT_LE(v, hi);
      seen_lo = std::min(seen_lo, v);
      seen_hi = std::max(seen_hi, v);
    }
    // Some draw must fall within a thousandth of the width from each end; 100000 even draws put
    // about 100 there.
    EXPECT_LT(seen_lo - lo, (hi - lo) * 1e-3f) << k.lo << ".." << k.hi;
    EXPECT_LT(hi - seen_hi, (hi - lo) * 1e-3f) << k.lo << ".." << k.hi;
  }
  EXPECT_EQ(r.range(4.0f, 4.0f), 4.0f);
  for (int i = 0; i < 10000; ++i) {
    const float v = r.value();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 1);
  }
}

TEST(Random, InsideUnitShapes) {
  Random r(9);
  glm::vec3 sum3(0);
  int outer3 = 0;
  for (int i = 0; i < 20000; ++i) {
    const glm::vec3 p = r.inside_unit_sphere();
    ASSERT_LE(glm::dot(p, p), 1.0f);
    sum3 += p;
    // A squared length above .81 is a radius above .9. Picking the radius evenly would put only
    // 10% of the points there and crowd the middle.
    outer3 += glm::dot(p, p) > 0.81f;
  }
  // Uniform in the ball: centred, and 1 - 0.9^3 = 27% of points in the outer shell.
  EXPECT_LT(glm::length(sum3 / 20000.0f), 0.02f);
  EXPECT_NEAR(outer3 / 20000.0, 0.271, 0.02);

  glm::vec2 sum2(0);
  int outer2 = 0;
  for (int i = 0; i < 20000; ++i) {
    const glm::vec2 p = r.inside_unit_circle();
    ASSERT_LE(glm::dot(p, p), 1.0f);
    sum2 += p;
    outer2 += glm::dot(p, p) > 0.81f;
  }
  EXPECT_LT(glm::length(sum2 / 20000.0f), 0.02f);
  // In the flat disc the outer ring holds 1 - 0.9^2 = 19% of the area.
  EXPECT_NEAR(outer2 / 20000.0, 0.19, 0.02);
}

}  // namespace
}  // namespace eng
