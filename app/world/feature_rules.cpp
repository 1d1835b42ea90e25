#include "app/world/feature_rules.h"

#include <algorithm>
#include <cmath>

namespace vantrel_app::features {

bool isListedDarkFamily(std::string_view codeName) {
  return codeName == "MOB_EU_KERBEROS" || codeName == "MOB_EU_KERBEROS_L2" ||
         codeName == "MOB_EU_KERBEROS_L3";
}

float stepDarkness(DarknessState& s, const DarknessInputs& in) {
  const float d = std::max(in.dt, 0.0f);
  if (in.outsideWall && in.suppression == 0) {
    s.dark = true;
    s.mode = kDarkOutsideWall;
    s.intensity = std::min(s.intensity + d / 3.0f, 1.0f);
  } else if (!in.moduleOn || in.suppression != 0) {
    s.dark = false;
    s.intensity = 0.0f;
  } else {
    const double on = in.listedFamily ? 630.0 : 100.0;
    const double off = in.listedFamily ? 690.0 : 150.0;
    if (in.nearest <= on)
      s.dark = true;
    else if (in.nearest >= off)
      s.dark = false;
    const float target = s.dark ? 1.0f : 0.0f;
    if (s.dark)
      s.mode = in.listedFamily ? kDarkListedFamily : kDarkOtherUnique;
    else if (s.intensity <= 0.0f)
      s.mode = kDarkOtherUnique;
    if (s.intensity < target)
      s.intensity = std::min(s.intensity + d / 3.0f, target);
    else if (s.intensity > target)
      s.intensity = std::max(s.intensity - d / 4.0f, target);
  }
  if (!s.dark && s.intensity <= 0.0f) s.mode = kDarkOtherUnique;
  const float i = s.intensity;
  const float eased = i * i * (3.0f - 2.0f * i);
  s.vignette = s.mode == kDarkListedFamily ? std::round(eased * 0.6f * 1000.0f) / 1000.0f : 0.0f;
  return eased;
}

float darknessBrightness(int mode, float eased) {
  const float k = mode == kDarkListedFamily ? 0.65f : mode == kDarkOutsideWall ? 0.7f : 0.55f;
  return std::max(1.0f - (1.0f - k) * eased, 0.0f);
}

float LabelHeightCache::smooth(uint64_t id, float target, double now) {
  if (entries_.size() > kMaxEntries) entries_.clear();
  auto [it, inserted] = entries_.try_emplace(id);
  Entry& e = it->second;
  if (inserted) {
    e.current = e.start = e.target = target;
    e.progress = 1.0f;
  } else if (e.target != target) {  // any change, NaN included
    e.start = e.current;
    e.target = target;
    e.last = now;
    e.progress = 0.0f;
  }
  if (e.progress < 1.0f) {
    e.progress = std::min(e.progress + static_cast<float>(now - e.last), 1.0f);
    e.current = e.start + (e.target - e.start) * e.progress;
  }
  e.last = now;
  return e.current;
}

}  // namespace vantrel_app::features
