#pragma once
// Clip: a sound held at the mixer's rate (kMixRate) as 16-bit samples, mono or interleaved
// stereo, so playing it needs no conversion in the audio callback. A mono clip plays the same on
// both sides and takes half the memory (the music and ambience loops are mono).
//
// load() reads a 16-bit PCM WAV file, mono or stereo at any rate, and converts it once. check()
// reads and checks the file as load() does without converting it. Neither throws: a missing,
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
  // `samples` are frames of `channels` (1 or 2) samples, already at the mix rate.
  Clip(std::string name, std::vector<std::int16_t> samples, int channels = kMixChannels);

  static std::shared_ptr<Clip> load(const std::string& path, std::string& error);
  static bool check(const std::string& path, std::string& error);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  std::size_t frames() const { return samples_.size() / static_cast<std::size_t>(channels_); }
  double seconds() const { return static_cast<double>(frames()) / kMixRate; }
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
};

}  // namespace eng
