// The combat presentation wiring of a world entry and the fan-out of released
// combat batches: the receivers in their order, the effect director's copy,
// the dying set, the imbue renewal, experience lines and kill orbs, pet
// values and the floating numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "assets/formats/actor_table.h"
#include "entry_scene_rig.h"
#include "tests/app/session_fixture.h"
#include "tests/support/dev_game_server.h"
#include "tests/support/hud_feed_builders.h"

namespace vantrel_app {
namespace {

using vantrel::test::combatEventList;
constexpr int64_t kFanoutOwn = 4242;

// A scene in the world (its entry bound the projector) at region 0, the own
// character at (100, 100); the system lines and the fan-out's steps recorded.
struct FanoutRig {
  FanoutRig() {
    rig.setEntry(0x0000, 0, 0, 0);
    s.enterWorld();
    s.remoteEntities.originX = 0;
    s.remoteEntities.originZ = 0;
    s.localPlayer.x = 100.0;
    s.localPlayer.z = 100.0;
    s.systemLineHook = [this](const SysLine& line) { lines.push_back(line); };
    s.frameTrace = [this](const char* step) {
      if (std::string(step).rfind("combat:", 0) == 0) steps.emplace_back(step);
    };
  }
  void entity(int64_t id, const char* kind, double x, double z) {
    RemoteEntities::Info info;
    info.id = id;
    info.kind = kind;
    info.x = x;
    info.z = z;
    info.hp = 100.0;
    s.remoteEntities.entities[id] = info;
  }
  // One batch through the scene's batch step, as the world update hands it.
  void receive(double tick, std::initializer_list<std::string> events) {
    CombatBatch batch = combatEventList(tick, events);
    batch.serial = ++serial;
    s.onCombatBatch(std::move(batch), rig.t);
  }
  EntrySceneRig rig;
  WorldScene& s = *rig.scene;
  std::vector<SysLine> lines;
  std::vector<std::string> steps;
  uint64_t serial = 0;
};

std::string fanEvent(const std::string& body) {
  return "{" + body + "}";
}

TEST(CombatFanout, AReleasedBatchReachesTheReceiversInOrder) {
  FanoutRig r;
  r.entity(9, "mob", 120.0, 100.0);
  r.receive(50,
            {fanEvent(R"("type":"buff-applied","entityId":9,"skillCode":"SKILL_GUARD","expiresTick":90)")});
  EXPECT_EQ(r.steps,
            (std::vector<std::string>{"combat:entities", "combat:replay", "combat:effects", "combat:sound",
                                      "combat:controller", "combat:hud", "combat:flows", "combat:rules"}));
  EXPECT_EQ(r.s.fxDirector.combatBatches, 1);
  EXPECT_EQ(r.s.sound.combatBatches, 1);
  EXPECT_EQ(r.s.sound.combatOwnId, kFanoutOwn);
  EXPECT_EQ(r.s.combat.batchesApplied, 1);
  EXPECT_EQ(r.s.combat.lastRttMs, -1.0) << "no realtime client";
  EXPECT_EQ(r.s.worldFlows.combatBatches, 1);
  EXPECT_EQ(r.s.hudBridge.entityBuffs.count(9), 1u) << "the HUD bridge read the batch";

  // An empty batch releases nothing.
  r.steps.clear();
  r.receive(51, {});
  EXPECT_TRUE(r.steps.empty());
  EXPECT_EQ(r.s.sound.combatBatches, 1);
}

TEST(CombatFanout, TheCombatLogWritesOneLinePerEventWhileOn) {
  LogCapture log;
  FanoutRig r;
  r.receive(40, {fanEvent(R"("type":"hit","attackerId":9,"targetId":7,"damage":10,"hp":80)")});
  const auto logged = [&log] {
    size_t n = 0;
    for (const std::string& line : log.lines("VantrelWorld")) n += line.rfind("CLOG evt", 0) == 0 ? 1 : 0;
    return n;
  };
  EXPECT_EQ(logged(), 0u) << "off: nothing";
  r.s.combatLogOn = true;
  r.receive(41, {fanEvent(R"("type":"hit","attackerId":9,"targetId":7,"damage":10,"hp":80)"),
                 fanEvent(R"("type":"died","entityId":7,"regionId":0,"x":12.5,"y":1,"z":-3)")});
  EXPECT_TRUE(entryLogHas(log,
                          "CLOG evt t=1000.000 tick=41 hit att=9 tgt=7 ent=7 skill= hits=1 dmg=10 hp=80 "
                          "ends=-1 pos=0 0.00,0.00 "));
  EXPECT_TRUE(entryLogHas(log,
                          "CLOG evt t=1000.000 tick=41 died att=0 tgt=0 ent=7 skill= hits=1 dmg=0 hp=-1 "
                          "ends=-1 pos=1 12.50,-3.00 "));
  EXPECT_EQ(logged(), 2u);
}

TEST(CombatFanout, TheProjectorCallsItsHooksInTheirOrder) {
  FanoutRig r;
  r.entity(7, "mob", 120.0, 100.0);
  r.s.fxDirector.attackImpacts[{7.0, 5.0}] = {120.0, 340.0};
  std::vector<std::string> calls;
  const auto wrap = [&calls](auto& hook, const char* name) {
    auto inner = hook;
    hook = [&calls, inner, name](auto&&... args) -> decltype(inner(args...)) {
      calls.emplace_back(name);
      return inner(args...);
    };
  };
  wrap(r.s.projector.skipAttack, "skip");
  wrap(r.s.projector.onDeathHeld, "held");
  wrap(r.s.projector.onReleased, "released");
  wrap(r.s.projector.onDeathReleased, "death");
  r.receive(60,
            {fanEvent(R"("type":"died","entityId":7)"), fanEvent(R"("type":"died","entityId":4242)"),
             fanEvent(R"("type":"attack-started","attackerId":7,"targetId":4242,"attackId":5,"hits":2)")});
  EXPECT_EQ(calls, (std::vector<std::string>{"skip", "held", "released", "death"}))
      << "the own death reaches neither death hook";
  ASSERT_EQ(r.s.projector.scheduledHits.size(), 1u);
  EXPECT_EQ(r.s.projector.scheduledHits[0].second, (std::vector<double>{120.0, 340.0}));

  // An attack the attacker's actor already plays is not scheduled again;
  // one without an attack id or hits never is.
  r.s.projector.scheduledHits.clear();
  r.s.remoteEntities.shownAttacks[7] = 5.0;
  r.receive(61, {fanEvent(R"("type":"attack-started","attackerId":7,"attackId":5,"hits":2)"),
                 fanEvent(R"("type":"attack-started","attackerId":7,"hits":2)"),
                 fanEvent(R"("type":"attack-started","attackerId":8,"attackId":6,"hits":0)")});
  EXPECT_TRUE(r.s.projector.scheduledHits.empty());
}

TEST(CombatFanout, OtherEntitiesShownAttacksLeaveOnlyTheEffectsCopy) {
  FanoutRig r;
  r.entity(7, "mob", 120.0, 100.0);
  r.s.remoteEntities.shownAttacks[7] = 5.0;
  r.s.remoteEntities.shownAttacks[kFanoutOwn] = 3.0;
  r.receive(70, {fanEvent(R"("type":"attack-started","attackerId":7,"targetId":4242,"attackId":5)"),
                 fanEvent(R"("type":"attack-started","attackerId":4242,"targetId":7,"attackId":3)"),
                 fanEvent(R"("type":"attack-started","attackerId":7,"targetId":4242,"attackId":6)"),
                 fanEvent(R"("type":"hit","attackerId":7,"targetId":4242,"damage":12,"hp":80)")});
  EXPECT_EQ(r.s.fxDirector.lastCombatEvents,
            (std::vector<std::string>{"attack-started", "attack-started", "hit"}))
      << "only the other entity's already shown attack leaves the effects' copy";
  EXPECT_EQ(r.s.sound.combatEvents, 4u) << "the sound director gets the full batch";
  EXPECT_EQ(r.s.combat.batchesApplied, 1);
}

TEST(CombatFanout, DeathsAndTheDyingSet) {
  FanoutRig r;
  r.entity(7, "mob", 120.0, 100.0);
  r.s.fxReady = true;
  r.receive(80, {fanEvent(R"("type":"died","entityId":7)"), fanEvent(R"("type":"died","entityId":4242)")});
  EXPECT_EQ(r.s.dyingIds, (std::unordered_set<int64_t>{7}));
  EXPECT_TRUE(r.s.combat.deadEntities.count(7));
  EXPECT_FALSE(r.s.combat.deadEntities.count(kFanoutOwn));
  EXPECT_EQ(r.s.fxDirector.skillFx.deathsShown, (std::vector<std::pair<int64_t, int>>{{7, 0}}))
      << "the gate lets an unheld death through at once";

  // The presentation question: dying and not held.
  const auto may = [&](int64_t id) {
    return r.s.fxDirector.mayPresentDeath(id, vantrel::fx::Authority{id, 0});
  };
  EXPECT_TRUE(may(7));
  r.s.projector.heldUntil[7] = 1.0;
  EXPECT_FALSE(may(7)) << "held by the projector";
  EXPECT_FALSE(may(99)) << "unknown";
  r.entity(8, "mob", 0, 0);
  r.s.remoteEntities.entities[8].dead = true;
  EXPECT_TRUE(may(8)) << "dead in the entity table";

  // A held death is presented by the second phase, without the gate.
  r.s.fxDirector.skillFx.deathsShown.clear();
  r.receive(81, {fanEvent(R"("type":"died","entityId":7)")});
  EXPECT_EQ(r.s.fxDirector.skillFx.deathsShown, (std::vector<std::pair<int64_t, int>>{{7, 1}}));

  // Revival leaves the set; a full set is emptied before the next id.
  r.receive(82, {fanEvent(R"("type":"respawned","entityId":7)")});
  EXPECT_TRUE(r.s.dyingIds.empty());
  for (int64_t id = 1000; id < 1000 + 2049; ++id) r.s.dyingIds.insert(id);
  r.receive(83, {fanEvent(R"("type":"died","entityId":7)")});
  EXPECT_EQ(r.s.dyingIds, (std::unordered_set<int64_t>{7}));
  r.s.dyingIds.erase(7);
  for (int64_t id = 1000; id < 1000 + 2048; ++id) r.s.dyingIds.insert(id);
  r.receive(84, {fanEvent(R"("type":"died","entityId":7)")});
  EXPECT_EQ(r.s.dyingIds.size(), 2049u) << "2048 entries still take one more";
}

TEST(CombatFanout, ImbueRenewal) {
  struct Case {
    const char* name;
    bool setting;
    double rate;
    std::string event;
    double renewIn;  // seconds after now; < 0: none
  };
  const std::vector<Case> cases = {
      {"rate 0 counts 30 ticks a second", true, 0.0,
       R"("type":"imbue-applied","entityId":4242,"skillGroup":"Fire Imbue","skillCode":"SKILL_FIRE","expiresTick":400)",
       10.5},
      {"the session's rate", true, 20.0,
       R"("type":"imbue-applied","entityId":4242,"skillGroup":"Fire Imbue","skillCode":"SKILL_FIRE","expiresTick":400)",
       15.5},
      {"setting off", false, 20.0,
       R"("type":"imbue-applied","entityId":4242,"skillGroup":"Fire Imbue","expiresTick":400)", -1},
      {"no skill group", true, 20.0, R"("type":"imbue-applied","entityId":4242,"expiresTick":400)", -1},
      {"already expired", true, 20.0,
       R"("type":"imbue-applied","entityId":4242,"skillGroup":"Fire Imbue","expiresTick":100)", -1},
      {"another entity", true, 20.0,
       R"("type":"imbue-applied","entityId":9,"skillGroup":"Fire Imbue","expiresTick":400)", -1},
  };
  for (const Case& c : cases) {
    FanoutRig r;
    r.s.settings.autoRenewImbue = c.setting;
    r.s.session.tickRate = c.rate;
    r.s.pendingImbue.skill = "stale";
    r.s.pendingImbue.renewAt = 5.0;
    r.receive(100, {fanEvent(c.event)});
    if (c.renewIn < 0) {
      EXPECT_EQ(r.s.pendingImbue.renewAt, c.name == std::string("another entity") ? 5.0 : 0.0) << c.name;
      continue;
    }
    EXPECT_NEAR(r.s.pendingImbue.renewAt, r.rig.t + c.renewIn, 1e-9) << c.name;
    EXPECT_EQ(r.s.pendingImbue.skill, "Fire Imbue") << c.name;
    EXPECT_EQ(r.s.pendingImbue.detail, "SKILL_FIRE") << c.name;
    EXPECT_EQ(r.s.pendingImbue.endsAt, 400.0) << c.name;
  }

  // Expiry: the stored imbue running out at its time keeps the renewal;
  // another imbue, or an early expiry, clears it.
  struct Expiry {
    const char* code;
    double tick;
    bool kept;
  };
  for (const Expiry& x :
       {Expiry{"SKILL_FIRE", 400, true}, Expiry{"SKILL_FIRE", 399, false}, Expiry{"SKILL_ICE", 450, false}}) {
    FanoutRig r;
    r.s.settings.autoRenewImbue = true;
    r.s.session.tickRate = 20.0;
    r.receive(
        100,
        {fanEvent(
            R"("type":"imbue-applied","entityId":4242,"skillGroup":"Fire Imbue","skillCode":"SKILL_FIRE","expiresTick":400)")});
    r.receive(x.tick, {fanEvent(std::string(R"("type":"imbue-expired","entityId":4242,"skillCode":")") +
                                x.code + "\"")});
    EXPECT_EQ(r.s.pendingImbue.renewAt > 0.0, x.kept) << x.code << " at " << x.tick;
    EXPECT_EQ(r.s.pendingImbue.skill.empty(), !x.kept) << x.code << " at " << x.tick;
  }
}

TEST(CombatFanout, ExperienceLinesAndKillOrbs) {
  struct Case {
    double level;
    double levelExp;
  };
  for (const Case& c : {Case{5, 900.0}, Case{140, 7.0}, Case{141, 0.0}, Case{0, 0.0}}) {
    FanoutRig r;
    r.s.fxReady = true;
    r.s.combat.levelTable.assign(140, 7.0);
    r.s.combat.levelTable[4] = 900.0;
    r.s.combat.own.level = c.level;
    r.receive(90, {fanEvent(R"("type":"died","entityId":7,"regionId":0,"x":30,"y":4,"z":40,)"
                            R"("experienceAwards":[{"entityId":11,"experience":5},)"
                            R"({"entityId":4242,"experience":1234.6,"skillExperience":56}])")});
    EXPECT_EQ(r.lines, (std::vector<SysLine>{{"UIIT_MSG_STATE_GAIN_EXP", {"1234"}},
                                             {"UIIT_MSG_STATE_GET_SKILL_EXP", {"56"}}}));
    ASSERT_EQ(r.s.hwanGauge.killOrbs.size(), 1u) << c.level;
    const HwanGaugeFx::KillOrbs& orbs = r.s.hwanGauge.killOrbs[0];
    EXPECT_EQ(orbs.x, 30.0f);
    EXPECT_EQ(orbs.y, 4.0f);
    EXPECT_EQ(orbs.z, 40.0f);
    EXPECT_EQ(orbs.experience, 1234.6);
    EXPECT_EQ(orbs.levelExp, c.levelExp) << "level " << c.level;
    EXPECT_EQ(orbs.skillExp, 56.0);
  }

  // Without effects, or without a position, no orbs; the lines still come.
  // Amounts beyond 64 bits saturate.
  FanoutRig r;
  r.receive(
      91,
      {fanEvent(R"("type":"died","entityId":7,"experienceAwards":[{"entityId":4242,"experience":1e30}])")});
  EXPECT_TRUE(r.s.hwanGauge.killOrbs.empty());
  ASSERT_FALSE(r.lines.empty());
  EXPECT_EQ(r.lines[0].args, (std::vector<std::string>{"9223372036854775807"}));

  // The own death penalty and the own pet's experience.
  r.lines.clear();
  r.receive(92, {fanEvent(R"("type":"death-penalty","entityId":4242,"expLoss":"3000")"),
                 fanEvent(R"("type":"death-penalty","entityId":9,"expLoss":"1")"),
                 fanEvent(R"("type":"pet-exp","entityId":31,"ownerEntityId":4242,"amount":77)"),
                 fanEvent(R"("type":"pet-exp","entityId":32,"ownerEntityId":9,"amount":1)")});
  EXPECT_EQ(r.lines, (std::vector<SysLine>{{"UIIT_MSG_STATE_LOSE_EXP", {"3000"}},
                                           {"UIIT_MSG_COSPET_GAIN_EXP", {"77"}}}));
}

TEST(CombatFanout, OwnSpeedsPetVitalsAndTheEventAttack) {
  FanoutRig r;
  r.s.fxReady = true;
  r.entity(31, "pet", 0, 0);
  r.s.gameState.companions.growthPetId = 31;
  r.s.gameState.companions.growthPet.emplace();
  r.receive(93,
            {fanEvent(R"("type":"move-speed","entityId":4242,"walkSpeed":16,"runSpeed":55)"),
             fanEvent(R"("type":"move-speed","entityId":9,"walkSpeed":1,"runSpeed":2)"),
             fanEvent(R"("type":"pet-vitals","entityId":31,"ownerEntityId":4242,"hp":250,"hgp":12)"),
             fanEvent(R"("type":"attack-started","attackerId":9,"skillCode":"MSKILL_EVENT_VANTREL_ATTACK01",)"
                      R"("regionId":0,"x":10,"y":2,"z":20)"),
             fanEvent(R"("type":"attack-started","attackerId":9,"skillCode":"MSKILL_EVENT_VANTREL_ATTACK01",)"
                      R"("regionId":0.5,"x":10,"y":2,"z":20)")});
  EXPECT_EQ(r.s.localPlayer.walkSpeed, 16.0);
  EXPECT_EQ(r.s.localPlayer.runSpeed, 55.0);
  EXPECT_EQ(r.s.gameState.companions.growthPet->hp, 250.0);
  EXPECT_EQ(r.s.gameState.companions.growthPet->hgp, 12.0);
  EXPECT_EQ(r.s.remoteEntities.entities[31].hp, 250.0);
  ASSERT_EQ(r.s.fxDirector.skillFx.placed.size(), 1u) << "only the whole region id places the effect";
  const auto& placed = r.s.fxDirector.skillFx.placed[0];
  EXPECT_EQ(placed.effect, "system/event_vantrel_attack.efp");
  EXPECT_EQ(placed.params, (std::vector<float>{10.0f, 2.0f, 20.0f, 0.0f, 18.0f}));
}

TEST(CombatFanout, HitPopupsAndStatusDamage) {
  FanoutRig r;
  r.entity(7, "mob", 150.0, 100.0);  // 50 units away
  r.entity(8, "mob", 300.0, 100.0);  // 200 units away
  r.entity(9, "player", 90.0, 100.0);
  const auto popups = [&] { return r.s.combat.results.size(); };
  struct Case {
    const char* event;
    size_t popups;
  };
  const std::vector<Case> hits = {
      {R"("type":"hit","attackerId":9,"targetId":7,"damage":10)", 1},
      {R"("type":"hit","attackerId":9,"targetId":7,"damage":10,"recipient":"mount")", 0},
      {R"("type":"hit","attackerId":9,"targetId":8,"damage":10)", 0},
      {R"("type":"hit","attackerId":4242,"targetId":7,"damage":10)", 0},
      {R"("type":"hit","attackerId":9,"targetId":4242,"damage":10)", 0},
      {R"("type":"hit","attackerId":9,"targetId":55,"damage":10)", 0},
  };
  for (const Case& c : hits) {
    const size_t before = popups();
    r.receive(94, {fanEvent(c.event)});
    EXPECT_EQ(popups() - before, c.popups) << c.event;
  }

  // Status damage: the value lands unless held; the number shows either way.
  size_t before = popups();
  r.receive(95, {fanEvent(R"("type":"status-damaged","entityId":7,"damage":6,"hp":44)")});
  EXPECT_EQ(r.s.remoteEntities.entities[7].hp, 44.0);
  r.receive(95, {fanEvent(R"("type":"status-damaged","entityId":4242,"damage":6,"hp":70)")});
  EXPECT_EQ(r.s.ownHp, 70.0);
  r.s.projector.heldUntil[kFanoutOwn] = 1.0;
  r.receive(95, {fanEvent(R"("type":"status-damaged","entityId":4242,"damage":6,"hp":65)")});
  EXPECT_EQ(r.s.ownHp, 70.0) << "held";
  r.s.projector.heldUntil.clear();
  r.receive(95, {fanEvent(R"("type":"status-damaged","entityId":8,"damage":6)")});
  EXPECT_EQ(popups() - before, 3u) << "no hp: nothing";

  // The murderers' town damage only while the flows say so.
  before = popups();
  r.receive(96, {fanEvent(R"("type":"murderer-town-damage","entityId":4242,"damage":3,"hp":60)")});
  EXPECT_EQ(r.s.ownHp, 70.0);
  r.s.worldFlows.inMurdererTown = true;
  r.receive(96, {fanEvent(R"("type":"murderer-town-damage","entityId":4242,"damage":3,"hp":60)")});
  EXPECT_EQ(r.s.ownHp, 60.0);
  EXPECT_EQ(popups() - before, 1u);
}

TEST(CombatFanout, EveryEntryStartsTheProjectorAfresh) {
  FanoutRig r;
  r.s.dyingIds = {1, 2};
  r.s.keyedEffects[5] = 77;
  r.s.extraMarkFx = 78;
  r.s.questMarks[6] = QuestMarkEntry{1, 79};
  r.s.deferredCombatEvents.push_back({CombatEvt{}, 3.0});
  const int resets = r.s.projector.resets;
  r.s.setupCombat(r.s.session.worldEntered);
  EXPECT_EQ(r.s.projector.resets, resets + 1);
  EXPECT_EQ(r.s.projector.ownId, kFanoutOwn);
  EXPECT_TRUE(r.s.dyingIds.empty());
  EXPECT_TRUE(r.s.keyedEffects.empty());
  EXPECT_EQ(r.s.extraMarkFx, 0u);
  EXPECT_TRUE(r.s.questMarks.empty());
  EXPECT_EQ(r.s.fxDirector.combatFxResets, 2) << "once per entry";

  // The hooks are replaced, not added: one batch is released once, and the
  // deferred event reaches the projector.
  r.receive(97, {fanEvent(R"("type":"hit","attackerId":9,"targetId":7)")});
  EXPECT_EQ(r.s.sound.combatBatches, 1);
  EXPECT_TRUE(r.s.deferredCombatEvents.empty());
  EXPECT_EQ(r.s.projector.armed.size(), 1u);

  // What the entity table defers comes back with the next batch.
  r.s.fxReady = true;
  CombatEvt deferred;
  deferred.typeText = "attack-started";
  deferred.type = vantrel::game::combat_type::attackStarted;
  deferred.attackId = 12;
  r.s.remoteEntities.deferCombatEvent(deferred, 300.0);
  r.s.remoteEntities.deferDeath(44.0);
  r.receive(98, {});
  EXPECT_EQ(r.s.deferredCombatEvents.size(), 1u) << "an empty batch releases nothing";
  r.receive(99, {fanEvent(R"("type":"hit","attackerId":9,"targetId":7)")});
  EXPECT_TRUE(r.s.deferredCombatEvents.empty());
  EXPECT_TRUE(r.s.deferredDeathIds.empty());
  ASSERT_EQ(r.s.projector.armed.size(), 2u);
  EXPECT_EQ(r.s.projector.armed[1].first, 12.0);
  EXPECT_EQ(r.s.projector.armed[1].second, 300.0 * 1000.0 / r.s.session.tickRate);
  EXPECT_EQ(r.s.fxDirector.skillFx.deathsShown, (std::vector<std::pair<int64_t, int>>{{44, 1}}));
}

TEST(CombatFanout, SoundEntityLookup) {
  FanoutRig r;
  r.entity(7, "mob", 10.0, 20.0);
  r.s.remoteEntities.entities[7].refId = 501;
  r.s.remoteEntities.entities[7].codeName = "MOB_WOLF";
  r.entity(8, "pet", 0.0, 0.0);
  r.s.remoteEntities.entities[8].codeName = "COS_HORSE";
  r.entity(9, "npc", 0.0, 0.0);
  r.s.remoteEntities.entities[9].codeName = "COS";
  vantrel::actor::ModelRow wolf;
  wolf.id = 501;
  wolf.name = "MOB_WOLF";
  wolf.package = "Mob/Wolf.VCA";
  vantrel::actor::ModelRow horse;
  horse.id = 600;
  horse.name = "COS_HORSE";
  horse.package = "cos_horse.vcax";
  r.s.actorRenderer.setActorTableForTesting(vantrel::actor::ActorTable({wolf, horse}, {}));
  r.s.actorsReady = true;

  SoundEntity out;
  EXPECT_FALSE(r.s.soundEntity(99, out));
  ASSERT_TRUE(r.s.soundEntity(7, out));
  EXPECT_EQ(out.kind, "mob");
  EXPECT_EQ(out.code, "MOB_WOLF");
  EXPECT_EQ(out.x, 10.0);
  EXPECT_EQ(out.z, 20.0);
  EXPECT_EQ(out.modelName, "MOB_WOLF");
  EXPECT_EQ(out.packageName, "mob/wolf");
  out = SoundEntity{};
  ASSERT_TRUE(r.s.soundEntity(8, out));
  EXPECT_EQ(out.modelName, "COS_HORSE") << "found by its code";
  EXPECT_EQ(out.packageName, "cos_horse.vcax");
  out = SoundEntity{};
  ASSERT_TRUE(r.s.soundEntity(9, out));
  EXPECT_TRUE(out.modelName.empty()) << "a code shorter than four characters is not looked up";
}

// The world entry of a scene whose session is in the world of the loopback
// development game server: the combat line with the server's values once the hooks are in, and
// a combat batch the server sends reaching the receivers in order.
TEST(CombatFanoutServer, AnEntryWiresCombatAndAServerBatchReachesTheReceivers) {
  vantrel::test::DevGameServer server;
  LogCapture log;
  EntrySceneRig rig;
  WorldScene& s = *rig.scene;
  s.session.connectDevServer(server.address());
  ASSERT_TRUE(testing::pumpUntil(s.session, [&] { return s.session.inWorld; }));
  s.enterWorld();
  s.phase = WorldPhase::InWorld;
  EXPECT_TRUE(entryLogHas(log, "combat: hp 420/420 mp 180 lvl 12 skills 3"));
  EXPECT_EQ(s.combatWiring.size(), 53u) << "52 hooks and the monster file";
  ASSERT_TRUE(s.projector.onReleased) << "the projector is bound";

  std::vector<std::string> steps;
  s.frameTrace = [&steps](const char* step) {
    if (std::string(step).rfind("combat:", 0) == 0) steps.emplace_back(step);
  };
  auto connection = server.game().wss().waitForConnection(0, std::chrono::seconds(5));
  ASSERT_NE(connection, nullptr);
  const std::string own = std::to_string(s.ownId);
  server.game().sendFrame(*connection, 0x8030,
                          R"({"serverTick":500,"events":[{"type":"hit","attackerId":77,"targetId":)" + own +
                              R"(,"damage":30,"hp":390},{"type":"died","entityId":77}]})");
  ASSERT_TRUE(testing::pumpUntil(s.session, [&] { return !s.session.combatBatches.empty(); }));
  s.updateWorld(0.016f, rig.t, false);
  EXPECT_EQ(steps,
            (std::vector<std::string>{"combat:entities", "combat:replay", "combat:effects", "combat:sound",
                                      "combat:controller", "combat:hud", "combat:flows", "combat:rules"}));
  EXPECT_EQ(s.sound.combatBatches, 1);
  EXPECT_EQ(s.sound.combatEvents, 2u);
  EXPECT_EQ(s.combat.batchesApplied, 1);
  EXPECT_GE(s.combat.lastRttMs, -1.0);
  EXPECT_EQ(s.worldFlows.combatBatches, 1);
  EXPECT_EQ(s.dyingIds, (std::unordered_set<int64_t>{77}));
  s.session.joinWorker();
}

}  // namespace
}  // namespace vantrel_app
