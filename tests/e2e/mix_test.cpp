// What the player hears: the bot plays the start of the first level while the test takes the
// mix in step with game time (the device's own mixer, through Audio::render), and the hub's
// sound slots are told apart by ear.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <set>

#include "autoplay/Player.h"
#include "flow/PROTO.h"
#include "flow/Settings.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "support/Harness.h"

using namespace eng;

namespace {

constexpr float kFullScale = 32767;

// A headless run's devices mix in wall time, which a run outpaces many times over; without a
// device the mix moves on only when the test asks for it, one frame's samples per frame.
struct Deviceless {
  Deviceless() { setenv("SDL_AUDIODRIVER", "none", 1); }
  ~Deviceless() { unsetenv("SDL_AUDIODRIVER"); }
};

struct Play : Deviceless, test::Harness {
  Play() : Harness("") { app->add_driver(std::make_unique<game::autoplay::Player>()); }

  // Runs `seconds` of play and returns its mix, left channel.
  std::vector<std::int16_t> listen(float seconds) {
    std::vector<std::int16_t> out;
    const auto per_frame = static_cast<std::size_t>(std::lround(kMixRate * opts.dt));
    std::vector<std::int16_t> buf(2 * per_frame);
    for (int f = 0; f < static_cast<int>(seconds / opts.dt); ++f) {
      frames(1);
      w().audio->render(buf);
      for (std::size_t i = 0; i < per_frame; ++i) out.push_back(buf[2 * i]);
    }
    return out;
  }
};

// Energy in a few bands, by Goertzel over the whole clip, as shares of their sum.
std::vector<double> bands(const Clip& c) {
  const double freqs[] = {120, 250, 500, 1000, 2000, 4000, 8000};
  std::vector<double> e;
  for (double f : freqs) {
    double k = 2 * std::cos(2 * std::numbers::pi * f / kMixRate), a = 0, b = 0;
    for (std::size_t i = 0; i < c.frames(); ++i) {
      double x = c.sample(i, 0) + k * a - b;
      b = a;
      a = x;
    }
    e.push_back(std::sqrt(std::max(0.0, a * a + b * b - k * a * b)));
  }
  double sum = 0;
  for (double v : e) sum += v;
  for (double& v : e) v = sum > 0 ? v / sum : 0;
  return e;
}

}  // namespace

TEST(Mix, AStretchOfPlayIsMostlyHeardNeverClipsAndFollowsTheSoundSwitch) {
  Play p;
  ASSERT_TRUE(p.ok) << p.log();
  ASSERT_FALSE(p.w().audio->has_device());
  p.listen(5);  // the level loads and the help screen is tapped away
  std::vector<std::int16_t> mix = p.listen(60);

  const std::size_t window = kMixRate / 20;
  int silent = 0, windows = 0, peak = 0;
  for (std::size_t at = 0; at + window <= mix.size(); at += window, ++windows) {
    double sq = 0;
    for (std::size_t i = at; i < at + window; ++i) {
      sq += double(mix[i]) * mix[i];
      peak = std::max(peak, std::abs(int(mix[i])));
    }
    silent += std::sqrt(sq / window) < kFullScale * std::pow(10.0, -50.0 / 20);
  }
  double share = double(silent) / windows;
  std::cout << "silent windows " << share * 100 << " %, peak " << 20 * std::log10(peak / kFullScale) << " dBFS\n";
  EXPECT_LT(share, 0.6);
  EXPECT_LT(peak, kFullScale * std::pow(10.0, -1.0 / 20)) << "the mix reaches -1 dBFS";

  game::Settings* settings = p.find("Canvas/Game/Hud/Settings")->find<game::Settings>();
  ASSERT_TRUE(settings);
  settings->sound_toggle();
  std::vector<std::int16_t> muted = p.listen(2);
  EXPECT_EQ(std::count(muted.begin(), muted.end(), 0), static_cast<long>(muted.size()))
      << "music and ambience go quiet with SOUND";
  settings->sound_toggle();
  std::vector<std::int16_t> back = p.listen(1);
  EXPECT_GT(std::count_if(back.begin(), back.end(), [](std::int16_t v) { return v != 0; }), 0);
}

TEST(Mix, EachSoundSlotAndClipOfTheHubHasASoundOfItsOwn) {
  Deviceless quiet;
  test::Harness h(std::string(ARCADE_ASSETS) + "/scenes/level1.json");
  ASSERT_TRUE(h.ok) << h.log();
  game::PROTO* hub = game::PROTO::_.get();
  ASSERT_TRUE(hub);
  std::vector<std::shared_ptr<Clip>> clips;
  std::vector<std::string> names;
  for (auto& t : hub->_pref_Sound) {
    auto* src = t ? t->find<AudioSource>() : nullptr;
    ASSERT_TRUE(src) << "a sound slot without an AudioSource";
    names.push_back(src->clip);
  }
  for (auto& c : hub->_pref_Audio) names.push_back(c);
  for (auto& n : names) {
    clips.push_back(h.w().audio->clip(n));
    ASSERT_TRUE(clips.back()) << n;
  }
  for (std::size_t i = 0; i < clips.size(); ++i)
    for (std::size_t j = i + 1; j < clips.size(); ++j) {
      double a = clips[i]->seconds(), b = clips[j]->seconds();
      bool length = std::max(a, b) > 1.25 * std::min(a, b);
      auto x = bands(*clips[i]), y = bands(*clips[j]);
      double d = 0;
      for (std::size_t k = 0; k < x.size(); ++k) d += std::abs(x[k] - y[k]);
      EXPECT_TRUE(length || d > 0.25) << names[i] << " and " << names[j] << " sound alike (band distance " << d << ", "
                                      << a << " s and " << b << " s)";
    }
}
