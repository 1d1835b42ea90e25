// The feature steps the frame calls at their places in its order. The
// equipment wear warning and the gameplay tips are here; the sound step is in
// world_sound.cpp, the siege blockers and the battle royale view in their own
// files.
#include <algorithm>
#include <cmath>
#include <utility>

#include "app/start/gameplay_tips.h"
#include "app/world/world_scene.h"
#include "game/items/equipment_wear.h"

namespace vantrel_app {

namespace {

// An effect placed at a point with a uniform scale.
vantrel::render::EffectTransform placedAt(double x, double y, double z, float scale = 1.0f) {
  vantrel::render::EffectTransform at{};
  at[0] = at[5] = at[10] = scale;
  at[12] = static_cast<float>(x);
  at[13] = static_cast<float>(y);
  at[14] = static_cast<float>(z);
  at[15] = 1.0f;
  return at;
}

}  // namespace

void WorldScene::updateEventCues(double now) {
  const WorldFlows::EventBomb& bomb = worldFlows.eventBomb;
  if (bomb.active && bomb.counter != bombCounterSeen) {
    bombCounterSeen = bomb.counter;
    sound.playDirect("common/event_halloween_bomb.wav");
  }
  if (!fxReady || !fxDirector.ready) return;
  vantrel::render::EffectSystem& effects = fxDirector.effects;
  const vantrel::game::BattleMatchState& match = worldFlows.battleMatch;
  const int64_t carrier = match.active ? match.flagCarrierId : 0;
  if (carrier != flagCarrier) {
    if (flagCarrier != 0 && flagFx != 0) effects.stop(flagFx);
    flagFx = 0;
    flagCarrier = carrier;
    flagFxAt = 0.0;
  }
  if (carrier == 0 || now < flagFxAt) return;
  double x = localPlayer.x, y = localPlayer.y, z = localPlayer.z;
  if (carrier != ownId) {
    const RemoteEntities::Info* info = remoteEntities.find(carrier);
    if (info == nullptr) return;
    x = info->x;
    y = info->y;
    z = info->z;
  }
  flagFx = effects.play("SKILL_EVENT_FLAG_GET", placedAt(x, y, z), {});
  flagFxAt = now + 0.5;
}
void WorldScene::updateFestivalMount() {
  if (!fxReady || !fxDirector.ready || !inWorld) return;
  WorldFlows::Festival& festival = worldFlows.festival;
  const auto x = static_cast<float>(localPlayer.x);
  const auto y = static_cast<float>(localPlayer.y + festival.heightOffset);
  const auto z = static_cast<float>(localPlayer.z);
  if (actorsReady) {
    if (festival.riding) {
      if (festivalProp == 0) festivalProp = actorRenderer.addActorProp("ev_festival_unicorn.vca");
      // A turn about the vertical axis by the own heading, at the own position.
      const auto c = static_cast<float>(std::cos(localPlayer.heading));
      const auto s = static_cast<float>(std::sin(localPlayer.heading));
      const vantrel::render::Matrix4 matrix = {c, 0.0f, -s, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                                               s, 0.0f, c,  0.0f, x,    y,    z,    1.0f};
      if (festivalProp != 0) actorRenderer.setPropMatrix(festivalProp, matrix);
    } else if (festivalProp != 0) {
      actorRenderer.removeProp(festivalProp);
      festivalProp = 0;
    }
  }
  const bool first = std::exchange(festival.requests[0], false);
  const bool second = std::exchange(festival.requests[1], false);
  const bool third = std::exchange(festival.requests[2], false);
  if (!first && !third) return;
  const std::string& name = third ? festival.effects[2] : second ? festival.effects[1] : festival.effects[0];
  if (name.empty()) return;
  festivalFx = fxDirector.effects.play(name, placedAt(x, y, z), {});
}
void WorldScene::updateCompanion() {}
void WorldScene::syncDungeonRoom() {}
void WorldScene::tipStep(float dt) {
  if (!inWorld || !uiStarted) return;
  tipTimer += dt;
  if (tipTimer < 60.0f) return;
  tipTimer = 0.0f;
  if (!tipsOn) return;
  // The tip's kind is the own character's race (3 in a tip line: any); 0
  // while it is unknown.
  const int kind = std::max(gameState.character.race, 0);
  const vantrel::game::Settings& current = ui.settingsStore().current();
  const std::string tip =
      msgTip(dataDir + "/ui", current.language, gameState.character.level, kind, tipRandom);
  if (!tip.empty()) hudBridge.pushNotice(tip, 0xBACFF2);
}

void WorldScene::updateBeginnerMark() {
  vantrel::render::EffectSystem& effects = fxDirector.effects;
  const bool shown =
      phase == WorldPhase::InWorld && inWorld && gameState.character.level <= 19 && settings.showBeginnerMark;
  if (!shown) {
    if (beginnerMarkFx != 0) effects.stop(beginnerMarkFx);
    beginnerMarkFx = 0;
    return;
  }
  // Over the own character, scaled with its actor.
  const float s = actorScale(ownActorId);
  const vantrel::render::EffectTransform transform =
      placedAt(localPlayer.x, localPlayer.y + 38.0 * s, localPlayer.z, 1.5f * s);
  if (beginnerMarkFx == 0 || !effects.isAlive(beginnerMarkFx)) {
    beginnerMarkFx = effects.play("system/system_helpermark", transform, {});
  } else {
    effects.setTransform(beginnerMarkFx, transform);
  }
}

void WorldScene::wearSoundStep(float dt) {
  wearTimer += dt;
  if (wearTimer < 0.25f) return;
  wearTimer = 0.0f;
  const vantrel::game::WearSounds due = vantrel::game::checkEquipmentWear(
      wearLowSlots, vantrel::game::equipmentDurability(gameState.inventory));
  if (due.danger) sound.playUi("SND_EQDANGER", "-", 0);
  if (due.broken) sound.playUi("SND_EQBREAK", "-", 0);
}

}  // namespace vantrel_app
