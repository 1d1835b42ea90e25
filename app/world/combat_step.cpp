// The combat stage of the world step: debug switches, the combat trace line,
// parse failures reported, standing up, a target that left, the controller's
// frame and the actions it produces (attacks and skills sent, approaches
// turned into movement).
#include <cmath>

#include "app/world/world_scene.h"
#include "core/json_writer.h"
#include "core/log.h"
#include "core/props.h"
#include "core/text.h"
#include "ui/src/windows/bug_reporter.h"

namespace vantrel_app {

namespace {

constexpr const char* kCombatTag = "VantrelWorld";

bool exactlyOne(const char* key) {
  char value[vantrel::kPropertyValueBytes];
  vantrel::systemPropertyGet(key, value);
  return value[0] == '1' && value[1] == '\0';
}

}  // namespace

void WorldScene::updateCombat(double t, const LocalPlayer::Frame& frame, std::vector<MoveMessage>& moves) {
  // 1. Switches, re-read each second.
  if (t - combatSwitchesReadAt >= 1.0) {
    combatSwitchesReadAt = t;
    combatLogOn = exactlyOne("debug.vantrel.combatlog");
    dropOwnDied = exactlyOne("debug.vantrel.dropowndied");
  }

  const CombatLookupHook lookup = [this](long long id, CombatLookup& out) {
    TargetInfo info;
    if (!lookupTarget(id, info)) return false;
    out.kind = info.kind;
    out.dead = info.dead;
    out.live = true;
    if (const RemoteEntities::Info* entity = remoteEntities.find(id)) {
      out.x = entity->x;
      out.z = entity->z;
      out.live = entity->present;
    } else if (id == ownId) {
      out.x = localPlayer.x;
      out.z = localPlayer.z;
    }
    return true;
  };

  // 2. The combat trace line.
  if (combatLogOn && (combat.targetId != 0 || combat.attacking)) {
    CombatLookup target;
    if (!lookup(combat.targetId, target)) target = CombatLookup{};
    logPrint(kLogInfo, kCombatTag,
             "CLOG frame t=%.4f own %.2f,%.2f yaw=%.3f moving=%d tgt #%lld %.2f,%.2f auto=%d", t,
             localPlayer.x, localPlayer.z, localPlayer.yaw, localPlayer.moveRequested ? 1 : 0,
             static_cast<long long>(combat.targetId), target.x, target.z, combat.attacking ? 1 : 0);
  }

  // 3. Parse failures: one console line and one automatic report each.
  vantrel::ui::BugReporter& reporter = vantrel::ui::BugReporter::instance();
  for (const std::string& failure : session.takeParseFailures()) {
    reporter.logConsoleLine("error", "CombatEvents parse failed " + failure, t * 1000.0);
    std::string detail;
    vantrel::net::JsonWriter w(detail);
    w.beginObject().key("opcode").str("CombatEvents").key("failure").str(failure).endObject();
    reporter.fileAutomaticReport("frame-handler", "native CombatEvents parse failed", "nativecombatparse",
                                 detail, t * 1000.0);
  }

  // 4. Stand up when moving or attacking.
  if (frame.moveRequested) {
    hudBridge.standUp();
  } else if (combat.attacking) {
    hudBridge.standUp();
  }

  // 5. A target that left the world.
  if (combat.targetId != 0 && combat.targetId != ownId) {
    CombatLookup target;
    if (!lookup(combat.targetId, target) || !target.live) onTargetGone("not-in-live-actors");
  }

  // 6. The controller's frame, with the context before and after it.
  const auto context = [&] {
    CombatContext c;
    c.now = t;
    c.serverTick = frame.serverTick;
    c.x = localPlayer.x;
    c.z = localPlayer.z;
    if (!localPlayer.route.empty()) {
      c.pathEndX = localPlayer.route.back()[0];
      c.pathEndZ = localPlayer.route.back()[2];
    }
    c.moving = localPlayer.moveRequested || localPlayer.pathActive;
    c.skillBarMode = skillBarMode != 0;
    c.headView = hudBridge.headView;
    return c;
  };
  std::vector<CombatAction> actions;
  combat.update(context(), lookup, actions);
  const CombatContext after = context();

  // 7. The actions.
  for (const CombatAction& action : actions) {
    if (!combat.gateAction(action, after, lookup, t)) continue;
    switch (action.type) {
      case CombatAction::Attack: {
        vantrel::net::proto::AttackIntent intent;
        intent.targetEntityId = action.targetId;
        intent.clientTick = frame.serverTick;
        session.sendAttack(intent);
        logPrint(kLogInfo, kCombatTag, "attack -> target %.0f", action.targetId);
        CombatLookup target;
        if (lookup(vantrel::saturatingCast<long long>(action.targetId), target) && !after.moving)
          localPlayer.facePoint(target.x, target.z);
        break;
      }
      case CombatAction::Skill: {
        vantrel::net::proto::SkillIntent intent;
        intent.targetEntityId = action.targetId;
        intent.skillId = action.skillId;
        intent.clientTick = frame.serverTick;
        session.sendSkill(intent);
        logPrint(kLogInfo, kCombatTag, "skill %.0f -> target %.0f", action.skillId, action.targetId);
        break;
      }
      case CombatAction::GroundSkill: {
        int32_t region = 0;
        double lx = 0.0, lz = 0.0;
        LocalPlayer::toRegionLocal(action.x, action.z, region, lx, lz);
        vantrel::net::proto::SkillIntent intent;
        intent.targetEntityId = static_cast<double>(ownId);
        intent.skillId = action.skillId;
        intent.clientTick = frame.serverTick;
        vantrel::net::proto::SkillDestination destination;
        destination.regionId = region;
        destination.x = lx;
        destination.z = lz;
        intent.destination = destination;
        session.sendSkill(intent);
        logPrint(kLogInfo, kCombatTag, "ground skill %.0f -> (%.0f, %.0f)", action.skillId, action.x,
                 action.z);
        break;
      }
      case CombatAction::Approach: {
        if (worldFlows.walkRoutePending()) worldFlows.cancelWalkRoute();
        std::vector<MoveMessage> path;
        localPlayer.walkTo(action.x, action.z, action.targetId, path);
        if (path.empty()) {
          combat.dropPendingApproach(action.targetId);
          break;
        }
        if (localPlayer.movementMode == 3 && localPlayer.movementModeMarked) {
          approachValues[0] = action.approach[0];
          approachValues[1] = action.approach[1];
          approachTime = action.approachTime > 0.0 ? action.approachTime : std::nan("");
        }
        for (MoveMessage& move : path) moves.push_back(std::move(move));
        break;
      }
      default:
        break;
    }
  }
}

}  // namespace vantrel_app
