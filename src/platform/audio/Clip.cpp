#include "platform/audio/Clip.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace eng {

namespace {

constexpr int kResamplerTailFrames = 4096;

struct WavBuffer {
  Uint8* data = nullptr;
  ~WavBuffer() { SDL_FreeWAV(data); }
};

struct Stream {
  SDL_AudioStream* s = nullptr;
  ~Stream() { SDL_FreeAudioStream(s); }
};

std::string describe(SDL_AudioFormat f) {
  std::string kind = SDL_AUDIO_ISFLOAT(f) ? "float" : (SDL_AUDIO_ISSIGNED(f) ? "signed" : "unsigned");
  return std::to_string(SDL_AUDIO_BITSIZE(f)) + "-bit " + kind;
}

}  // namespace

Clip::Clip(std::string name, std::vector<std::int16_t> samples) : name_(std::move(name)), samples_(std::move(samples)) {
  if (samples_.size() % kMixChannels) samples_.pop_back();
}

std::shared_ptr<Clip> Clip::load(const std::string& path, std::string& error) {
  auto fail = [&](const std::string& why) {
    error = path + ": " + why;
    return nullptr;
  };
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return fail("no such file");
  if (!std::filesystem::is_regular_file(path, ec)) return fail("not a file");

  SDL_AudioSpec spec{};
  WavBuffer wav;
  Uint32 bytes = 0;
  if (!SDL_LoadWAV(path.c_str(), &spec, &wav.data, &bytes))
    return fail(std::string("not a readable WAV file (") + SDL_GetError() + ")");
  if (spec.format != AUDIO_S16LSB) return fail("expected 16-bit PCM samples, found " + describe(spec.format));
  if (spec.channels != 1 && spec.channels != 2)
    return fail("expected mono or stereo, found " + std::to_string(spec.channels) + " channels");
  if (spec.freq <= 0) return fail("bad sample rate " + std::to_string(spec.freq));
  double seconds = static_cast<double>(bytes) / (2.0 * spec.channels * spec.freq);
  if (seconds > kMaxClipSeconds)
    return fail("too long (" + std::to_string(static_cast<int>(seconds)) + " s, at most " +
                std::to_string(static_cast<int>(kMaxClipSeconds)) + " s)");
  if (bytes < 2u * spec.channels) return fail("holds no samples");

  Stream stream;
  stream.s = SDL_NewAudioStream(spec.format, spec.channels, spec.freq, AUDIO_S16SYS, kMixChannels, kMixRate);
  if (!stream.s) return fail(std::string("cannot convert (") + SDL_GetError() + ")");
  // SDL's resampler keeps the last few hundred input frames back even after a flush, so the
  // sound is followed by silence and the result cut to the exact converted length.
  std::vector<Uint8> tail(static_cast<std::size_t>(kResamplerTailFrames) * 2 * spec.channels, 0);
  if (SDL_AudioStreamPut(stream.s, wav.data, static_cast<int>(bytes)) != 0 ||
      SDL_AudioStreamPut(stream.s, tail.data(), static_cast<int>(tail.size())) != 0 ||
      SDL_AudioStreamFlush(stream.s) != 0)
    return fail(std::string("cannot convert (") + SDL_GetError() + ")");
  std::vector<std::int16_t> out(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream.s)) / sizeof(std::int16_t));
  int got = SDL_AudioStreamGet(stream.s, out.data(), static_cast<int>(out.size() * sizeof(std::int16_t)));
  if (got < 0) return fail(std::string("cannot convert (") + SDL_GetError() + ")");
  std::size_t in_frames = bytes / (2u * spec.channels);
  auto want = static_cast<std::size_t>(std::llround(static_cast<double>(in_frames) * kMixRate / spec.freq));
  out.resize(std::min(out.size(), static_cast<std::size_t>(got) / sizeof(std::int16_t)));
  out.resize(std::min(out.size(), want * kMixChannels));

  error.clear();
  return std::make_shared<Clip>(std::filesystem::path(path).stem().string(), std::move(out));
}

}  // namespace eng
