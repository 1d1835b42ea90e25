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

void WorldScene::fxPerfSample(float frameSeconds, double now) {
  if (debugSpawns.empty()) return;
  fxFrameSamples.push_back(frameSeconds);
  if (now - lastFxPerfReport < 3.0) return;
  lastFxPerfReport = now;
  std::vector<float> samples = std::move(fxFrameSamples);
  fxFrameSamples.clear();
  diag::FxPerfFigures f;
  if (!diag::fxPerfFigures(samples, f)) return;
  const vantrel::render::EffectSystem::Stats fx = fxDirector.effects.stats();
  logPrint(
      kLogInfo, "VantrelWorld",
      "FXPERF casters %zu fps %.1f avg %.2fms p95 %.2fms p99 %.2fms max %.2fms | fx live %u skillrecs %u "
      "part %u inst %u ribbons %u draws %u tri %u overdraw %.2f est %.2f thinned %u hidden %u dropped %u "
      "refused %u scale %.2f | upd %.2fms render %.2fms | tex %.1fMB mesh %.1fMB pending %u",
      debugSpawns.casters.size(), f.fps, f.avgMs, f.p95Ms, f.p99Ms, f.maxMs, fx.liveInstances,
      static_cast<unsigned>(fxDirector.skillFx.recordCount()), fx.liveNodes, fx.spritesDrawn, fx.stripDraws,
      fx.drawCalls, fx.trianglesDrawn, static_cast<double>(fx.fillCost), static_cast<double>(fx.totalCost),
      fx.reducedInstances, fx.droppedInstances, fx.droppedSprites, fx.refusedPlays,
      static_cast<double>(fx.density), static_cast<double>(fx.updateMs), static_cast<double>(fx.renderMs),
      static_cast<double>(fx.textureGpuBytes) / 1048576.0, static_cast<double>(fx.meshGpuBytes) / 1048576.0,
      fx.preloadPending);
}

}  // namespace vantrel_app
