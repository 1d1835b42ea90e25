// Combat and death diagnostics of the world scene: the own character's
// recent combat events and the report written when its hit points stay at 0
// without a presented death.
#include "app/world/diagnostics_rules.h"
#include "app/world/world_scene.h"
#include "core/log.h"
#include "ui/src/windows/bug_reporter.h"

namespace vantrel_app {

void WorldScene::recordOwnCombatEvents(const CombatBatch& batch, double tMs) {
  diag::appendOwnEventLines(ownEventLines, batch, tMs, static_cast<double>(ownId));
}

void WorldScene::reportOwnDeathMissing(double t) {
  diag::DeathState state;
  state.hp = ownHp;
  state.dead = combat.isDead();
  state.heldNow = projector.isHeld(ownId);
  state.autoAttack = combat.attacking;
  state.target = combat.targetId;
  state.regionX = lastRegionX;
  state.regionY = lastRegionZ;
  state.dungeon = inCave;
  state.x = localPlayer.x;
  state.z = localPlayer.z;
  state.combatParseFailures = session.parseFailureCount;
  const diag::DeathRecord record =
      diag::ownDeathRecord(ownEventLines, t, foregroundAt, lethalSince, diedHeldWhileLethal, state);
  // The log call cuts the line at its limit on a code-point boundary; the
  // bug console and the automatic report keep the whole record.
  logPrint(kLogInfo, "VantrelWorld", "own-death-missing: %s", record.text.c_str());
  vantrel::ui::BugReporter& reporter = vantrel::ui::BugReporter::instance();
  reporter.logConsoleLine("death", "own-death-missing " + record.text, t * 1000.0);
  if (record.afterResume)
    reporter.fileAutomaticReport(
        "own-death-missing",
        "Own death after resume: hp 0 without a presented died, app returned from the background",
        "owndeathmissingresume", record.text, t * 1000.0);
  else
    reporter.fileAutomaticReport("own-death-missing",
                                 "Own death missing: authoritative hp 0 without a presented died",
                                 "owndeathmissing", record.text, t * 1000.0);
  diedReports.push_back(record.text);
}

}  // namespace vantrel_app
