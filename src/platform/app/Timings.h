#pragma once
// Timings: the median, quantiles and maximum of a stream of frame times in fixed memory, so a
// run of millions of frames costs no more than a short one. Times fall into buckets that grow by
// half a percent from 0.1 microseconds up; a quantile is the middle of its bucket, within 0.25 %
// of the exact value. The maximum is exact.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace eng {

class Timings {
 public:
  void add(double ms) {
    ++count_;
    total_ += ms;
    last_ = ms;
    if (ms > max_) max_ = ms;
    ++buckets_[bucket(ms)];
  }
  std::uint64_t count() const { return count_; }
  double total() const { return total_; }
  double max() const { return count_ ? max_ : 0; }
  double last() const { return last_; }
  // The value below which the fraction q of the times fall (the nearest rank from below).
  double quantile(double q) const {
    if (count_ == 0) return 0;
    if (q >= 1) return max_;
    auto rank = static_cast<std::uint64_t>(q * static_cast<double>(count_));
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < kBuckets; ++i) {
      seen += buckets_[i];
      if (seen > rank) return std::min(middle(i), max_);
    }
    return max_;
  }
  double median() const { return quantile(0.5); }

 private:
  static constexpr double kLowest = 1e-4;  // milliseconds
  static constexpr double kGrowth = 1.005;
  static constexpr std::size_t kBuckets = 4800;  // up to about 2.6 hours a frame

  static std::size_t bucket(double ms) {
    if (!(ms > kLowest)) return 0;
    double i = std::log(ms / kLowest) / std::log(kGrowth);
    return i >= static_cast<double>(kBuckets - 1) ? kBuckets - 1 : static_cast<std::size_t>(i);
  }
  static double middle(std::size_t i) {
    return i == 0 ? kLowest : kLowest * std::pow(kGrowth, static_cast<double>(i) + 0.5);
  }

  std::array<std::uint32_t, kBuckets> buckets_{};
  std::uint64_t count_ = 0;
  double total_ = 0;
  double max_ = 0;
  double last_ = 0;
};

// The median of each run of kFrames frames in turn: a slow section of a play (one room, one
// close-up) shows as its own figure where the whole run's median would hide it. Eight bytes per
// window, so a million frames keep a thousand numbers.
class WindowMedians {
 public:
  static constexpr std::size_t kFrames = 1000;
  void add(double ms) {
    window_.push_back(ms);
    if (window_.size() == kFrames) close();
  }
  // The medians of the full windows, then of the last partial one, if any.
  std::vector<double> medians() const {
    std::vector<double> out = medians_;
    if (!window_.empty()) out.push_back(median_of(window_));
    return out;
  }

 private:
  static double median_of(std::vector<double> xs) {
    auto mid = xs.begin() + static_cast<std::ptrdiff_t>(xs.size() / 2);
    std::nth_element(xs.begin(), mid, xs.end());
    return *mid;
  }
  void close() {
    medians_.push_back(median_of(window_));
    window_.clear();
  }
  std::vector<double> window_;
  std::vector<double> medians_;
};

}  // namespace eng
