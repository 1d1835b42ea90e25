// The world scene's answers to player commands outside the windows: the
// desktop left click on an entity, the key-action and companion verbs, the
// imbue and weapon-swap actions, footprints, message routing and the
// outbound filter the game session asks before it sends an intent.
#include <cmath>

#include "app/world/world_scene.h"
#include "core/log.h"
#include "game/intents/builders.h"
#include "game/intents/messages.h"
#include "game/text/notice_text.h"

namespace vantrel_app {

namespace op = vantrel::game::intents::code;

bool WorldScene::npcInteractionOpen() {
  return gameState.npcTalk.isOpen && uiStarted && ui.isOpen(vantrel::ui::WindowId(8));
}

bool WorldScene::describeTarget(int64_t id, ClickInfo& out, RemoteEntities::Info& info) {
  const RemoteEntities::Info* found = remoteEntities.find(id);
  if (found == nullptr) return false;
  info = *found;
  out = ClickInfo{};
  out.player = info.kind == "player";
  out.companionKind = companionKind(info.kind, info.codeName);
  out.ownCompanion = !out.player && info.ownerId != 0 && info.ownerId == ownId;
  out.dead = info.dead;
  out.hitPoints = std::isnan(info.hp) ? -1.0 : info.hp;
  out.maximum = info.kind == "mob" ? 1.0 : 0.0;  // the table keeps no maximum: a monster counts 1
  out.hasStall = info.stallOpen;
  out.currentTarget = combat.targetId == id;
  int64_t hostileCheck = 0;
  if (out.player)
    hostileCheck = id;
  else if (out.companionKind != 0 && info.ownerId != 0 && info.ownerId != ownId) {
    const RemoteEntities::Info* owner = remoteEntities.find(info.ownerId);
    if (owner != nullptr && owner->kind == "player") hostileCheck = info.ownerId;
  }
  if (hostileCheck != 0) {
    TargetInfo target;
    out.hostile = lookupTarget(hostileCheck, target) && combat.isHostile(hostileCheck);
  }
  return true;
}

void WorldScene::pcClick(float x, float y, int modifiers, bool doubleClick) {
  if (!inWorld || !lastCamera.valid || combat.isDead() || npcInteractionOpen() || worldFlows.ownStallOpen())
    return;
  int64_t id = 0;
  if (doubleClick && pointer.lastClickedId != 0 && remoteEntities.find(pointer.lastClickedId) != nullptr) {
    id = pointer.lastClickedId;
  } else {
    const WorldFlows::TapPick pick = worldFlows.onTapWorld(x, y);
    pointer.lastClickedId = pick.entityId;
    if (pick.ground || pick.entityId == 0) return;
    id = pick.entityId;
  }
  if (id == ownId) return;
  ClickInfo info;
  RemoteEntities::Info entity;
  if (!describeTarget(id, info, entity)) {
    combat.setTarget(id);
    combat.pendingAttack = false;
    return;
  }
  const bool wasTarget = combat.targetId == id;
  const int action = clickAction(info, !entity.name.empty(), modifiers);
  ::logPrint(kLogInfo, "VantrelWorld", "pc click (%.0f,%.0f) -> %lld action %d mods %u dbl %d", double(x),
             double(y), static_cast<long long>(id), action, unsigned(modifiers & 0xFF), doubleClick ? 1 : 0);
  switch (action) {
    case kClickAttack:
      if (!wasTarget) combat.setTarget(id);
      combat.attackTarget();
      break;
    case kClickTalk:
      if (!wasTarget) {
        combat.setTarget(id);
        combat.pendingAttack = false;
      }
      if (!(wasTarget && doubleClick)) worldFlows.talkNpc(id);
      break;
    case kClickStall:
      worldFlows.browseStall(id);
      break;
    default:
      combat.setTarget(id);
      combat.pendingAttack = false;
      if (action == kClickWhisper) {
        gameState.chat.pendingWhisperTarget = entity.name;
        if (uiStarted) ui.openWindow(vantrel::ui::WindowId(5));
      }
      break;
  }
}

bool WorldScene::runKeyAction(const std::string& verb) {
  if (!(phase == WorldPhase::InWorld && inWorld)) return false;
  const std::string_view v(verb);
  auto after = [&v](std::string_view prefix) -> std::optional<std::string_view> {
    if (v.substr(0, prefix.size()) != prefix) return std::nullopt;
    return v.substr(prefix.size());
  };
  if (v == "sit" || v == "hwan") return hudBridge.handleAction(v);
  if (v == "unique") {
    targetNearestUnique();
    return true;
  }
  if (v == "pickup-nearest") {
    const int64_t loot = nearestLootId();
    if (loot != 0) worldFlows.pickupLoot(loot);
    return true;
  }
  if (auto rest = after("voice-ptt:"); rest && rest->size() == 1) {
    gameState.partyVoice.pushToTalkHeld = *rest == "1";
    return true;
  }
  if (auto rest = after("hide-actors:"); rest && rest->size() == 1) {
    pointer.holdToHide = *rest == "1";
    return true;
  }
  if (auto rest = after("page:")) return hudBridge.handleAction("page-set:" + std::string(*rest));
  if (auto rest = after("slot:")) {
    const int page = uiStarted ? ui.hudData().slotPage : 1;
    const int slot = quickSlotOfVerb(*rest, page);
    if (slot < 0) return false;
    hudBridge.useSlot(slot);
    return true;
  }
  if (v == "slot-up") return true;
  if (auto rest = after("cos:")) return pcCosCommand(std::string(*rest));
  ::logPrint(kLogInfo, "VantrelWorld", "pc command not ported yet: %s", verb.c_str());
  return false;
}

bool WorldScene::pcCosCommand(const std::string& verb) {
  vantrel::game::CompanionModel& companions = gameState.companions;
  const int selected = uiStarted ? ui.selectedCompanion() : -1;
  if (verb == "stance") {
    if (selected != 1) return true;
    const std::string next = companions.growthPetStance == "defensive" ? "aggressive" : "defensive";
    companions.growthPetStance = next;
    gameState.submitIntent(companions.growthPetCommand(next));
    return true;
  }
  if (verb == "attack") {
    if (selected != 1) return true;
    const RemoteEntities::Info* target = remoteEntities.find(combat.targetId);
    if (target != nullptr && target->kind == "mob") {
      gameState.submitIntent(companions.growthPetAttack(combat.targetId));
    } else {
      const std::string key = "UIIT_MSG_COSERR_YOU_DONT_HAVE_ACTIVE_COS_OBJ";
      showKeyedNotice(key, uiStarted ? ui.text("ui." + key) : key);
    }
    return true;
  }
  if (verb == "follow") {
    const bool growthOut = companions.growthPet && companions.growthPet->active;
    const bool pickupOut = companions.pickupPet && companions.pickupPet->active;
    if (selected == 1 || (selected < 0 && growthOut)) {
      gameState.submitIntent(companions.growthPetCommand("follow"));
    } else if (selected == 0 || (selected < 0 && pickupOut)) {
      ++worldFlows.petFollowCounter;
    }
    return true;
  }
  if (verb == "mount") {
    if (selected == 2) {
      gameState.submitIntent(companions.transportRide(!hudBridge.isRiding()));
      return true;
    }
    if (hudBridge.isRiding()) return hudBridge.handleAction("context:dismount");
    return true;
  }
  return false;
}

OutboundState WorldScene::outboundState() {
  OutboundState state;
  const double tick = session.serverTick();
  state.hardStatusWithRoot = combat.hardStatusActive(true, tick);
  state.hardStatusWithoutRoot = combat.hardStatusActive(false, tick);
  state.dead = combat.isDead();
  state.actionLocked = tick < combat.actionLockUntil;
  state.sitting = hudBridge.sitState.sitState != 0;
  state.riding = hudBridge.isRiding();
  state.npcInteractionOpen = npcInteractionOpen();
  state.dialogOrTradeOpen = worldFlows.dialogOrTradeOpen();
  state.npcShopOpen = gameState.shop.open;
  state.npcTalkWindowOpen = uiStarted && ui.isOpen(vantrel::ui::WindowId(8));
  state.npcTalkHeld = gameState.npcTalk.isOpen;
  state.combatStepMark = combatStepMark;
  return state;
}

bool WorldScene::outboundBlocked(uint16_t opcode) {
  const OutboundVerdict verdict = outboundVerdict(opcode, outboundState());
  if (!verdict.pickupReason.empty()) worldFlows.pickupRefused(kPickupRefusedKey, verdict.pickupReason);
  if (verdict.closeStaleTalk) {
    // The session asks its veto before it writes anything, so the close goes
    // out first through the same send; the close itself is no filtered intent.
    const int32_t npc = gameState.npcTalk.entityId;
    vantrel::game::bumpIfDirty(gameState.npcTalk);
    const vantrel::game::Intent close = vantrel::game::intents::npcTalk(uint32_t(npc), false);
    session.send(close.code, close.json);
  }
  return verdict.blocked;
}

void WorldScene::castImbue() {
  if (!inWorld) return;
  const std::string key = ownName.empty() ? "*" : ownName;
  const std::string skill = settings.imbueSkillFor(key);
  for (const WorldFlows::PlannedBuff& buff : worldFlows.plannedBuffs) {
    if (buff.name != skill || skill.empty()) continue;
    worldFlows.pendingWalk.reset();
    combat.pressSkill(buff.skillId, now(), 1, 0);
    return;
  }
  if (uiStarted) ui.openWindow(vantrel::ui::WindowId(54));
}

void WorldScene::placeFootprint(int kind) {
  if (kind != 1 && kind != 9) return;
  if (!(phase == WorldPhase::InWorld && inWorld && actorsReady && worldGpuReady) || hudBridge.isRiding())
    return;
  const bool left = lastFootRight;
  float at[3] = {float(localPlayer.x), float(localPlayer.y), float(localPlayer.z)};
  if (ownActorId != 0)
    actorRenderer.boneWorldPosition(ownActorId, left ? "Bip01 L Toe0" : "Bip01 R Toe0", at);
  const float ground = worldRenderer.terrainHeight(at[0], at[2]);
  if (ground <= -1000.0f) return;
  lastFootRight = !left;
  footprints.add(kind, at[0], ground, at[2], float(localPlayer.heading), left);
}

void WorldScene::tapWorld(float x, float y) {
  ++worldTaps;
  onTap(x, y);
}


}  // namespace vantrel_app
