#include "app/world/frame_rules.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "app/world/frame_governors.h"

namespace vantrel_app {

namespace frame {

int capForIndex(int index) {
  static constexpr int kCaps[8] = {0, 30, 60, 120, 75, 144, 165, 240};
  return kCaps[std::clamp(index, 0, 7)];
}

int limitCap(int cap, int n) {
  return cap <= 0 || cap > n ? n : cap;
}

int chooseFrameCap(const FrameCapInputs& in, const FrameCapChoice& choice) {
  int cap = in.remoteCap > 0 ? in.remoteCap : capForIndex(choice.capIndex);
  if (choice.batterySaver) cap = limitCap(cap, 30);
  if (choice.thermalCap) {
    if (in.powerSave) cap = limitCap(cap, 30);
    if (in.thermalLevel >= 4)
      cap = limitCap(cap, 30);
    else if (in.thermalLevel == 3)
      cap = limitCap(cap, 45);
    else if (in.thermalLevel == 2)
      cap = limitCap(cap, 60);
    if (in.battery >= 0 && in.battery <= 15) cap = limitCap(cap, 30);
  }
  if (in.paused) cap = limitCap(cap, 15);
  if (choice.userToggle30) cap = limitCap(cap, 30);
  return cap;
}

Vec3 armDirection(float yaw, float pitch) {
  const float c = std::cos(pitch);
  return Vec3{-std::sin(yaw) * c, std::sin(pitch), -std::cos(yaw) * c};
}

float terrainLimit(const Vec3& origin, const Vec3& dir, float distance,
                   const std::function<float(float x, float z)>& ground, int* samplesTaken) {
  if (samplesTaken) *samplesTaken = 0;
  if (!std::isfinite(distance) || distance <= 0.0f) return distance;
  const auto clearAt = [&](float f) {
    const float h = ground(origin.x + distance * dir.x * f, origin.z + distance * dir.z * f);
    return h <= -1000.0f || origin.y + dir.y * distance * f > h;
  };
  // A stray distance can neither hang the frame nor overflow the count.
  const int n = std::clamp(static_cast<int>(std::ceil(distance / 3.0f)), 1, kMaxArmSamples);
  if (samplesTaken) *samplesTaken = n;
  float lastClear = std::min(0.25f / distance, 1.0f);
  for (int i = 1; i <= n; ++i) {
    const float f = static_cast<float>(i) / static_cast<float>(n);
    if (clearAt(f)) {
      lastClear = f;
      continue;
    }
    float blocked = f;
    for (int step = 0; step < 5; ++step) {
      const float mid = (lastClear + blocked) * 0.5f;
      if (clearAt(mid))
        lastClear = mid;
      else
        blocked = mid;
    }
    return blocked * distance;
  }
  return distance;
}

bool parseCameraOverride(const std::string& text, Vec3& out) {
  float values[3];
  const char* p = text.data();
  const char* end = p + text.size();
  for (int i = 0; i < 3; ++i) {
    while (p < end && *p == ' ') ++p;
    const auto [next, ec] = std::from_chars(p, end, values[i]);
    if (ec != std::errc() || !std::isfinite(values[i])) return false;
    p = next;
    while (p < end && *p == ' ') ++p;
    if (i < 2) {
      if (p == end || *p != ',') return false;
      ++p;
    }
  }
  out = Vec3{values[0], values[1], values[2]};
  return true;
}

float armLength(float distance, float limit) {
  return distance > limit ? std::max(limit - 1.5f, 0.35f) : distance;
}

void Shake::advance(float dt) {
  offsetX = offsetY = 0.0f;
  if (!active) return;
  elapsed += dt;
  if (elapsed >= duration) {
    active = false;
    return;
  }
  const float k = (1.0f - elapsed / duration) * amplitude;
  offsetY = k * std::sin(55.0f * elapsed);
  offsetX = 0.5f * k * std::sin(47.0f * elapsed + 1.3f);
}

int entityKindCode(const std::string& kind, const std::string& codeName) {
  if (kind == "transport") return 1;
  if (kind != "pet") return 0;
  const size_t n = codeName.size();
  const bool attackPet = n > 10 && codeName.rfind("COS_P_", 0) == 0 && codeName[n - 4] == '_' &&
                         std::isdigit(static_cast<unsigned char>(codeName[n - 3])) &&
                         std::isdigit(static_cast<unsigned char>(codeName[n - 2])) &&
                         std::isdigit(static_cast<unsigned char>(codeName[n - 1]));
  return attackPet ? 2 : 3;
}

TapAction chooseTapAction(const TapFacts& f) {
  if (f.mine || f.kindCode == 3) return TapAction::Select;
  const bool special = f.isPlayer || f.kindCode != 0;
  const double hpNow = f.hp >= 0.0 ? f.hp : std::max(f.maxHp, 0.0);
  const bool attackable = !f.dead && hpNow > 0.0 && (f.isPlayer || f.maxHp > 0.0) && !f.friendlyMob;
  const TapAction quiet = special || f.maxHp > 0.0 ? TapAction::Select : TapAction::Talk;
  if (!f.isCurrent) return quiet;
  if (f.isPlayer && f.stallOpen) return TapAction::BrowseStall;
  if (attackable) return special && !f.hostile ? TapAction::Select : TapAction::Attack;
  return quiet;
}

bool labelColumnHit(float x, float y, float footX, float footY, float headX, float headY) {
  const float halfWidth = std::max(22.0f, 0.3f * std::fabs(footY - headY));
  if (std::fabs(x - (footX + headX) * 0.5f) > halfWidth) return false;
  return y >= std::min(footY, headY) - 10.0f && y <= std::max(footY, headY) + 10.0f;
}

bool headingLeftHold(double requested, double remembered) {
  const double pi = 3.14159265358979323846;
  return std::fabs(std::remainder(requested - remembered, 2.0 * pi)) > pi / 3.0;
}

const char* captchaOutcomeKey(const std::string& code) {
  if (code == "CAPTCHA_CANCELLED") return "captcha.cancelled";
  if (code == "CAPTCHA_UNAVAILABLE" || code == "CAPTCHA_FAILED") return "captcha.failed";
  return "";
}

}  // namespace frame

// ---- The adaptive quality governor ----

double nearestRankPercentile(std::vector<double> samples, double q) {
  if (samples.empty()) return 0.0;
  std::sort(samples.begin(), samples.end());
  const long n = static_cast<long>(samples.size());
  const long index =
      std::min(std::max(static_cast<long>(std::ceil(static_cast<double>(n) * q)) - 1, 0L), n - 1);
  return samples[static_cast<size_t>(index)];
}

namespace {

void pushBounded(std::vector<double>& window, double value) {
  window.push_back(value);
  if (window.size() > QualityGovernor::kWindow) window.erase(window.begin());
}

}  // namespace

bool QualityGovernor::sample(double frameSeconds, bool allowed, double expectedMs, double workMsSample) {
  if (!enabled || !allowed || !std::isfinite(frameSeconds) || frameSeconds <= 0.0 || frameSeconds >= 0.25)
    return false;
  sinceViewChange += frameSeconds;
  runTime += frameSeconds;
  upHold = std::max(upHold - frameSeconds, 0.0);
  downHold = std::max(downHold - frameSeconds, 0.0);
  pushBounded(frameMs, frameSeconds * 1000.0);
  if (std::isfinite(workMsSample) && workMsSample > 0.0) pushBounded(workMs, workMsSample);
  secondClock += frameSeconds;
  if (secondClock < 1.0 || frameMs.size() < kMinSamples) return false;
  secondClock = std::fmod(secondClock, 1.0);

  const double p95 = nearestRankPercentile(frameMs, 0.95);
  const double p50 = nearestRankPercentile(frameMs, 0.5);
  const int top = maxLevel();
  level = std::min(level, top);
  const double e = std::max(expectedMs, 0.0);
  const double good = std::max(1.1 * e, 14.5);
  const double bad = std::max(1.25 * e, 20.5);
  const bool p50ok = p50 > 0.0 && p50 < good;

  int next = level;
  if (p95 > bad && !p50ok) {
    ++badSeconds;
    goodSeconds = 0;
    if (badSeconds >= 2) {
      next = std::min(level + 1, top);
      badSeconds = 0;
    }
  } else if (p95 > 0.0 && p95 < good) {
    ++goodSeconds;
    badSeconds = 0;
    if (goodSeconds >= 5) {
      next = std::max(level - 1, 0);
      goodSeconds = 0;
    }
  } else {
    badSeconds = goodSeconds = 0;
  }

  // Slow frames that the CPU's own work explains do not lower the picture.
  if (next > level && workMs.size() >= kMinSamples) {
    const double w = nearestRankPercentile(workMs, 0.95);
    if (p95 > 0.0 && w > 0.0 && (w >= 0.8 * p95 || (w >= good && 2.5 * w >= p95))) {
      next = level;
      badSeconds = 0;
    }
  }

  if (viewStepsOn) {
    const bool ripe = sinceViewChange >= 10.0;
    if (p95 > bad && level == top && viewStep < 2) {
      ++viewUpSeconds;
      viewDownSeconds = 0;
      if (viewUpSeconds >= 3 && ripe) {
        ++viewStep;
        viewUpSeconds = viewDownSeconds = 0;
        sinceViewChange = 0.0;
      }
    } else if (viewStep > 0 && p95 > 0.0 && p95 < good) {
      ++viewDownSeconds;
      viewUpSeconds = 0;
      if (viewDownSeconds >= 8 && ripe) {
        --viewStep;
        viewUpSeconds = viewDownSeconds = 0;
        sinceViewChange = 0.0;
      }
    } else {
      viewUpSeconds = viewDownSeconds = 0;
    }
    if (viewStep > 0 && next < level) next = level;
  } else {
    viewStep = 0;
  }

  if (next < level) {
    if (downHold > 0.0) {
      next = level;
      goodSeconds = 0;
    } else {
      downgradeMark = -1.0;
    }
  }
  const bool changed = next != level;
  level = next;
  lastP95 = p95;
  return changed;
}

double QualityGovernor::budgetFactor() const {
  return std::min(1.0 + 0.25 * level, 2.0);
}

}  // namespace vantrel_app
