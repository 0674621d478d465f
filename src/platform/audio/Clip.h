#pragma once
// Clip: a sound held in the mixer's own format (16-bit stereo at kMixRate, interleaved), so
// playing it needs no conversion in the audio callback.
//
// load() reads a 16-bit PCM WAV file, mono or stereo at any rate, and converts it once. It never
// throws: a missing, damaged or unsupported file returns null with `error` naming the file and
// the reason.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

inline constexpr int kMixRate = 48000;
inline constexpr int kMixChannels = 2;
// Longer files are refused: the game's sounds are short, and a huge file would sit in memory.
inline constexpr double kMaxClipSeconds = 60.0;

class Clip {
 public:
  // `samples` are interleaved stereo frames already in the mix format.
  Clip(std::string name, std::vector<std::int16_t> samples);

  static std::shared_ptr<Clip> load(const std::string& path, std::string& error);

  const std::string& name() const { return name_; }
  std::size_t frames() const { return samples_.size() / kMixChannels; }
  double seconds() const { return static_cast<double>(frames()) / kMixRate; }
  const std::vector<std::int16_t>& samples() const { return samples_; }

 private:
  std::string name_;
  std::vector<std::int16_t> samples_;
};

}  // namespace eng
