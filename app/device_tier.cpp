#include "app/device_tier.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <regex>
#include <vector>

namespace vantrel_app {
namespace {

// Compiled once, case-insensitive ECMAScript; a pattern that does not compile
// stays empty and never matches.
struct Pattern {
  std::optional<std::regex> re;
  explicit Pattern(const char* text) {
    try {
      re.emplace(text, std::regex::ECMAScript | std::regex::icase);
    } catch (const std::regex_error&) {
    }
  }
  bool search(const std::string& text) const { return re && std::regex_search(text, *re); }
};

const Pattern& softwarePattern() {
  static const Pattern p("swiftshader|llvmpipe|softpipe|software|basic render|microsoft basic");
  return p;
}

const Pattern& modernIntelPattern() {
  static const Pattern p(R"(\bintel\b.*\b(uhd|iris)\b)");
  return p;
}

// Old chips, tried in this order.
const std::vector<Pattern>& oldChipPatterns() {
  static const std::vector<Pattern> patterns = [] {
    std::vector<Pattern> v;
    for (const char* text :
         {R"(\bintel\b.*\bhd graphics\s*(2000|2500|3000|4000)\b)",
          R"(\bintel\b.*\bhd graphics(?!\s*\d)(?!\s*(p|family)?\s*\d))", R"(\bintel\b.*\bgma\b)",
          R"(\bmali-(4\d\d|t6\d\d)\b)", R"(\badreno\b.*\b[23]\d\d\b)", R"(\bpowervr sgx\b)"}) {
      v.emplace_back(text);
    }
    return v;
  }();
  return patterns;
}

constexpr uint32_t kLowMemoryKiB = 2621439;  // below 2560 MiB

std::mutex& rendererMutex() {
  static std::mutex m;
  return m;
}

std::string& rendererText() {
  static std::string text;
  return text;
}

}  // namespace

bool GpuTierCheck(uint32_t totalMemoryKiB, uint32_t cores, const std::string& renderer) {
  if (totalMemoryKiB >= 1 && totalMemoryKiB <= kLowMemoryKiB) return true;
  if (cores == 1 || cores == 2) return true;
  if (renderer.empty()) return false;
  if (softwarePattern().search(renderer)) return true;
  if (modernIntelPattern().search(renderer)) return false;
  for (const Pattern& p : oldChipPatterns()) {
    if (p.search(renderer)) return true;
  }
  return false;
}

bool isSoftwareRenderer(const std::string& renderer) {
  return !renderer.empty() && softwarePattern().search(renderer);
}

std::string rendererDescription() {
  std::lock_guard<std::mutex> lock(rendererMutex());
  return rendererText();
}

void setRendererDescription(const std::string& text) {
  std::lock_guard<std::mutex> lock(rendererMutex());
  rendererText() = text;
}

bool toasterEnabled(char override_, int mode, bool lowTier, bool detected) {
  if (override_ == '1') return true;
  if (override_ == '0') return false;
  if (mode == 1) return true;
  if (mode == 2) return lowTier || detected;
  return false;
}

double median(const double* values, int count) {
  if (count <= 0 || values == nullptr) return 0.0;
  const int n = std::min(count, SlowDeviceProbe::kMaxSteady);
  std::vector<double> copy(values, values + n);
  std::sort(copy.begin(), copy.end());
  return copy[static_cast<size_t>(n / 2)];
}

bool SlowDeviceProbe::addFrame(double intervalMs, double workMs, ProbeVerdict& out) {
  // The negated comparison also drops NaN intervals.
  if (done_ || !(intervalMs > 0.0) || intervalMs >= 1000.0) return false;
  totalSeconds_ += intervalMs / 1000.0;
  if (totalSeconds_ < 0.5) return false;  // warm-up

  if (intervalMs <= 100.0) {
    steadySeconds_ += intervalMs / 1000.0;
    if (frameCount_ < kMaxSteady) frameMs_[frameCount_++] = intervalMs;
    if (workMs > 0.0 && workCount_ < kMaxSteady) workMs_[workCount_++] = workMs;
  } else if (workMs > 0.0) {
    if (hitchFrameCount_ < kMaxHitches) hitchFrameMs_[hitchFrameCount_++] = intervalMs;
    if (hitchWorkCount_ < kMaxHitches) hitchWorkMs_[hitchWorkCount_++] = workMs;
  }

  if (steadySeconds_ >= 2.0 && frameCount_ >= 20) {
    out = ProbeVerdict{};
    out.medianIntervalMs = median(frameMs_.data(), frameCount_);
    out.medianWorkMs = median(workMs_.data(), workCount_);
    out.slow = out.medianIntervalMs > 55.0 || out.medianWorkMs > 40.0;
    out.samples = frameCount_;
    done_ = true;
    return true;
  }
  if (hitchWorkCount_ >= 10 && median(hitchWorkMs_.data(), hitchWorkCount_) > 80.0) {
    out = ProbeVerdict{};
    out.slow = true;
    out.byHitches = true;
    out.medianIntervalMs = median(hitchFrameMs_.data(), hitchFrameCount_);
    out.medianWorkMs = median(hitchWorkMs_.data(), hitchWorkCount_);
    out.samples = hitchWorkCount_;
    done_ = true;
    return true;
  }
  if (totalSeconds_ >= 15.5) {
    out = ProbeVerdict{};
    out.undecided = true;
    out.samples = frameCount_;
    done_ = true;
    return true;
  }
  return false;
}

}  // namespace vantrel_app
