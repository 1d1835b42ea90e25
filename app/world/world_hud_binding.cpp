// The HUD bridge's bindings: the pointers into the scene and the hooks through
// which the bridge asks the scene what it cannot know itself (the actors, the
// world flows, the bot, the settings, the camera), and the scene's answers.
#include <cmath>
#include <fstream>

#include "app/world/world_label_rules.h"
#include "app/world/world_scene.h"
#include "assets/asset_store.h"
#include "game/model/character/weapon_swap.h"
#include "ui/src/system/ui_system.h"

namespace vantrel_app {

namespace {

// The scene's target record as the bridge reads it.
TargetInfo bridgeTarget(const WorldScene::TargetInfo& in, bool hostile) {
  TargetInfo out;
  out.hp = in.hp;
  out.maxHp = in.maxHp;
  out.dead = in.dead;
  out.hostile = hostile;
  out.kind = in.kind;
  out.name = in.name;
  out.x = in.x;
  out.y = in.y;
  out.z = in.z;
  out.height = in.modelHeight;
  return out;
}

}  // namespace

void WorldScene::bindHud() {
  HudBridge::Bindings b;
  b.gameState = &gameState;
  b.combat = &combat;
  b.entities = &remoteEntities;
  b.ownPosition = &localPlayer;
  b.session = &session;
  b.ui = &ui;
  b.ownName = &ownName;
  syncHudValues();
  b.ownId = &hudOwnId;
  b.regionX = &centreRegionX;
  b.regionZ = &centreRegionZ;

  b.castSkillByCode = [this](uint32_t skillId, const std::string& cooldownKey) {
    return skillUsable(skillId, cooldownKey);
  };
  b.pressSkillBarSlot = [this](int slot) {
    if (!inWorld) return;
    worldFlows.leadingFlag = false;
    combat.pressSlot(slot, now(), true);
  };
  b.dialogOrTradeOpen = [this] { return npcInteractionOpen() || worldFlows.dialogOrTradeOpen(); };
  b.ownClipSeconds = [this](uint32_t clip) -> float {
    if (!actorsReady || ownActorId == 0) return 0.0f;
    return actorRenderer.clipLength(ownActorId, clip) / 1000.0f;
  };
  b.playOwnClip = [this](uint32_t clip) {
    if (!actorsReady || ownActorId == 0) return false;
    return actorRenderer.playClip(ownActorId, clip);
  };
  b.playUiSound = [this](const char* name) { sound.playUi(name ? name : "", "-"); };
  b.stopFollowing = [this] { worldFlows.follow.reset(); };
  b.stopOwnMovement = [this] { stopWalking(); };
  b.setSitPose = [this](bool sitting) { setSitPose(sitting); };
  b.itemCureMask = [this](uint32_t itemId) { return uiStarted ? ui.itemTipP0(itemId) : -1.0; };
  b.stallOpen = [this] { return worldFlows.ownStallOpen(); };
  b.exchangeSuppressed = [this] { return worldFlows.tradeBusy; };
  b.pickupLoot = [this](int64_t dropId) { worldFlows.pickupLoot(dropId); };
  b.uniqueNearby = [this] { return nearestUniqueId() != 0; };
  b.targetNearestUnique = [this] { targetNearestUnique(); };
  // The store's settings while the interface runs; the scene's copy otherwise.
  b.imbueSkillCode = [this] {
    return (uiStarted ? ui.settingsStore().current() : settings).imbueSkillFor(characterKey());
  };
  b.weaponSwapSets = [this](std::array<WeaponSwapEntry, 4>& out) {
    if (!weaponBarOn()) return false;
    const vantrel::game::WeaponSwapSets sets =
        vantrel::game::weaponSwapLoad(uiStarted ? ui.settingsStore().current() : settings, characterKey());
    for (size_t i = 0; i < out.size(); ++i) {
      out[i].weaponCode = sets[i].weapon;
      out[i].shieldCode = sets[i].shield;
    }
    return true;
  };
  b.autoPageAllowed = [this] { return context.uiMode != 1; };
  b.cycleTarget = [this] { cycleTarget(); };
  b.inviteBlocked = [this](uint32_t entityId) {
    return eventWorld.relationTo(entityId) == vantrel::game::EventWorldModel::Enemy;
  };
  b.lookupTarget = [this](int64_t entityId, vantrel_app::TargetInfo& out) {
    WorldScene::TargetInfo info;
    if (!lookupTarget(entityId, info)) return false;
    const bool enemyPlayer = info.kind == "player" && entityId != ownId &&
                             eventWorld.relationTo(entityId) == vantrel::game::EventWorldModel::Enemy;
    out = bridgeTarget(info, info.attackableMob || enemyPlayer);
    return true;
  };
  b.dungeonMapPath = [this](int dungeonId, int floor) { return dungeonMapPath(dungeonId, floor); };
  // FIXME: nothing tracks the floor of a dungeon the own character is on yet;
  // -1 shows floor 0, which is also the map picture's fallback.
  b.currentFloor = [] { return -1; };
  b.extraMapPoints = [this](std::vector<std::pair<double, double>>& out) {
    if (!eventWorld.matchCurrent) return;
    out.insert(out.end(), eventWorld.matchPoints.begin(), eventWorld.matchPoints.end());
  };
  b.destinationPoint = [this](double& x, double& z) {
    if (!worldFlows.mapWalkDestination) return false;
    x = worldFlows.mapWalkDestination->first;
    z = worldFlows.mapWalkDestination->second;
    return true;
  };
  b.areaName = [this](int regionX, int regionZ, double x, double z) {
    return areaName(regionX, regionZ, x, z);
  };
  b.botState = [this] {
    if (worldFlows.botPanel == nullptr) return 0;
    const vantrel::game::bot::PanelStatus status = worldFlows.botPanel->status();
    if (!status.running) return 0;
    return status.pauseReason.empty() ? 1 : 2;
  };
  b.toggleBot = [this] { toggleBot(); };
  b.questGuide = [this](const std::unordered_set<std::string>& known, std::unordered_set<std::string>& codes,
                        std::vector<std::pair<double, double>>& points) {
    WorldFlows::QuestGuide guide = worldFlows.questGuide(known);
    codes.insert(guide.codes.begin(), guide.codes.end());
    points = std::move(guide.points);
  };
  b.timeServiceNames = [this](uint32_t itemId, std::string& first, std::string& second) {
    if (!alchemyTables) {
      if (!alchemyLoadStarted && alchemyLoad) {
        alchemyLoadStarted = true;
        alchemyLoad();
      }
      return false;
    }
    std::pair<std::string, std::string> texts = alchemyTables->texts(itemId);
    first = std::move(texts.first);
    second = std::move(texts.second);
    return true;
  };
  b.ownTransportId = [this] { return worldFlows.caravanTransportId; };
  b.worldToScreen = [this](float x, float y, float z, float& sx, float& sy) {
    return worldToScreen(x, y, z, sx, sy);
  };
  b.screenSize = [this](float& width, float& height) {
    width = lastCamera.width;
    height = lastCamera.height;
  };
  b.fortressStatus = [this] { return fortressWarView.statusText; };
  b.battleRankIcon = [this] { return fortressWarView.rankIcon; };
  b.battleRankText = [this] { return fortressWarView.pkText; };
  b.isEnemyCode = [this](const std::string& skillCode) {
    if (!worldFlows.botCatalog.loaded()) return false;
    const vantrel::game::bot::CatalogSkill* skill = worldFlows.botCatalog.skillByCode(skillCode);
    return skill != nullptr && skill->target == "enemy";
  };
  b.decorate = [this](vantrel::ui::HudData& data) { decorateHud(data); };

  hudBridge.bind(std::move(b));
  hudBridge.loadTables(dataDir + "/ui/game", "en");
}

void WorldScene::syncHudValues() {
  hudOwnId = static_cast<double>(ownId);
  int originX = 0, originZ = 0;
  worldRenderer.origin(&originX, &originZ);
  centreRegionX = originX;
  centreRegionZ = originZ;
}

std::string WorldScene::dungeonMapPath(int dungeonId, int floor) {
  const std::string root = dataDir + (webWorldEnabled() ? "/world_web" : "/world");
  DungeonMapEntry& entry = dungeonMapCache[{dungeonId, floor}];
  if (!entry.path.empty() && entry.path.compare(0, root.size() + 1, root + "/") == 0) return entry.path;
  entry.path.clear();
  const double t = now();
  if (entry.retryAt > t) return {};
  entry.retryAt = t + 1.0;
  const std::string names[2] = {"dm_" + std::to_string(dungeonId) + "_" + std::to_string(floor) + ".vmt",
                                "dm_" + std::to_string(dungeonId) + "_0.vmt"};
  for (const std::string& name : names) {
    const std::string path = root + "/" + name;
    if (std::ifstream(path, std::ios::binary).is_open()) {
      entry.path = path;
      return path;
    }
  }
  vantrel::assets::AssetStore* store =
      assetBoot.phase.load() == AssetBoot::Ready ? assetBoot.store.get() : nullptr;
  if (store != nullptr) {
    const std::string group = "dungeon/" + std::to_string(dungeonId);
    if (store->missingBytes(group) != 0) store->requestGroup(group, vantrel::assets::Priority::Interactive);
  }
  return {};
}

std::string WorldScene::areaName(int regionX, int regionZ, double x, double z) {
  const AudioEngine* engine = sound.engine();
  if (engine == nullptr) return {};
  const int32_t key = int32_t(uint32_t(regionX) & 0xFF) | int32_t((uint32_t(regionZ) & 0xFF) << 8);
  const AudioZone* zone = engine->zones.find(key, x, z);
  return zone != nullptr ? zone->name : std::string();
}

void WorldScene::toggleBot() {
  vantrel::game::bot::BotPanel* panel = worldFlows.botPanel;
  if (panel == nullptr) return;
  if (panel->status().running) {
    panel->stop();
    return;
  }
  if (panel->start()) return;
  const std::string code = panel->status().lastError;
  if (code.empty()) return;
  const std::string key = "bot.e." + code;
  std::string text = uiStarted ? ui.text(key) : key;
  if (text.empty() || text == key) {
    const std::string_view builtIn = vantrel::game::bot::botNoticeText(code);
    text = builtIn.empty() ? code : std::string(builtIn);
  }
  hudBridge.pushNotice(text, 0xEF99FF);
}

bool WorldScene::worldToScreen(float x, float y, float z, float& sx, float& sy) {
  if (!lastCamera.valid) return false;
  return projectToScreen(lastCamera.view, lastCamera.projection, lastCamera.width, lastCamera.height, x, y, z,
                         sx, sy);
}

void WorldScene::setSitPose(bool sitting) {
  // A transformed character keeps its form's posture.
  if (!actorsReady || ownActorId == 0 || ownTransformed) return;
  if (hudBridge.isRiding()) return;
  const int posture = sitting ? 1 : 0;
  if (sitPoseActor == ownActorId && sitPose == posture) return;
  actorRenderer.setPosture(ownActorId, posture);
  sitPoseActor = ownActorId;
  sitPose = posture;
}

void WorldScene::decorateHud(vantrel::ui::HudData& data) {
  double yaw = std::fmod(double(camYaw) * 180.0 / 3.1415927, 360.0);
  if (yaw < 0.0) yaw += 360.0;
  data.cameraYaw = static_cast<float>(yaw);
  data.outsideCircle = brOutside;
  const WorldFlows::BattleRoyaleState& br = worldFlows.battleRoyale;
  if (br.active && br.aliasShown && !br.alias.empty()) data.playerName = br.alias;
}

}  // namespace vantrel_app
