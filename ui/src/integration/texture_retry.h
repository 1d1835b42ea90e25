// Back-off for textures that failed to load: a retry is due once the interval
// has passed since the last retry (the last retry time starts at 0, so the
// first retry may come at once); each retry doubles the interval up to 16 s; a
// rebuild that finds every texture, or a new pack, sets it back to 1 s. The
// clock is the caller's, in seconds.
#pragma once

#include <algorithm>

namespace vantrel::ui {

class TextureRetryBackoff {
 public:
  static constexpr double kFirstInterval = 1.0;
  static constexpr double kLongestInterval = 16.0;

  // True when a texture failed and a retry is due at `now`; takes the retry.
  bool take(double now) {
    if (!failed_ || now - lastRetry_ < interval_) return false;
    lastRetry_ = now;
    interval_ = std::min(kLongestInterval, interval_ * 2);
    return true;
  }
  // The outcome of a rebuild: with every texture found, back to the first interval.
  void rebuilt(bool allLoaded) {
    failed_ = !allLoaded;
    if (allLoaded) interval_ = kFirstInterval;
  }
  // A new pack: back to the first interval.
  void reset() { interval_ = kFirstInterval; }

  bool failed() const { return failed_; }
  double interval() const { return interval_; }
  double lastRetry() const { return lastRetry_; }

 private:
  bool failed_ = false;
  double lastRetry_ = 0;
  double interval_ = kFirstInterval;
};

}  // namespace vantrel::ui
