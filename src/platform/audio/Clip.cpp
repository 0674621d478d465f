/*
 * Loads WAV files through SDL into 16-bit samples in memory, with an error text for those it
 * refuses. check() and load() share read_wav(), so a file that passes the one meets the same
 * conditions in the other.
 */
#include "platform/audio/Clip.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

namespace eng {

namespace {

// Owns the buffer SDL allocates, so it is freed on every way out, including when a check after
// loading fails.
struct WavBuffer {
  Uint8* data = nullptr;
  WavBuffer() = default;
  WavBuffer(const WavBuffer&) = delete;
  WavBuffer& operator=(WavBuffer&& o) noexcept {
    // The swap leaves the old buffer with the other object, whose destructor frees it.
    std::swap(data, o.data);
    return *this;
  }
  ~WavBuffer() { SDL_FreeWAV(data); }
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
  // With an error code these calls do not throw; a path that cannot be examined counts as missing.
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return fail("no such file");
  if (!std::filesystem::is_regular_file(path, ec)) return fail("not a file");
  if (!SDL_LoadWAV(path.c_str(), &spec, &wav.data, &bytes))
    return fail(std::string("not a readable WAV file (") + SDL_GetError() + ")");
  if (spec.format != AUDIO_S16LSB) return fail("expected 16-bit PCM samples, found " + describe(spec.format));
  if (spec.channels != 1 && spec.channels != 2)
    return fail("expected mono or stereo, found " + std::to_string(spec.channels) + " channels");
  if (spec.freq <= 0) return fail("bad sample rate " + std::to_string(spec.freq));
  // Two bytes a sample: 882000 bytes of stereo at 44100 Hz last 5 s. The checks above rule out a
  // zero divisor.
  double seconds = static_cast<double>(bytes) / (2.0 * spec.channels * spec.freq);
  if (seconds > kMaxClipSeconds)
    return fail("too long (" + std::to_string(static_cast<int>(seconds)) + " s, at most " +
                std::to_string(static_cast<int>(kMaxClipSeconds)) + " s)");
  // One whole frame is the least accepted: 2 bytes for mono, 4 for stereo.
  if (bytes < 2u * spec.channels) return fail("holds no samples");
  error.clear();
  return true;
}

}  // namespace

Clip::Clip(std::string name, std::vector<std::int16_t> samples, int channels, int rate)
    : name_(std::move(name)),
      samples_(std::move(samples)),
      channels_(channels == 1 ? 1 : kMixChannels),
      rate_(rate > 0 ? rate : kMixRate) {
  // Drops an incomplete last frame, so the size is a multiple of the channel count: 7 stereo
  // samples become 6.
  samples_.resize(samples_.size() - samples_.size() % static_cast<std::size_t>(channels_));
}

bool Clip::check(const std::string& path, std::string& error) {
  SDL_AudioSpec spec{};
  WavBuffer wav;
  Uint32 bytes = 0;
  return read_wav(path, spec, wav, bytes, error);
}

std::shared_ptr<Clip> Clip::load(const std::string& path, std::string& error) {
  SDL_AudioSpec spec{};
  WavBuffer wav;
  Uint32 bytes = 0;
  if (!read_wav(path, spec, wav, bytes, error)) return nullptr;

  // An odd last byte is left out. The bytes 0x34 0x12 give 0x1234, and 0xFF 0xFF gives -1.
  std::vector<std::int16_t> samples(bytes / 2);
  // The file is little-endian; put together byte by byte, the value is right on any host.
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>(static_cast<Uint16>(wav.data[2 * i] | (wav.data[2 * i + 1] << 8)));
  error.clear();
  // The clip is named after its file without folder or extension: "sounds/pop.wav" becomes "pop".
  return std::make_shared<Clip>(std::filesystem::path(path).stem().string(), std::move(samples), spec.channels,
                                spec.freq);
}

}  // namespace eng
