// Floating combat numbers: the combat controller's new results become numbers
// over the entities hit, placed on screen, kept for one second.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "app/combat/combat_controller.h"
#include "app/world/feedback/hud_bridge.h"
#include "core/text.h"

namespace vantrel_app {

using vantrel::ui::HudData;

namespace {

constexpr double kFloatLifeSeconds = 1.0;
constexpr float kAnchorRise = 20.0f;
constexpr float kSafeSide = 40.0f;
constexpr float kSafeTop = 140.0f;
constexpr float kSafeBottom = 96.0f;

struct ScreenPoint {
  float x = 0, y = 0;
};

bool insideScreen(ScreenPoint p, float w, float h) {
  return p.x >= 0 && p.x <= w && p.y >= 0 && p.y <= h;
}

// Moves a point into the safe area (x in [40, W - 40], y in [140, H - 96]).
ScreenPoint clampToSafeArea(ScreenPoint p, float w, float h) {
  p.x = std::max(kSafeSide, std::min(p.x, w - kSafeSide));
  p.y = std::max(kSafeTop, std::min(p.y, h - kSafeBottom));
  return p;
}

uint8_t kindOf(const CombatResult& r) {
  int64_t code = 0;
  if (r.resultCode >= 0)
    code = vantrel::saturatingCast<int64_t>(r.resultCode) & 0x7F;
  else if (r.secondKind)
    code = 2;
  if (code == 2) return 2;
  if (code == 0 || code == 4) return r.critical ? 1 : 0;
  return 0;
}

}  // namespace

void HudBridge::fillFloatingNumbers(HudData& d, double now) {
  CombatController* combat = bindings.combat;
  if (combat == nullptr) return;
  const double ownId = ownEntityId();
  const bool placing = bindings.screenSize && bindings.worldToScreen;

  for (const CombatResult& r : combat->results) {
    const uint64_t lastSeq = lastEventSeq < 0 ? 0 : static_cast<uint64_t>(lastEventSeq);
    const bool fresh = r.sequence > lastSeq || r.time > lastEventTime;
    if (!fresh) continue;
    lastEventSeq = static_cast<int64_t>(std::min<uint64_t>(r.sequence, std::numeric_limits<int64_t>::max()));
    lastEventTime = std::max(lastEventTime, r.time);
    if (r.skip || !bindings.lookupTarget) continue;
    TargetInfo target;
    if (!bindings.lookupTarget(vantrel::saturatingCast<int64_t>(r.targetId), target)) continue;

    const bool ownTarget = r.targetId == ownId;
    const bool onPlayer = !r.ownSide && (ownTarget || target.kind == "player");
    FloatingRecord rec;
    rec.time = r.time;
    rec.colour = r.emphasis ? (onPlayer ? 0xFFD33Au : 0xFF713Au) : (onPlayer ? 0xFF3A3Au : 0xFFFFFFu);
    rec.kind = kindOf(r);
    if (r.minor && rec.kind == 0) continue;
    rec.value = r.amount > 0 ? vantrel::saturatingCast<int32_t>(std::round(r.amount)) : 0;
    const float fx = static_cast<float>(target.x), fy = static_cast<float>(target.y);
    const float fz = static_cast<float>(target.z);
    rec.anchor = {fx, fy + kAnchorRise, fz};

    if (placing) {
      float w = 0, h = 0;
      bindings.screenSize(w, h);
      auto project = [&](float x, float y, float z) -> std::optional<ScreenPoint> {
        ScreenPoint p;
        if (!bindings.worldToScreen(x, y, z, p.x, p.y)) return std::nullopt;
        return p;
      };
      const std::optional<ScreenPoint> a = project(rec.anchor[0], rec.anchor[1], rec.anchor[2]);

      // G: the anchor when on screen, else the first trial height on screen,
      // else the first that projects at all (both clamped and fixed).
      std::optional<ScreenPoint> g;
      bool gFollows = false;
      if (a && insideScreen(*a, w, h)) {
        g = a;
        gFollows = true;
      } else {
        const float height = static_cast<float>(target.height);
        const float trials[4] = {height, height * 0.5f, std::min(30.0f, height), 0.0f};
        std::optional<ScreenPoint> firstProjected;
        for (float rise : trials) {
          std::optional<ScreenPoint> p = project(fx, fy + rise, fz);
          if (!p) continue;
          if (insideScreen(*p, w, h)) {
            g = clampToSafeArea(*p, w, h);
            break;
          }
          if (!firstProjected) firstProjected = p;
        }
        if (!g && firstProjected) g = clampToSafeArea(*firstProjected, w, h);
      }

      // C: the anchor's point clamped; it follows the anchor when clamping
      // left it where it was.
      std::optional<ScreenPoint> c;
      bool cFollows = false;
      if (a && w > 0 && h > 0) {
        c = clampToSafeArea(*a, w, h);
        cFollows = c->x == a->x && c->y == a->y;
      }
      const ScreenPoint fallback{w * 0.5f, std::max(kSafeTop, std::min(h * 0.48f, h - kSafeBottom))};

      auto placeAt = [&rec](ScreenPoint p, bool follows) {
        rec.fixed = !follows;
        if (!follows) rec.screen = {p.x, p.y};
      };
      auto atClampedOrFallback = [&] {
        if (c)
          placeAt(*c, cFollows);
        else
          placeAt(fallback, false);
        return true;
      };
      auto atGood = [&] {
        if (!g) return false;
        placeAt(*g, gFollows);
        return true;
      };

      bool shown = false;
      if (r.emphasis) {
        shown = ownTarget ? atClampedOrFallback() : atGood();
      } else if (ownTarget || r.ownSide) {
        shown = atClampedOrFallback();
      } else if (r.sourceId != ownId) {
        shown = atGood();
      } else if (g && g->x >= 0 && g->x <= w && g->y <= h && c) {
        placeAt(*c, cFollows);
        shown = true;
      }
      if (!shown) continue;
    }
    floats.push_back(rec);
  }

  floats.erase(std::remove_if(floats.begin(), floats.end(),
                              [now](const FloatingRecord& f) {
                                // A time that is not a number ages out too.
                                return !(now - f.time < kFloatLifeSeconds);
                              }),
               floats.end());

  if (!bindings.worldToScreen || !damageNumbers) return;
  for (const FloatingRecord& f : floats) {
    vantrel::ui::HudFloatingNumber out;
    if (f.fixed) {
      out.x = f.screen[0];
      out.y = f.screen[1];
    } else if (!bindings.worldToScreen(f.anchor[0], f.anchor[1], f.anchor[2], out.x, out.y)) {
      continue;
    }
    out.ageMs = static_cast<float>((now - f.time) * 1000.0);
    out.colour = f.colour;
    out.value = f.value;
    out.kind = f.kind;
    d.floatingNumbers.push_back(out);
  }
}

}  // namespace vantrel_app
