// Sound: the mixer on memory buffers, clips from WAV files, the Audio service with SDL's dummy
// driver (and with no device) and AudioSource in scene files.
#include "platform/audio/Audio.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "support/Harness.h"

namespace {

using eng::Audio;
using eng::Clip;
using eng::Voice;

// Interleaves the channels as left, right for each frame. The right side must be at least as long
// as the left, because the left side's length drives the loop. The clip takes the constructor's
// default channels and rate.
std::shared_ptr<Clip> stereo_clip(const std::string& name, std::vector<std::int16_t> left,
                                  std::vector<std::int16_t> right) {
  std::vector<std::int16_t> s;
  for (std::size_t i = 0; i < left.size(); ++i) {
    s.push_back(left[i]);
    s.push_back(right[i]);
  }
  return std::make_shared<Clip>(name, std::move(s));
}

// Despite the name this stores two equal channels, so it is a stereo clip that sounds mono. The
// test that compares real mono data with a stereo twin relies on that.
std::shared_ptr<Clip> mono_clip(const std::string& name, const std::vector<std::int16_t>& v) {
  return stereo_clip(name, v, v);
}

// Starts with half_period frames at +amp and then alternates: by default frames 0 to 3 are
// positive and 4 to 7 negative. A length that is a multiple of 8 ends on a full period.
std::vector<std::int16_t> square(std::size_t frames, std::int16_t amp, std::size_t half_period = 4) {
  std::vector<std::int16_t> v(frames);
  for (std::size_t i = 0; i < frames; ++i) v[i] = (i / half_period) % 2 ? static_cast<std::int16_t>(-amp) : amp;
  return v;
}

// Expects interleaved stereo and keeps the even samples, one for each frame.
std::vector<std::int16_t> left_of(const std::vector<std::int16_t>& out) {
  std::vector<std::int16_t> l;
  for (std::size_t i = 0; i < out.size(); i += 2) l.push_back(out[i]);
  return l;
}

// A WAV file with any header values, for the loader's accept and refuse cases.
std::string wav_bytes(int channels, int rate, int bits, const std::vector<std::int16_t>& samples, int format = 1) {
  std::string data;
  if (bits == 16) {
    data.resize(samples.size() * 2);
    std::memcpy(data.data(), samples.data(), data.size());
  } else {
    // 8-bit WAV samples are unsigned with silence at 128, so the high byte is shifted up: 1000
    // becomes 3 + 128 = 131.
    for (auto s : samples) data.push_back(static_cast<char>((s >> 8) + 128));
  }
  // These copy the number's bytes in the machine's own order. WAV fields are little-endian, so the
  // headers come out right on a little-endian machine.
  auto u32 = [](std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [](std::uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
  // Bytes in one frame over all channels. For 16-bit stereo that is 4, and at 44100 frames a
  // second the byte rate field becomes 176400.
  int block = channels * bits / 8;
  std::string fmt = u16(static_cast<std::uint16_t>(format)) + u16(static_cast<std::uint16_t>(channels)) +
                    u32(static_cast<std::uint32_t>(rate)) + u32(static_cast<std::uint32_t>(rate * block)) +
                    u16(static_cast<std::uint16_t>(block)) + u16(static_cast<std::uint16_t>(bits));
  // The format fields add up to the 16 bytes announced before them. The RIFF size counts what
  // follows it: 400 samples of 16 bits give 36 + 800 = 836.
  std::string body = "WAVEfmt " + u32(16) + fmt + "data" + u32(static_cast<std::uint32_t>(data.size())) + data;
  return "RIFF" + u32(static_cast<std::uint32_t>(body.size())) + body;
}

// A bare world without a harness, for tests that build Audio themselves with a driver of their
// choice. Declare it before the Audio object so that it is destroyed after it.
struct Standalone {
  Standalone() { world.log.set_quiet(true); }
  eng::World world;
};

}  // namespace

TEST(AudioMixer, SumsScalesAndSaturates) {
  const std::size_t n = 64;
  struct Case {
    const char* what;
    std::vector<std::int16_t> a, b;
    float volume, master;
    std::vector<std::int16_t> expect;
  } cases[] = {
      {"square plus silence at half volume", square(n, 8000), std::vector<std::int16_t>(n, 0), 0.5f, 1.0f,
       square(n, 4000)},
      {"master volume scales the sum", square(n, 8000), square(n, 8000), 1.0f, 0.25f, square(n, 4000)},
      {"loud sums saturate instead of wrapping", square(n, 30000), square(n, 30000), 1.0f, 1.0f,
       [&] {
         // The square's low half is -32767, but a sum of -60000 must stop at -32768, the lowest
         // 16-bit value. The expected wave is therefore set to both exact limits.
         auto v = square(n, 32767);
         for (auto& s : v) s = s < 0 ? -32768 : 32767;
         return v;
       }()},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The fields are clip, start position in clip frames, volume and pitch. Volume applies to each
    // voice and master to the sum: (8000 + 8000) * 0.25 = 4000.
    Voice voices[] = {{mono_clip("a", c.a), 0, c.volume, 1}, {mono_clip("b", c.b), 0, c.volume, 1}};
    // The buffer starts with a value other than silence, so the test fails if mix adds to old
    // content or leaves samples unwritten.
    std::vector<std::int16_t> out(n * 2, 123);
    eng::mix(voices, c.master, false, out);
    EXPECT_EQ(left_of(out), c.expect);
    for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(out[2 * i], out[2 * i + 1]) << "frame " << i;
    // Clip and buffer are both 64 frames long, so a voice must count as done as soon as its last
    // frame is used, not one call later.
    EXPECT_TRUE(voices[0].done() && voices[1].done());
  }
}

TEST(AudioMixer, KeepsChannelsApartAndEndsVoicesMidBuffer) {
  auto clip = stereo_clip("lr", std::vector<std::int16_t>(300, 1000), std::vector<std::int16_t>(300, -2000));
  Voice voices[] = {{clip, 0, 1, 1}};
  std::vector<std::int16_t> out(2 * 500, 77);  // longer than a mixing chunk, and than the clip
  eng::mix(voices, 1, false, out);
  EXPECT_EQ(out[0], 1000);
  EXPECT_EQ(out[1], -2000);
  EXPECT_EQ(out[2 * 298], 1000);
  EXPECT_EQ(out[2 * 298 + 1], -2000);
  // The rest of the buffer held 77, so zeros here show that mix writes silence after the clip's
  // end rather than stopping there.
  for (std::size_t i = 300; i < 500; ++i) ASSERT_EQ(out[2 * i], 0) << "frame " << i << " after the clip ended";
  EXPECT_TRUE(voices[0].done());
}

TEST(AudioMixer, PitchResamplesByInterpolation) {
  std::vector<std::int16_t> ramp(100);
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::int16_t>(100 * i);
  struct Case {
    float pitch;
    std::vector<std::int16_t> first;
  } cases[] = {{2.0f, {0, 200, 400, 600}}, {0.5f, {0, 50, 100, 150}}};
  // Pitch is the step through the clip for each output frame. At 0.5 the second output frame falls
  // half-way between 0 and 100 and gives 50. Eight samples are four frames, so the positions end
  // at 8 and 2.
  for (auto& c : cases) {
    SCOPED_TRACE(c.pitch);
    Voice voices[] = {{mono_clip("ramp", ramp), 0, 1, c.pitch}};
    std::vector<std::int16_t> out(8);
    eng::mix(voices, 1, false, out);
    EXPECT_EQ(left_of(out), c.first);
    EXPECT_DOUBLE_EQ(voices[0].position, 4.0 * c.pitch);
  }
}

TEST(AudioMixer, AClipAtItsOwnRatePlaysForItsOwnLength) {
  // 24,000 frames a second against the mix's 48,000: half a clip frame an output frame, and its
  // 100 frames last 200 output frames (100 at pitch 2).
  std::vector<std::int16_t> ramp(100);
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::int16_t>(100 * i);
  auto clip = std::make_shared<Clip>("half", ramp, 1, eng::kMixRate / 2);
  EXPECT_DOUBLE_EQ(clip->seconds(), 100.0 / (eng::kMixRate / 2));
  struct Case {
    float pitch;
    std::size_t heard;
    std::vector<std::int16_t> first;
  } cases[] = {{1, 200, {0, 50, 100, 150}}, {2, 100, {0, 100, 200, 300}}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.pitch);
    Voice voices[] = {{clip, 0, 1, c.pitch}};
    std::vector<std::int16_t> out(2 * 300, 77);
    eng::mix(voices, 1, false, out);
    EXPECT_EQ(std::vector<std::int16_t>(out.begin(), out.begin() + 8),
              (std::vector<std::int16_t>{c.first[0], c.first[0], c.first[1], c.first[1], c.first[2], c.first[2],
                                         c.first[3], c.first[3]}));
    // At pitch 1 output frame 198 reads clip frame 99, the last one, with the value 9900. Frame
    // 199 would read position 99.5, past the last sample, so the check stays one frame clear of
    // the edge.
    EXPECT_NE(out[2 * (c.heard - 2)], 0) << "still playing";
    EXPECT_EQ(out[2 * c.heard], 0) << "over after its own length";
    EXPECT_TRUE(voices[0].done());
  }
}

TEST(AudioMixer, AMonoClipSoundsAsItsStereoTwin) {
  std::vector<std::int16_t> wave(700);
  // A scrambled wave from -10000 to 9999, so a wrong neighbour or weight shows up. The subtraction
  // runs in unsigned arithmetic and wraps, and the cast brings back the negative value: i = 1
  // gives 7919 - 10000 = -2081.
  for (std::size_t i = 0; i < wave.size(); ++i) wave[i] = static_cast<std::int16_t>((i * 7919) % 20000 - 10000);
  auto mono = std::make_shared<Clip>("m", wave, 1);
  auto twin = mono_clip("s", wave);
  ASSERT_EQ(mono->frames(), twin->frames());
  struct Case {
    float pitch;
    bool loop;
  } cases[] = {{1, false}, {0.7f, false}, {1.9f, false}, {1, true}, {1.3f, true}};
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << (c.loop ? ", looping" : ""));
    // Starting at 3.5 makes even the pitch 1 cases interpolate from their first frame on, instead
    // of only copying samples.
    Voice a{mono, 3.5, 0.8f, c.pitch}, b{twin, 3.5, 0.8f, c.pitch};
    a.loop = b.loop = c.loop;
    std::vector<std::int16_t> out_a(2 * 2000), out_b(2 * 2000);  // past the clip's end
    eng::mix(std::span(&a, 1), 1, false, out_a);
    eng::mix(std::span(&b, 1), 1, false, out_b);
    EXPECT_EQ(out_a, out_b);
    EXPECT_DOUBLE_EQ(a.position, b.position);
  }
}

TEST(AudioMixer, MutedOutputIsSilentButVoicesMoveOn) {
  Voice voices[] = {{mono_clip("sq", square(100, 9000)), 0, 1, 1}};
  std::vector<std::int16_t> out(2 * 60, 5);
  eng::mix(voices, 1, true, out);
  EXPECT_EQ(out, std::vector<std::int16_t>(out.size(), 0));
  // The position is 60 after 60 output frames, just as it would be without muting, so sound comes
  // back where it would have been and not where it was cut.
  EXPECT_DOUBLE_EQ(voices[0].position, 60);
}

TEST(AudioClip, LoadsMonoAndStereoAtAnyRateAsTheFileHasThem) {
  std::string error;
  auto pop = Clip::load(std::string(ARCADE_ASSETS) + "/sounds/pop.wav", error);
  ASSERT_TRUE(pop) << error;
  EXPECT_EQ(pop->name(), "pop");
  EXPECT_NEAR(pop->seconds(), 0.14, 0.01);
  EXPECT_EQ(pop->channels(), 1) << "a mono file is kept mono";
  // A mono clip answers for channel 1 with the data of its only channel, so a reader of the clip
  // needs no special case.
  for (std::size_t i = 0; i < pop->frames(); ++i)
    ASSERT_EQ(pop->sample(i, 0), pop->sample(i, 1)) << "a mono file plays the same on both sides";

  std::string dir = test::temp_dir("audio");
  std::vector<std::int16_t> lr;
  // 4410 frames at 44100 a second last 0.1 seconds. The opposite signs left and right would show
  // swapped or averaged channels.
  for (int i = 0; i < 4410; ++i) {
    lr.push_back(8000);
    lr.push_back(-8000);
  }
  test::write_file(dir + "/st.wav", wav_bytes(2, 44100, 16, lr));
  auto st = Clip::load(dir + "/st.wav", error);
  ASSERT_TRUE(st) << error;
  EXPECT_NEAR(st->seconds(), 0.1, 0.002);
  // The rate stays the file's own: loading doesn't resample, and the mixer makes up for the
  // difference while playing.
  EXPECT_EQ(st->rate(), 44100);
  std::size_t mid = st->frames() / 2;
  EXPECT_EQ(st->channels(), 2);
  EXPECT_EQ(st->sample(mid, 0), 8000);
  EXPECT_EQ(st->sample(mid, 1), -8000);
  std::filesystem::remove_all(dir);
}

TEST(AudioClip, RefusesBadFilesNamingThem) {
  std::string dir = test::temp_dir("audio");
  std::vector<std::int16_t> some(400, 1000);
  // An empty bytes field means that no file is written, which gives the missing file case. The cut
  // file keeps 30 bytes and so ends inside the format fields, ten bytes into their sixteen.
  struct Case {
    const char* file;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"missing.wav", "", "no such file"},
      {"garbage.wav", "this is not a sound at all, just text that goes on", "not a readable WAV"},
      {"cut.wav", wav_bytes(1, 22050, 16, some).substr(0, 30), "not a readable WAV"},
      {"eight.wav", wav_bytes(1, 22050, 8, some), "expected 16-bit PCM"},
      {"quad.wav", wav_bytes(4, 22050, 16, some), "expected mono or stereo"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::string path = dir + "/" + c.file;
    if (!c.bytes.empty()) test::write_file(path, c.bytes);
    std::string error;
    EXPECT_FALSE(Clip::load(path, error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  std::filesystem::remove_all(dir);
}

TEST(AudioService, WithoutADeviceMixesOnRenderAndMuteSilences) {
  Standalone s;
  // With the driver "none" no device pulls sound, so voices advance only when the test calls
  // render and the samples can be predicted exactly.
  Audio audio(s.world, "none");
  EXPECT_FALSE(audio.has_device());
  audio.play(mono_clip("sq", square(2000, 10000)), 0.5f);
  std::vector<std::int16_t> out(2 * 100);
  audio.render(out);
  EXPECT_EQ(left_of(out), square(100, 5000));

  audio.set_muted(true);
  audio.render(out);
  EXPECT_EQ(out, std::vector<std::int16_t>(out.size(), 0));

  audio.set_muted(false);
  audio.set_volume(0.5f);
  // The muted render used frames 100 to 199, so this one starts at frame 200, in a positive half
  // period. Had muting paused the voice, it would start at frame 100, where 100 / 4 = 25 is odd
  // and the wave is negative.
  audio.render(out);
  EXPECT_EQ(left_of(out), square(100, 2500));
}

TEST(AudioService, DropsTheOldestVoiceWhenFull) {
  Standalone s;
  Audio audio(s.world, "none");
  auto tone = square(1000, 1000);
  for (std::size_t i = 0; i < Audio::kMaxVoices; ++i) audio.play(mono_clip("v" + std::to_string(i), tone));
  // One play more than fits. v0 has to go, which leaves v1 first, since sounding lists the oldest
  // voice first. plays still counts the dropped one.
  audio.play(mono_clip("last", tone));
  auto names = audio.sounding();
  ASSERT_EQ(names.size(), Audio::kMaxVoices);
  EXPECT_EQ(names.front(), "v1");
  EXPECT_EQ(names.back(), "last");
  EXPECT_EQ(audio.plays(), static_cast<long>(Audio::kMaxVoices) + 1);
  EXPECT_EQ(audio.recent().back(), "last");

  // Exactly the length of the tones, so all remaining voices end in this single call.
  std::vector<std::int16_t> out(2 * 1000);
  audio.render(out);
  EXPECT_TRUE(audio.sounding().empty()) << "finished voices are let go";
}

TEST(AudioService, RunsSilentlyWhenNoDriverOpens) {
  std::string dir = test::temp_dir("audio");
  Standalone s;
  // The log goes to a folder of its own so that the test can read the message back. The assets
  // folder is set so that the missing device, not a missing clip, is the only thing wrong.
  s.world.log.open(dir);
  s.world.assets_dir = ARCADE_ASSETS;
  {
    Audio audio(s.world, "no-such-driver");
    EXPECT_FALSE(audio.has_device());
    audio.play("coin");
    // A play counts even when nobody can hear it, so game code behaves the same on a machine
    // without sound.
    EXPECT_EQ(audio.plays(), 1);
  }
  std::string log = test::read_file(dir + "/game.log");
  EXPECT_NE(log.find("audio: no sound"), std::string::npos) << log;
  EXPECT_NE(log.find("no-such-driver"), std::string::npos) << log;
  std::filesystem::remove_all(dir);
}

TEST(AudioService, HeadlessPlaysThroughTheDummyDevice) {
  test::Harness h(R"({"objects": [
    {"name": "Speaker", "components": [{"type": "AudioSource", "clip": "pop", "volume": 0.8}]},
    {"name": "Quiet", "components": [{"type": "AudioSource", "clip": "engine", "play_on_awake": false}]}]})");
  ASSERT_TRUE(h.ok) << h.log();
  Audio* audio = h.w().audio;
  ASSERT_TRUE(audio);
  EXPECT_TRUE(audio->has_device()) << h.log();
  h.frames(2);
  EXPECT_EQ(audio->plays(), 1) << "only the source that plays on awake sounded";
  EXPECT_EQ(audio->recent().back(), "pop");

  auto* quiet = h.find("Quiet")->find<eng::AudioSource>();
  for (int i = 0; i < 100; ++i) quiet->play();  // a one-second clip: all still sounding
  quiet->play_one_shot("coin", 0.5f);
  // One play on awake, a hundred repeats and one one-shot make 102. The total keeps growing while
  // the sounding voices and the recent list stop at their limits.
  EXPECT_EQ(audio->plays(), 102);
  auto names = audio->sounding();
  EXPECT_EQ(names.size(), Audio::kMaxVoices);
  EXPECT_EQ(names.back(), "coin");
  EXPECT_EQ(audio->recent().size(), Audio::kRecentPlays);

  // Calls the operation by its registered name, the way scene data would, and the next frame is
  // enough for it to run.
  h.w().invoke(quiet, "play", 0);
  h.frames(1);
  EXPECT_EQ(audio->plays(), 103) << "play is a registered operation";
}

TEST(AudioService, ALongClipNothingHoldsIsLetGoWhenAnotherLoads) {
  Standalone s;
  std::string dir = test::temp_dir("audio");
  s.world.assets_dir = dir;
  std::filesystem::create_directories(dir + "/sounds");
  // Writes a quiet mono file at 8000 frames a second, which keeps long clips small. The length is
  // the point here, as clips over kKeepSeconds are treated differently.
  auto wav_of = [&](const std::string& name, double seconds) {
    test::write_file(dir + "/sounds/" + name + ".wav",
                     wav_bytes(1, 8000, 16, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 8000), 500)));
  };
  wav_of("music", Audio::kKeepSeconds + 1);
  wav_of("held_music", Audio::kKeepSeconds + 1);
  wav_of("pop", 0.2);
  wav_of("ding", 0.2);
  Audio audio(s.world, "none");
  auto held = audio.clip("held_music");
  // Weak pointers watch the clips without keeping them alive. Shared ones would count as use and
  // the long clip could never be let go.
  std::weak_ptr<Clip> pop = audio.clip("pop"), music = audio.clip("music");
  EXPECT_EQ(audio.clip("music"), music.lock()) << "a clip is loaded once";
  EXPECT_FALSE(music.expired()) << "kept while no other clip is loaded";

  // Loading a clip that isn't in memory yet is what triggers the clean-up, so this call matters
  // even though its result is dropped.
  audio.clip("ding");
  EXPECT_TRUE(music.expired()) << "the long clip nothing held";
  EXPECT_FALSE(pop.expired()) << "short clips stay for the run";
  // The same pointer comes back, so the held clip was neither dropped nor loaded a second time.
  EXPECT_EQ(audio.clip("held_music"), held) << "a long clip in use stays";
  auto again = audio.clip("music");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->frames(), held->frames()) << "and one let go loads again when asked for";
  std::filesystem::remove_all(dir);
}

TEST(AudioService, BrokenClipNamesAreReportedWithFileAndObject) {
  test::Harness h(R"({"objects": [
    {"name": "Box", "children": [{"name": "Horn", "components": [{"type": "AudioSource", "clip": "nosuch"}]}]},
    {"name": "Blank", "components": [{"type": "AudioSource", "play_on_awake": false}]}]})");
  ASSERT_TRUE(h.ok) << h.log();
  auto* horn = h.find("Box/Horn")->find<eng::AudioSource>();
  // Horn also plays on awake by default, so the missing clip is asked for more than once, which
  // the count of reports below relies on.
  horn->play();
  h.find("Blank")->find<eng::AudioSource>()->play();
  h.frames(1);
  EXPECT_EQ(h.w().audio->plays(), 0);
  std::string log = h.log();
  EXPECT_NE(log.find("Box/Horn"), std::string::npos) << log;
  EXPECT_NE(log.find("sounds/nosuch.wav: no such file"), std::string::npos) << log;
  EXPECT_NE(log.find("Blank: AudioSource has no clip"), std::string::npos) << log;
  // Counts the places where the text occurs in the log. The search moves on by one character after
  // each hit, so it always ends.
  auto count = [&](const std::string& what) {
    std::size_t n = 0;
    for (auto at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("cannot load clip 'nosuch'"), 1u) << "a broken clip is reported once, not on every play";

  // A missing sound file is only logged and the game runs on, but a field of the wrong type in the
  // scene refuses the whole scene.
  test::Harness bad(R"({"objects": [{"name": "S", "components": [{"type": "AudioSource", "volume": "loud"}]}]})");
  EXPECT_FALSE(bad.ok);
  EXPECT_NE(bad.log().find("volume"), std::string::npos) << bad.log();
}

TEST(AudioService, LoopsPlayOnUntilStoppedAndAreNeverTheVoiceDropped) {
  Standalone s;
  Audio audio(s.world, "none");
  auto music = mono_clip("music", square(64, 1000));
  std::uint64_t id = audio.play_loop(music, 1);
  ASSERT_NE(id, 0u);
  std::vector<std::int16_t> out(2 * 150);
  audio.render(out);
  // 150 frames are two full passes of the 64-frame clip and 22 frames more. As 64 is a multiple of
  // the 8-frame period, the joins leave no step and the result equals one long square.
  EXPECT_EQ(left_of(out), square(150, 1000)) << "the loop starts over at its end";

  // With the loop already sounding, this is four voices more than fit, so room has to be made
  // several times with the loop as the oldest voice each time.
  for (std::size_t i = 0; i < Audio::kMaxVoices + 3; ++i)
    audio.play(mono_clip("fx" + std::to_string(i), square(1000, 10)));
  auto names = audio.sounding();
  EXPECT_EQ(names.size(), Audio::kMaxVoices);
  EXPECT_EQ(names.front(), "music") << "the oldest one-shot made room, not the loop";

  // stop ends the loop by its id and stop_all ends the one-shots. Those are 1000 frames long and
  // unplayed so far, so without it the next render would not be silent.
  audio.stop(id);
  audio.stop_all();
  audio.render(out);
  EXPECT_EQ(out, std::vector<std::int16_t>(out.size(), 0));
}

TEST(AudioMixer, TheDevicesLimiterBendsLoudSumsBelowItsCeiling) {
  std::vector<Voice> v{{mono_clip("a", square(64, 30000)), 0, 1, 1}, {mono_clip("b", square(64, 30000)), 0, 1, 1}};
  std::vector<std::int16_t> out(2 * 64);
  // The last argument turns the limiter on; the earlier mixer tests leave it out and get hard
  // saturation. The call needs no eng:: because the element type of v brings that namespace into
  // the lookup.
  mix(v, 1, false, out, true);
  int peak = 0;
  for (auto s : out) peak = std::max(peak, std::abs(int(s)));
  EXPECT_LE(peak, std::lround(eng::kCeiling * 32767));
  // The lower bound matters as well: two squares of 30000 sum to 60000, and a limiter that just
  // turned everything down below the knee would pass the ceiling check alone.
  EXPECT_GT(peak, eng::kKnee * 32767);
  std::vector<Voice> quiet{{mono_clip("q", square(64, 9000)), 0, 1, 1}};
  mix(quiet, 1, false, out, true);
  EXPECT_EQ(left_of(out), square(64, 9000)) << "below the knee the mix is untouched";
}
