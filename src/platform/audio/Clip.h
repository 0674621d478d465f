#pragma once
// Clip: a sound held as its file has it: 16-bit samples, mono or interleaved stereo, at the
// file's own rate. The mixer steps through it at rate / kMixRate frames an output frame (times the
// pitch), so a clip is never converted: a 22,050 Hz mono loop takes 44 KB a second, not the
// 192 KB of 48 kHz stereo, and loading it is a copy. A mono clip plays the same on both sides.
//
// load() reads a 16-bit PCM WAV file, mono or stereo at any rate. check() reads and checks the
// file as load() does without keeping its samples. Neither throws: a missing,
// damaged or unsupported file returns null (false) with `error` naming the file and the reason.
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
  // `samples` are frames of `channels` (1 or 2) samples, `rate` frames a second.
  Clip(std::string name, std::vector<std::int16_t> samples, int channels = kMixChannels, int rate = kMixRate);

  static std::shared_ptr<Clip> load(const std::string& path, std::string& error);
  static bool check(const std::string& path, std::string& error);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  std::size_t frames() const { return samples_.size() / static_cast<std::size_t>(channels_); }
  int rate() const { return rate_; }
  double seconds() const { return static_cast<double>(frames()) / rate_; }
  // The sample a frame plays on a side of the mix (0 left, 1 right).
  std::int16_t sample(std::size_t frame, int side) const {
    return samples_[frame * static_cast<std::size_t>(channels_) +
                    (channels_ == 1 ? 0 : static_cast<std::size_t>(side))];
  }
  const std::vector<std::int16_t>& samples() const { return samples_; }

 private:
  std::string name_;
  std::vector<std::int16_t> samples_;
  int channels_;
  int rate_;
};

}  // namespace eng
