// Floating combat numbers: which results become numbers, their colour, kind
// and value, where they are placed and how long they live.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "tests/app/hud_bridge_rig.h"

namespace {

using hud_rig::Rig;
using vantrel_app::CombatResult;

constexpr float kFloatScreenW = 1280, kFloatScreenH = 720;
constexpr double kFloatMonsterId = 300, kFloatPlayerId = 301, kFloatOtherSource = 555;

// A rig with a monster and a player to hit and a projection where a point is
// behind the camera when its x is below -1000; screen x = x, y = z - height.
struct FloatRig {
  Rig rig;
  std::map<int64_t, vantrel_app::TargetInfo> targets;
  uint64_t nextSequence = 1;

  FloatRig() {
    targets[300].kind = "mob";
    targets[301].kind = "player";
    targets[100].kind = "player";
    auto& b = rig.bridge.bindings;
    b.lookupTarget = [this](int64_t id, vantrel_app::TargetInfo& out) {
      auto it = targets.find(id);
      if (it == targets.end()) return false;
      out = it->second;
      return true;
    };
    b.screenSize = [](float& w, float& h) {
      w = kFloatScreenW;
      h = kFloatScreenH;
    };
    b.worldToScreen = [](float x, float y, float z, float& sx, float& sy) {
      if (x < -1000) return false;
      sx = x;
      sy = z - y;
      return true;
    };
  }
  CombatResult& hit(double target, double amount, double time, double source = 100) {
    CombatResult r;
    r.targetId = target;
    r.amount = amount;
    r.time = time;
    r.sourceId = source;
    r.sequence = nextSequence++;
    rig.combat.results.push_back(r);
    return rig.combat.results.back();
  }
  const std::vector<vantrel::ui::HudFloatingNumber>& fill(double now) {
    rig.bridge.fill(now);
    return rig.hud().floatingNumbers;
  }
};

TEST(HudFloatingNumbers, ValueKindAndColour) {
  struct Case {
    const char* what;
    double target, amount, code;
    bool critical, minor, secondKind, ownSide, emphasis;
    bool listed;
    int32_t value;
    uint8_t kind;
    uint32_t colour;
  };
  const Case cases[] = {
      {"12.6 rounds to 13", kFloatMonsterId, 12.6, -1, false, false, false, false, false, true, 13, 0,
       0xFFFFFF},
      {"critical with code 0", kFloatMonsterId, 5, 0, true, false, false, false, false, true, 5, 1, 0xFFFFFF},
      {"critical with code 4 masked from 0x84", kFloatMonsterId, 5, 0x84, true, false, false, false, false,
       true, 5, 1, 0xFFFFFF},
      {"critical with code 3 stays plain", kFloatMonsterId, 5, 3, true, false, false, false, false, true, 5,
       0, 0xFFFFFF},
      {"code 2 without an amount", kFloatMonsterId, 0, 2, false, true, false, false, false, true, 0, 2,
       0xFFFFFF},
      {"second-kind flag without a code", kFloatMonsterId, -4, -1, false, false, true, false, false, true, 0,
       2, 0xFFFFFF},
      {"minor plain result passed over", kFloatMonsterId, 0, -1, false, true, false, false, false, false, 0,
       0, 0},
      {"on another player", kFloatPlayerId, 7, -1, false, false, false, false, false, true, 7, 0, 0xFF3A3A},
      {"on the own character", 100, 7, -1, false, false, false, false, false, true, 7, 0, 0xFF3A3A},
      {"own side on a player is not on a player", kFloatPlayerId, 7, -1, false, false, false, true, false,
       true, 7, 0, 0xFFFFFF},
      {"emphasis on a player", kFloatPlayerId, 7, -1, false, false, false, false, true, true, 7, 0, 0xFFD33A},
      {"emphasis on a monster", kFloatMonsterId, 7, -1, false, false, false, false, true, true, 7, 0,
       0xFF713A},
      {"huge amount saturates", kFloatMonsterId, 1e12, -1, false, false, false, false, false, true, INT32_MAX,
       0, 0xFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FloatRig f;
    for (auto& [id, t] : f.targets) {
      t.x = 400;
      t.z = 400;
    }
    CombatResult& r = f.hit(c.target, c.amount, 10.0);
    r.resultCode = c.code;
    r.critical = c.critical;
    r.minor = c.minor;
    r.secondKind = c.secondKind;
    r.ownSide = c.ownSide;
    r.emphasis = c.emphasis;
    const auto& out = f.fill(10.2);
    ASSERT_EQ(out.size(), c.listed ? 1u : 0u);
    if (!c.listed) continue;
    EXPECT_EQ(out[0].value, c.value);
    EXPECT_EQ(out[0].kind, c.kind);
    EXPECT_EQ(out[0].colour, c.colour);
    EXPECT_NEAR(out[0].ageMs, 200.0f, 0.01f);
  }
}

TEST(HudFloatingNumbers, LifeNewResultsAndTheSetting) {
  FloatRig f;
  f.targets[300].x = 400;
  f.targets[300].z = 400;
  f.hit(kFloatMonsterId, 10, 10.0);
  f.hit(kFloatMonsterId, 20, 10.5);
  f.rig.combat.results.back().skip = true;
  EXPECT_EQ(f.fill(10.999).size(), 1u);
  // Results already taken are not taken again.
  EXPECT_EQ(f.fill(10.999).size(), 1u);
  EXPECT_EQ(f.fill(11.0).size(), 0u);
  EXPECT_TRUE(f.rig.bridge.floats.empty());

  // Switched off: nothing drawn, the list still ages.
  f.rig.bridge.damageNumbers = false;
  f.hit(kFloatMonsterId, 30, 20.0);
  EXPECT_TRUE(f.fill(20.5).empty());
  EXPECT_EQ(f.rig.bridge.floats.size(), 1u);
  f.fill(21.0);
  EXPECT_TRUE(f.rig.bridge.floats.empty());

  // A result whose time is not a number does not stay.
  f.hit(kFloatMonsterId, 5, std::nan(""));
  EXPECT_TRUE(f.fill(21.5).empty());
  EXPECT_TRUE(f.rig.bridge.floats.empty());

  // An older replayed result stays hidden; after a world entry the marks
  // start over.
  f.rig.bridge.damageNumbers = true;
  f.rig.combat.results.clear();
  CombatResult old;
  old.targetId = kFloatMonsterId;
  old.amount = 5;
  old.time = 20.0;
  old.sequence = 2;
  f.rig.combat.results.push_back(old);
  EXPECT_TRUE(f.fill(20.1).empty());
  f.rig.bridge.resetWorldState();
  EXPECT_EQ(f.fill(20.1).size(), 1u);
}

TEST(HudFloatingNumbers, Placement) {
  struct Case {
    const char* what;
    double target, source;
    bool emphasis;
    double x, y, z, height;
    bool shown;
    bool fixedPoint;  // else follows the anchor's projection
    float sx, sy;
  };
  const float fallbackY = std::max(140.0f, std::min(kFloatScreenH * 0.48f, kFloatScreenH - 96.0f));
  const Case cases[] = {
      {"own hit behind the camera: fallback", 100, kFloatOtherSource, false, -5000, 0, 400, 10, true, true,
       640, fallbackY},
      {"emphasis on the own character behind the camera: fallback", 100, kFloatOtherSource, true, -5000, 0,
       400, 10, true, true, 640, fallbackY},
      {"another player's hit on a monster behind the camera: hidden", kFloatMonsterId, kFloatOtherSource,
       false, -5000, 0, 400, 10, false, false, 0, 0},
      {"own hit at the safe area's edge follows its anchor", kFloatMonsterId, 100, false, 40, 0, 160, 10,
       true, false, 40, 140},
      {"own hit at x = 10 is fixed at 40", kFloatMonsterId, 100, false, 10, 0, 400, 10, true, true, 40, 380},
      {"own hit on the own character near the top edge is clamped", 100, 100, false, 600, 0, 30, 10, true,
       true, 600, 140},
      {"another's hit above the screen: first trial on screen, clamped", kFloatMonsterId, kFloatOtherSource,
       false, 300, 0, 10, 5, true, true, 300, 140},
      {"another's hit on screen follows its anchor", kFloatMonsterId, kFloatOtherSource, false, 10, 0, 400, 5,
       true, false, 10, 380},
      {"own hit on a monster behind the camera: hidden", kFloatMonsterId, 100, false, -5000, 0, 400, 10,
       false, false, 0, 0},
      {"own hit with the anchor off screen: fixed at the clamped anchor", kFloatMonsterId, 100, false, 1500,
       0, 400, 5, true, true, 1240, 380},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FloatRig f;
    auto& t = f.targets[static_cast<int64_t>(c.target)];
    t.x = c.x;
    t.y = c.y;
    t.z = c.z;
    t.height = c.height;
    f.hit(c.target, 9, 10.0, c.source).emphasis = c.emphasis;
    const auto& out = f.fill(10.1);
    ASSERT_EQ(out.size(), c.shown ? 1u : 0u);
    if (!c.shown) continue;
    ASSERT_EQ(f.rig.bridge.floats.size(), 1u);
    EXPECT_EQ(f.rig.bridge.floats[0].fixed, c.fixedPoint);
    EXPECT_FLOAT_EQ(out[0].x, c.sx);
    EXPECT_FLOAT_EQ(out[0].y, c.sy);
  }
}

TEST(HudFloatingNumbers, WithoutPlacementHooksNumbersFollowTheirAnchor) {
  FloatRig f;
  f.rig.bridge.bindings.screenSize = nullptr;
  f.targets[300].x = -5000;  // never projects
  f.targets[301].x = 200;
  f.targets[301].z = 300;
  f.hit(kFloatMonsterId, 1, 10.0);
  f.hit(kFloatPlayerId, 2, 10.0);
  const auto& out = f.fill(10.1);
  EXPECT_EQ(f.rig.bridge.floats.size(), 2u);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_FLOAT_EQ(out[0].x, 200);
  EXPECT_FLOAT_EQ(out[0].y, 280);
  f.rig.bridge.bindings.worldToScreen = nullptr;
  EXPECT_TRUE(f.fill(10.2).empty());
}

}  // namespace
