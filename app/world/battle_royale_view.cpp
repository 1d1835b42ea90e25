// The battle royale view: while the player takes part in a match the world
// flows know it, the own movement may not leave the arena, a loot orb the
// player walked away from is closed, and the shrinking safe zone is drawn as a
// wall.
#include <cmath>

#include "app/world/world_scene.h"
#include "core/clock.h"
#include "core/log.h"
#include "game/features/battle_royale.h"
#include "game/model/character/weapon_swap.h"

namespace vantrel_app {

namespace {

constexpr const char* kViewTag = "VantrelWorld";
constexpr double kRegionUnits = 1920.0;
constexpr double kOrbReach = 60.0;
constexpr double kWallLogSeconds = 30.0;
// The battle royale settings are reset under this character key.
constexpr const char* kResetCharacterKey = "Vantrel";

}  // namespace

void WorldScene::sceneOrigin(double& x, double& z) const {
  int ox = 0, oz = 0;
  worldRenderer.origin(&ox, &oz);
  x = ox * kRegionUnits;
  z = oz * kRegionUnits;
}

int WorldScene::battleRoyaleMoveCheck(double x0, double z0, double x1, double z1, double& y) const {
  if (inCave) return 0;
  double ox = 0.0, oz = 0.0;
  sceneOrigin(ox, oz);
  if (!vantrel::game::isInBattleRoyaleArena(x0 + ox, z0 + oz)) return 0;
  if (!vantrel::game::isInBattleRoyaleArena(x1 + ox, z1 + oz)) return 2;
  const float height = activeNav().heightAt(static_cast<float>(x1), static_cast<float>(z1));
  if (std::isnan(height)) return 0;
  y = height;
  return 1;
}

void WorldScene::battleRoyaleWall(double now, float centreX, float centreZ, float radius, int phase,
                                  bool pulsing) {
  if (phase == 0) {
    brWall = BattleRoyaleWall{};
    return;
  }
  brWall = BattleRoyaleWall{centreX, centreZ, radius};
  drawZoneWall(now, centreX, centreZ, radius, pulsing);
}

void WorldScene::updateBattleRoyale(double now) {
  vantrel::game::BattleRoyaleModel& model = battleRoyaleModel;
  // 1. The view follows the player's part in a match.
  const bool view = inWorld && model.takingPart();
  if (!view) brCleared = false;

  // 2. Once per match in a battle royale session: the weapon swap sets and
  // the imbue skill kept for the battle royale character are cleared.
  if (view && !brCleared && session.modeValue == 16) {
    brCleared = true;
    vantrel::game::SettingsStore& store = ui.settingsStore();
    vantrel::game::Settings copy = store.current();
    vantrel::game::weaponSwapSave(copy, kResetCharacterKey, vantrel::game::WeaponSwapSets{});
    copy.setImbueSkill(kResetCharacterKey, "");
    store.update(copy);
  }

  // 3. The view changes.
  if (view != brView) {
    brView = view;
    logPrint(kLogInfo, kViewTag, "battle royale view %s", view ? "on" : "off");
    worldFlows.battleRoyaleEnabled = view;
    if (view) {
      localPlayer.moveValidator = [this](double x0, double z0, double x1, double z1, double& y) {
        return battleRoyaleMoveCheck(x0, z0, x1, z1, y);
      };
    } else {
      localPlayer.moveValidator = nullptr;
      brOutside = false;
    }
  }

  // 4. Without the view: the wall drawn last is retired; the debug wall is
  // drawn while it is set.
  if (!view) {
    if (brWall.radius > 0.0f && inWorld) battleRoyaleWall(now, brWall.x, brWall.z, brWall.radius, 0, false);
    if (debugWall[0] > 0.0f) drawZoneWall(now, debugWall[1], debugWall[2], debugWall[0], false);
    return;
  }

  // 5. With the view.
  worldFlows.battleRoyaleEnabled = true;
  if (const vantrel::game::BattleRoyaleModel::Orb* orb = model.openOrb()) {
    const vantrel::game::GroundLoot* item = nullptr;
    for (const vantrel::game::GroundLoot& drop : gameState.groundDrops)
      if (static_cast<int64_t>(drop.entityId) == orb->lootEntityId) item = &drop;
    if (item == nullptr || std::hypot(item->x - localPlayer.x, item->z - localPlayer.z) > kOrbReach)
      model.markOrbHandled();
  }
  double ox = 0.0, oz = 0.0;
  sceneOrigin(ox, oz);
  const double worldX = localPlayer.x + ox;
  const double worldZ = localPlayer.z + oz;
  const vantrel::game::ZoneState zone = model.zoneAt(vantrel::wallClockMs() + model.clockOffsetMs);
  const bool arena = !model.eliminated() || model.spectating();
  const double fromEdge = std::hypot(worldX - zone.x, worldZ - zone.z) - zone.radius;
  brOutside = zone.valid && !inCave && arena && fromEdge > 0.0;
  if (!zone.valid) return;
  const auto localX = static_cast<float>(zone.x - ox);
  const auto localZ = static_cast<float>(zone.z - oz);
  battleRoyaleWall(now, localX, localZ, static_cast<float>(zone.radius), zone.phaseNumber, zone.shrinking);
  if (now - brWallLogAt >= kWallLogSeconds) {
    brWallLogAt = now;
    logPrint(
        kLogInfo, kViewTag,
        "battle royale wall: centre %.0f %.0f r %.0f, player %.0f %.0f %.0f (%.0f from the edge), phase %d%s",
        localX, localZ, zone.radius, localPlayer.x, localPlayer.y, localPlayer.z, fromEdge, zone.phaseNumber,
        brOutside ? " outside" : "");
  }
}

}  // namespace vantrel_app
