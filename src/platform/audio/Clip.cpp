#include "platform/audio/Clip.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

namespace eng {

namespace {

constexpr int kResamplerTailFrames = 4096;
constexpr std::size_t kPieceFrames = 4096;

struct WavBuffer {
  Uint8* data = nullptr;
  WavBuffer() = default;
  WavBuffer(const WavBuffer&) = delete;
  WavBuffer& operator=(WavBuffer&& o) noexcept {
    std::swap(data, o.data);
    return *this;
  }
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

// Reads the file and checks what the mixer needs of it; the samples stay in `wav`.
bool read_wav(const std::string& path, SDL_AudioSpec& spec, WavBuffer& wav, Uint32& bytes, std::string& error) {
  auto fail = [&](const std::string& why) {
    error = path + ": " + why;
    return false;
  };
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return fail("no such file");
  if (!std::filesystem::is_regular_file(path, ec)) return fail("not a file");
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
  error.clear();
  return true;
}

std::vector<std::int16_t> doubled(const std::vector<std::int16_t>& mono) {
  std::vector<std::int16_t> stereo;
  stereo.reserve(2 * mono.capacity());
  for (std::int16_t v : mono) stereo.insert(stereo.end(), {v, v});
  return stereo;
}

}  // namespace

Clip::Clip(std::string name, std::vector<std::int16_t> samples, int channels)
    : name_(std::move(name)), samples_(std::move(samples)), channels_(channels == 1 ? 1 : kMixChannels) {
  samples_.resize(samples_.size() - samples_.size() % static_cast<std::size_t>(channels_));
}

bool Clip::check(const std::string& path, std::string& error) {
  SDL_AudioSpec spec{};
  WavBuffer wav;
  Uint32 bytes = 0;
  return read_wav(path, spec, wav, bytes, error);
}

std::shared_ptr<Clip> Clip::load(const std::string& path, std::string& error) {
  auto fail = [&](const std::string& why) {
    error = path + ": " + why;
    return nullptr;
  };
  SDL_AudioSpec spec{};
  WavBuffer wav;
  Uint32 bytes = 0;
  if (!read_wav(path, spec, wav, bytes, error)) return nullptr;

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
  wav = {};
  std::size_t in_frames = bytes / (2u * spec.channels);
  auto want = static_cast<std::size_t>(std::llround(static_cast<double>(in_frames) * kMixRate / spec.freq));

  // Taken a piece at a time, a mono sound stays mono as it comes: SDL's stereo result has the
  // same sample on both sides (converted to mono directly, SDL rounds a few samples otherwise).
  int channels = spec.channels == 1 ? 1 : kMixChannels;
  std::vector<std::int16_t> out;
  out.reserve(want * static_cast<std::size_t>(channels));
  std::vector<std::int16_t> piece(2 * kPieceFrames);
  while (out.size() < want * static_cast<std::size_t>(channels)) {
    int got = SDL_AudioStreamGet(stream.s, piece.data(), static_cast<int>(piece.size() * sizeof(std::int16_t)));
    if (got < 0) return fail(std::string("cannot convert (") + SDL_GetError() + ")");
    if (got == 0) break;
    for (std::size_t i = 0; i + 1 < static_cast<std::size_t>(got) / sizeof(std::int16_t); i += 2) {
      if (channels == 1 && piece[i] != piece[i + 1]) {
        channels = kMixChannels;
        out = doubled(out);
      }
      out.push_back(piece[i]);
      if (channels == kMixChannels) out.push_back(piece[i + 1]);
    }
  }
  out.resize(std::min(out.size(), want * static_cast<std::size_t>(channels)));

  error.clear();
  return std::make_shared<Clip>(std::filesystem::path(path).stem().string(), std::move(out), channels);
}

}  // namespace eng
