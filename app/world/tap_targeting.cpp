// A tap on the world selects, attacks or talks to what lies under it; the
// skill use hook sends a skill the HUD or a skill window uses.
#include <algorithm>
#include <cmath>

#include "app/world/world_scene.h"
#include "core/log.h"
#include "game/text/notice_text.h"
#include "ui/src/framework/window_id.h"

namespace vantrel_app {

namespace {

constexpr const char* kTapTag = "VantrelWorld";

// Projects a world point to surface pixels; false behind the eye.
bool projectPoint(const std::array<float, 16>& view, const std::array<float, 16>& proj, float width,
                  float height, const float p[3], float& sx, float& sy) {
  // Row vectors, as the matrix helpers lay them out: clip = p * view * proj.
  float v[4];
  for (int c = 0; c < 4; ++c) v[c] = p[0] * view[c] + p[1] * view[4 + c] + p[2] * view[8 + c] + view[12 + c];
  float clip[4];
  for (int c = 0; c < 4; ++c)
    clip[c] = v[0] * proj[c] + v[1] * proj[4 + c] + v[2] * proj[8 + c] + v[3] * proj[12 + c];
  if (clip[3] <= 0.0001f) return false;
  sx = (clip[0] / clip[3] * 0.5f + 0.5f) * width;
  sy = (1.0f - (clip[1] / clip[3] * 0.5f + 0.5f)) * height;
  return true;
}

}  // namespace

float WorldScene::dpScale() const {
  if (context.uiScale > 0.0f) return context.uiScale;
  return std::max(1.0f, static_cast<float>(std::min(context.width, context.height)) / 360.0f);
}

float WorldScene::tapSlop() const {
  return 10.0f * dpScale();
}

bool WorldScene::targetAlive() {
  TargetInfo target;
  return lookupTarget(combat.targetId, target) && !target.dead;
}

bool WorldScene::hitsOwnLabel(float x, float y) {
  const float foot[3] = {static_cast<float>(presentedValid ? presentedX : localPlayer.x),
                         static_cast<float>(presentedValid ? presentedY : localPlayer.y),
                         static_cast<float>(presentedValid ? presentedZ : localPlayer.z)};
  float modelHeight = ownActorId != 0 ? actorRenderer.scaledHeight(ownActorId) : 0.0f;
  if (!(modelHeight > 1.0f)) modelHeight = 18.0f;
  const float head[3] = {foot[0], foot[1] + modelHeight + 4.0f, foot[2]};
  const float w = static_cast<float>(context.width);
  const float h = static_cast<float>(context.height);
  float footX, footY, headX, headY;
  if (!projectPoint(viewMatrix, projMatrix, w, h, foot, footX, footY)) return false;
  if (!projectPoint(viewMatrix, projMatrix, w, h, head, headX, headY)) return false;
  return frame::labelColumnHit(x, y, footX, footY, headX, headY);
}

void WorldScene::onTap(float x, float y) {
  const bool dialogBlocks =
      (uiStarted && ui.isOpen(vantrel::ui::WindowId::NpcTalk)) || worldFlows.dialogOrTradeOpen();
  if (!inWorld || !surfaceValid || dialogBlocks) return;
  if (combat.isDead()) {
    if (worldFlows.resurrectionOffer.armed() && hitsOwnLabel(x, y))
      worldFlows.resurrectionOffer.fireIfArmed([this](const std::string& text) {
        if (uiStarted) ui.systemNotice(text);
      });
    return;
  }
  if (worldFlows.ownStallOpen()) return;

  WorldFlows::TapContext tap;
  tap.view = viewMatrix.data();
  tap.proj = projMatrix.data();
  tap.width = static_cast<float>(context.width);
  tap.height = static_cast<float>(context.height);
  tap.dpScale = dpScale();
  tap.tapMode = tapMode;
  const WorldFlows::TapResult result = worldFlows.onTapWorld(x, y, tap);
  logPrint(kLogInfo, kTapTag, "tap (%.0f,%.0f) -> target %lld handled %d", x, y,
           static_cast<long long>(result.targetId), result.handled ? 1 : 0);
  const int64_t e = result.targetId;
  if (uiStarted) ui.closeBuffOrbit();
  if (e == 0) return;

  const auto select = [this](int64_t id) {
    combat.setTarget(id);
    combat.clearPendingAttack();
  };
  const RemoteEntities::Info* info = remoteEntities.find(e);
  if (info == nullptr) {
    select(e);
    return;
  }
  const int64_t current = combat.targetId;
  frame::TapFacts facts;
  facts.isPlayer = info->kind == "player";
  facts.mine = !facts.isPlayer && info->ownerId != 0 && info->ownerId == ownId;
  facts.kindCode = entityKindCode(info->kind, info->codeName);
  facts.maxHp = info->maxHp;
  if (info->kind == "mob" && !(info->maxHp > 0.0)) facts.maxHp = 1.0;
  facts.hp = std::isfinite(info->hp) ? info->hp : -1.0;
  facts.dead = info->dead;
  // Fortress war sides: no mob counts as friendly until the sides are known.
  facts.friendlyMob = false;
  if (facts.isPlayer) {
    TargetInfo target;
    facts.hostile = lookupTarget(e, target) && combat.isHostile(e);
  } else if (facts.kindCode != 0 && info->ownerId > 0 && info->ownerId != ownId) {
    const RemoteEntities::Info* owner = remoteEntities.find(info->ownerId);
    facts.hostile = owner && owner->kind == "player" && combat.isHostile(info->ownerId);
  }
  facts.stallOpen = info->stallOpen;
  facts.isCurrent = e == current;
  switch (frame::chooseTapAction(facts)) {
    case frame::TapAction::Select:
      select(e);
      break;
    case frame::TapAction::Attack:
      combat.attackTarget();
      break;
    case frame::TapAction::Talk:
      if (e != current) select(e);
      worldFlows.talkNpc(e);
      break;
    case frame::TapAction::BrowseStall:
      worldFlows.browseStall(e);
      break;
  }
}

// ---- The skill use hook ----

bool WorldScene::skillUsable(uint32_t skillId, const std::string& codeName) {
  if (!inWorld || combat.isDead() || skillId == 0) return false;
  if (combat.cooldownRemaining(codeName, now()).first > 0.0) {
    if (uiStarted) {
      const std::string key = "UIIT_SKILL_USE_FAIL_TIMEDELAY_COOL_TIME";
      showKeyedNotice(key, ui.text("ui." + key));
    }
    return false;
  }
  const double tick = session.serverTick();
  if (combat.hardStatusActive(false, tick)) return false;
  worldFlows.leadingFlag = false;
  vantrel::net::proto::SkillIntent intent;
  intent.targetEntityId = static_cast<double>(ownId);
  intent.skillId = skillId;
  intent.clientTick = tick;
  if (session.sendSkill(intent)) return true;
  const std::string key = CombatController::failureKey("UNSUPPORTED_SKILL");
  if (uiStarted) showKeyedNotice(key, ui.text("ui." + key));
  return false;
}

}  // namespace vantrel_app
