#include "app/session/frame_pacer.h"

#include <algorithm>
#include <cmath>

#include "core/text.h"

namespace vantrel_app {

double percentileOf(const double* samples, size_t count, double q) {
  if (count == 0 || samples == nullptr) return 0.0;
  double sorted[FramePacer::kMaxWorkSamples];
  const size_t n = std::min<size_t>(count, FramePacer::kMaxWorkSamples);
  std::copy(samples, samples + n, sorted);
  std::sort(sorted, sorted + n);
  int64_t index = vantrel::saturatingCast<int64_t>(std::ceil(static_cast<double>(n) * q)) - 1;
  index = std::clamp<int64_t>(index, 0, static_cast<int64_t>(n) - 1);
  return sorted[index];
}

double trimmedMean(const double* samples, size_t count, double centre) {
  double sum = 0.0;
  size_t used = 0;
  for (size_t i = 0; i < count; ++i) {
    if (samples[i] >= 0.8 * centre && samples[i] <= 1.25 * centre) {
      sum += samples[i];
      ++used;
    }
  }
  return used == 0 ? centre : sum / static_cast<double>(used);
}

bool FramePacer::shouldRun(double nowMs, double cap, bool pacing) {
  capMs = cap > 0.0 ? cap : 0.0;
  useDivisor = pacing;

  int32_t frames = 1;
  if (capMs > 0.0 && refreshMs > 0.0)
    frames = std::max<int32_t>(1, vantrel::saturatingCast<int32_t>(std::ceil(capMs / refreshMs - 0.15)));
  if (useDivisor) frames = std::max(frames, divisor);
  spacing = frames;

  const double minGap = spacing >= 2 ? spacing * refreshMs - 0.5 * refreshMs : 0.0;
  const double capGap = (capMs > 0.0 && refreshMs == 0.0) ? capMs - 0.5 : 0.0;
  const double need = std::max(minGap, capGap);
  if (need > 0.0 && lastRunSet_ && need > nowMs - lastRunMs_) return false;

  lastRunMs_ = nowMs;
  lastRunSet_ = true;
  return true;
}

void FramePacer::sampleVsync(double nowMs) {
  if (hasPrevious_) {
    const double gap = nowMs - previousMs_;
    if (gap > 2.0 && gap < 60.0) {
      intervals_[next_] = gap;
      next_ = (next_ + 1) % kRingSize;
      if (fill_ < kRingSize) ++fill_;
      bool estimate = true;
      if (fill_ == kRingSize) {
        ++estimateTick_;
        estimate = estimateTick_ >= 8;
      }
      if (estimate) estimateRefresh();
    }
  }
  previousMs_ = nowMs;
  hasPrevious_ = true;
}

// With frames that come every refresh and, now and then, every second or
// third one, the 10th percentile still sits on the true refresh interval while
// the median may sit on a multiple of it; a median that is a near whole multiple
// (2 or more) of the low cluster is taken as such.
void FramePacer::estimateRefresh() {
  estimateTick_ = 0;
  const size_t n = static_cast<size_t>(fill_);
  const double p10 = percentileOf(intervals_, n, 0.1);
  const double p50 = percentileOf(intervals_, n, 0.5);
  const double low = trimmedMean(intervals_, n, p10);
  const double mid = trimmedMean(intervals_, n, p50);
  const double ratio = mid / low;
  const double k = std::round(ratio);
  refreshMs = (k >= 2.0 && std::fabs(ratio - k) <= 0.1 * k) ? low : mid;
}

int32_t FramePacer::adapt(double workMs, double nowMs) {
  if (!(workMs > 0.0)) return divisor;
  if (workCount_ < kMaxWorkSamples) work_[workCount_++] = workMs;
  if (!windowSet_) {
    windowStartMs_ = nowMs;
    windowSet_ = true;
  }
  if (nowMs - windowStartMs_ < 1000.0) return divisor;
  if (20.0 / divisor > workCount_) return divisor;

  const size_t n = static_cast<size_t>(workCount_);
  const double p75 = percentileOf(work_, n, 0.75);
  const double p50 = percentileOf(work_, n, 0.5);
  medianWorkMs = p50;

  auto framesFor = [this](double work, double interval) {
    return std::clamp<int32_t>(vantrel::saturatingCast<int32_t>(std::ceil(work / interval)), 1, maxDivisor);
  };
  int32_t target = 1;
  if (refreshMs > 0.0 && p75 > 0.0) {
    if (p50 > refreshMs) target = framesFor(p75, refreshMs);
    if (target < divisor) {
      // Step down only when the work would also fit with 10 % to spare.
      int32_t relaxed = 1;
      if (p50 > 0.9 * refreshMs) relaxed = framesFor(p75, 0.9 * refreshMs);
      target = std::min(std::max(target, relaxed), divisor);
    }
  }

  windowStartMs_ = nowMs;
  workCount_ = 0;

  if (target > divisor) {
    downVotes_ = 0;
    if (++upVotes_ < 2) return divisor;
    upVotes_ = 0;
    divisor = target;
  } else {
    upVotes_ = 0;
    if (target < divisor) {
      if (++downVotes_ >= 5) {
        --divisor;
        downVotes_ = 0;
      }
    } else {
      downVotes_ = 0;
    }
  }
  return divisor;
}

}  // namespace vantrel_app
