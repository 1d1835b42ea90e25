// The effects fill: time services and own buffs sharing one row of 18, the
// buff and status timers, the target's buff order, the party frames, the
// context words, the quest and unique trackers and the notices.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/world/feedback/hud_bridge.h"
#include "game/data/catalog.h"
#include "game/data/catalog_writer.h"
#include "game/data/quest_catalog.h"
#include "game/data/quest_log.h"
#include "tests/app/hud_bridge_rig.h"
#include "tests/support/vhd_writer.h"

namespace {

using hud_rig::Rig;
using vantrel::ui::HudBuff;
using vantrel_app::TrackedBuff;

constexpr double kEffectsWallMs = 1.75e12;  // the wall clock the session reports
constexpr double kEffectsHourMs = 3600000.0;
constexpr uint32_t kTicketId = 2001;  // a time-service ticket (types 3, 3, 13, 14), icon 40
constexpr const char* kTicketCode = "ITEM_MALL_TIME_TICKET";
constexpr const char* kTicketViewCode = "ITEM_MALL_TIME_TICKET_VIEW";  // icon 41

std::shared_ptr<vantrel::game::GameCatalog> effectsCatalog() {
  vantrel::game::CatalogSource src;
  vantrel::game::CatalogItemRow ticket;
  ticket.id = kTicketId;
  ticket.iconIndex = 40;
  ticket.codeName = kTicketCode;
  ticket.typeIds = {3, 3, 13, 14};
  ticket.maxStack = 1;
  vantrel::game::CatalogItemRow view = ticket;
  view.id = 2002;
  view.iconIndex = 41;
  view.codeName = kTicketViewCode;
  view.typeIds = {3, 3, 1, 1};
  src.items = {ticket, view};
  auto bytes = std::make_shared<std::vector<uint8_t>>(vantrel::game::encodeCatalogPack(src));
  auto catalog = std::make_shared<vantrel::game::GameCatalog>();
  EXPECT_TRUE(catalog->take(bytes, bytes->data(), bytes->size()));
  return catalog;
}

// A rig whose server runs at 10 ticks a second, now at tick 1000.
struct EffectsRig {
  Rig rig;
  std::shared_ptr<vantrel::game::GameCatalog> catalog = effectsCatalog();

  EffectsRig() {
    rig.session.tickRate = 10;
    rig.session.latestSnapshotTick = 1000;
    rig.session.wallClockMs = [] { return kEffectsWallMs; };
    rig.gs.setCatalog(catalog.get());
  }
  TrackedBuff& ownBuff(const std::string& code, double end) {
    TrackedBuff b;
    b.skillCode = code;
    b.expiresTick = end;
    rig.bridge.ownBuffs.push_back(b);
    return rig.bridge.ownBuffs.back();
  }
  const vantrel::ui::HudData& fill(double now) {
    rig.bridge.fill(now);
    return rig.hud();
  }
};

std::vector<std::string> buffCodes(const std::vector<HudBuff>& buffs) {
  std::vector<std::string> out;
  for (const HudBuff& b : buffs) out.push_back(b.isStatus ? "status:" + b.statusName : b.code);
  return out;
}

TEST(HudEffectsFill, TimeServicesLeadTheRowAndHideTheBuffTheyName) {
  const struct {
    const char* secondName;
    bool premiumGold;
  } cases[] = {{"ITEM_MALL_PREMIUM_GOLDTIME", true},
               {"ITEM_MALL_PREMIUM_SILVERTIME", false},
               {"ITEM_MALL_GOLDTIME", false}};
  for (const auto& c : cases) {
    EffectsRig e;
    vantrel::test::VhdFile tables;
    tables.codes = {{c.secondName, 77}};
    ASSERT_TRUE(e.rig.bridge.tables.parseBytes(tables.bytes()));
    std::string second = c.secondName;
    e.rig.bridge.bindings.timeServiceNames = [&](uint32_t id, std::string& first, std::string& out) {
      if (id != kTicketId) return false;
      first = kTicketViewCode;
      out = second;
      return true;
    };
    auto& services = e.rig.gs.character.timeServices;
    vantrel::game::TimeService ticket;
    ticket.itemCodeName = kTicketCode;
    ticket.activatedAt = kEffectsWallMs - kEffectsHourMs;
    ticket.expiresAt = kEffectsWallMs + 3 * kEffectsHourMs;
    services.push_back(ticket);
    vantrel::game::TimeService ended = ticket;
    ended.itemCodeName = "ITEM_MALL_ENDED";
    ended.expiresAt = kEffectsWallMs;
    services.push_back(ended);
    // A skill-experience booster whose length is not its daily battle time
    // fills by the battle time left: half of two hours.
    vantrel::game::TimeService booster;
    booster.itemCodeName = "ITEM_ETC_E080723_SKILL_EXP_1D";
    booster.activatedAt = kEffectsWallMs - kEffectsHourMs;
    booster.expiresAt = kEffectsWallMs + 23 * kEffectsHourMs;
    booster.dailyBattleTimeMs = 2 * kEffectsHourMs;
    booster.battleTimeUsedMs = kEffectsHourMs;
    booster.dayIndex = 0;
    services.push_back(booster);

    e.ownBuff(c.secondName, 0);                   // shown by the service instead
    e.ownBuff(c.secondName, 0).ownerCopy = true;  // a copy on someone else stays
    e.ownBuff("SKILL_OTHER", 0);

    const auto& d = e.fill(5);
    ASSERT_EQ(d.selfBuffs.size(), 5u) << c.secondName;
    const HudBuff& shown = d.selfBuffs[0];
    EXPECT_EQ(shown.code, std::string("TIME_SERVICE:") + kTicketCode);
    EXPECT_EQ(shown.refId, 41);
    EXPECT_EQ(shown.name, kTicketViewCode);  // no game attached: the UI names an item by its code
    EXPECT_FLOAT_EQ(shown.fraction, 0.75f);
    const HudBuff& premium = d.selfBuffs[1];
    EXPECT_EQ(premium.code, c.secondName);
    EXPECT_EQ(premium.refId, 77);
    EXPECT_EQ(premium.premiumGold, c.premiumGold) << c.secondName;
    EXPECT_FLOAT_EQ(premium.secondsLeft, 3 * 3600.0f);
    EXPECT_FLOAT_EQ(premium.fraction, 0.75f);
    const HudBuff& boost = d.selfBuffs[2];
    EXPECT_EQ(boost.code, "TIME_SERVICE:ITEM_ETC_E080723_SKILL_EXP_1D");
    EXPECT_EQ(boost.refId, -1);
    EXPECT_EQ(boost.name, "");
    EXPECT_FLOAT_EQ(boost.fraction, 0.5f);
    EXPECT_EQ(d.selfBuffs[3].code, c.secondName);
    EXPECT_TRUE(d.selfBuffs[3].ownerCopy);
    EXPECT_EQ(d.selfBuffs[4].code, "SKILL_OTHER");
  }
}

TEST(HudEffectsFill, EighteenEntriesInAll) {
  EffectsRig e;
  for (int i = 0; i < 20; ++i) e.ownBuff("SKILL_ROW_" + std::to_string(i), 0);
  auto d = e.fill(5);
  ASSERT_EQ(d.selfBuffs.size(), 18u);
  EXPECT_EQ(d.selfBuffs.back().code, "SKILL_ROW_17");

  // A time service takes one of the 18: the seventeenth buff is the last shown.
  vantrel::game::TimeService service;
  service.itemCodeName = kTicketCode;
  service.activatedAt = kEffectsWallMs - 1000;
  service.expiresAt = kEffectsWallMs + 1000;
  e.rig.gs.character.timeServices.push_back(service);
  d = e.fill(6);
  ASSERT_EQ(d.selfBuffs.size(), 18u);
  EXPECT_EQ(d.selfBuffs.front().code, std::string("TIME_SERVICE:") + kTicketCode);
  EXPECT_FLOAT_EQ(d.selfBuffs.front().fraction, 0.5f);
  EXPECT_EQ(d.selfBuffs.back().code, "SKILL_ROW_16");
}

TEST(HudEffectsFill, BuffTimersRunFromTheFirstSeenTickAndFrames) {
  EffectsRig e;
  e.ownBuff("SKILL_NO_END", 0);
  e.ownBuff("SKILL_TIMED", 1100);
  TrackedBuff& wall = e.ownBuff("SKILL_WALL", 0);
  wall.isWall = true;
  wall.linked = true;
  wall.wallHp = 300;
  wall.wallMaxHp = 900;
  e.ownBuff("SKILL_LINKED", 0).linked = true;
  e.ownBuff("SKILL_OWN_LINK", 0).ownLink = true;
  TrackedBuff& copy = e.ownBuff("SKILL_COPY", 1100);
  copy.ownerCopy = true;
  copy.targetId = 55;
  copy.targetName = "Friend";

  auto d = e.fill(5);
  ASSERT_EQ(d.selfBuffs.size(), 6u);
  EXPECT_FLOAT_EQ(d.selfBuffs[0].secondsLeft, -1.0f);
  EXPECT_FLOAT_EQ(d.selfBuffs[0].fraction, -1.0f);
  EXPECT_FLOAT_EQ(d.selfBuffs[1].secondsLeft, 10.0f);
  EXPECT_FLOAT_EQ(d.selfBuffs[1].fraction, 1.0f);
  const std::vector<int32_t> links = {0, 0, 0, 1, 2, 2};
  for (size_t i = 0; i < links.size(); ++i) EXPECT_EQ(d.selfBuffs[i].linkKind, links[i]) << i;
  EXPECT_TRUE(d.selfBuffs[2].wallActive);
  EXPECT_DOUBLE_EQ(d.selfBuffs[2].wallHp, 300);
  EXPECT_DOUBLE_EQ(d.selfBuffs[2].wallMax, 900);
  EXPECT_EQ(d.selfBuffs[5].targetName, "Friend");
  EXPECT_TRUE(d.selfBuffs[5].ownerCopy);
  EXPECT_EQ(e.rig.bridge.buffTimers.count("SKILL_COPY@55"), 1u);

  // Two seconds with no new tick: the estimate moves on at 10 ticks a second.
  d = e.fill(7);
  EXPECT_FLOAT_EQ(d.selfBuffs[1].secondsLeft, 8.0f);
  EXPECT_FLOAT_EQ(d.selfBuffs[1].fraction, 0.8f);
  // A new tick resets the estimate to it.
  e.rig.session.latestSnapshotTick = 1050;
  d = e.fill(8);
  EXPECT_FLOAT_EQ(d.selfBuffs[1].secondsLeft, 5.0f);
  EXPECT_FLOAT_EQ(d.selfBuffs[1].fraction, 0.5f);
  // A renewed buff restarts its bar from the tick it was seen at.
  e.rig.bridge.ownBuffs[1].expiresTick = 1200;
  d = e.fill(8);
  EXPECT_FLOAT_EQ(d.selfBuffs[1].fraction, 1.0f);
  // Timers leave with their buffs.
  e.rig.bridge.ownBuffs.resize(1);
  e.fill(8.2);
  EXPECT_TRUE(e.rig.bridge.buffTimers.empty());
}

TEST(HudEffectsFill, OwnStatusEffects) {
  EffectsRig e;
  e.rig.combat.effects = {{"poison", 1100}, {"stun", -1}, {"burn", 900}, {"sleep", 1000}};
  e.rig.combat.statusDetails["poison"] = {3, 40};
  auto d = e.fill(5);
  ASSERT_EQ(d.statusEffects.size(), 2u);
  EXPECT_EQ(d.statusEffects[0].name, "poison");
  EXPECT_EQ(d.statusEffects[0].value1, 3);
  EXPECT_EQ(d.statusEffects[0].value2, 40);
  EXPECT_FLOAT_EQ(d.statusEffects[0].secondsLeft, 10.0f);
  EXPECT_FLOAT_EQ(d.statusEffects[0].fraction, 1.0f);
  EXPECT_EQ(d.statusEffects[1].name, "stun");
  EXPECT_EQ(d.statusEffects[1].value1, 0);
  EXPECT_FLOAT_EQ(d.statusEffects[1].secondsLeft, -1.0f);
  EXPECT_FLOAT_EQ(d.statusEffects[1].fraction, -1.0f);
  d = e.fill(6);
  EXPECT_FLOAT_EQ(d.statusEffects[0].fraction, 0.9f);
  e.rig.combat.effects.clear();
  e.fill(6.1);
  EXPECT_TRUE(e.rig.bridge.effectTimers.empty());
}

TEST(HudEffectsFill, TargetBuffsMineThenHarmfulThenSoonestEnd) {
  EffectsRig e;
  const double me = e.rig.ownId;
  e.rig.bridge.bindings.isEnemyCode = [](const std::string& code) { return code == "HARM"; };
  auto buff = [](const std::string& code, double end, double caster) {
    TrackedBuff b;
    b.skillCode = code;
    b.expiresTick = end;
    b.casterId = caster;
    return b;
  };
  e.rig.bridge.entityBuffs[700] = {buff("LATE", 1300, 5), buff("MINE", 1500, me), buff("HARM", 1200, 5),
                                   buff("NO_END", 0, 5),  buff("SOON", 1250, 5),  buff("LATE_TOO", 1300, 5),
                                   buff("FAR", 1e16, 5)};
  e.rig.bridge.entityStatuses[700] = {{"poison", 1400}, {"stun", -1}, {"burn", 900}};
  e.rig.bridge.statusSources[700] = {{"poison", me}, {"stun", 5}};
  e.rig.combat.setTarget(700);
  auto d = e.fill(5);
  EXPECT_EQ(buffCodes(d.targetBuffs),
            (std::vector<std::string>{"status:poison", "MINE", "HARM", "status:stun", "SOON", "LATE",
                                      "LATE_TOO", "NO_END", "FAR"}));
  EXPECT_FLOAT_EQ(d.targetBuffs[1].secondsLeft, 50.0f);
  EXPECT_FLOAT_EQ(d.targetBuffs[3].secondsLeft, -1.0f);

  // The own character as target: own buffs (cast by me unless another
  // caster is known) and own statuses, which are never counted as mine.
  e.rig.bridge.ownBuffs = {buff("OWN_OTHER", 1100, 5), buff("OWN_SELF", 1300, -1)};
  e.rig.combat.effects = {{"sleep", 1200}};
  e.rig.combat.setTarget(static_cast<int64_t>(me));
  d = e.fill(6);
  EXPECT_EQ(buffCodes(d.targetBuffs), (std::vector<std::string>{"OWN_SELF", "status:sleep", "OWN_OTHER"}));

  // No target, or one without buffs: an empty panel.
  e.rig.combat.clearTarget();
  EXPECT_TRUE(e.fill(7).targetBuffs.empty());
  e.rig.combat.setTarget(701);
  EXPECT_TRUE(e.fill(8).targetBuffs.empty());
}

TEST(HudEffectsFill, PartyFrames) {
  EffectsRig e;
  auto& party = e.rig.gs.party;
  party.partyId = 3;
  party.leaderEntityId = 202;
  for (int i = 0; i < 9; ++i) {
    vantrel::game::PartyMember m;
    m.entityId = i == 0 ? static_cast<int32_t>(e.rig.ownId) : 200 + i;
    m.name = "Member" + std::to_string(i);
    m.level = 10 + i;
    m.hp = 50;
    m.maxHp = 200;
    m.mp = 30;
    m.maxMp = 60;
    m.refCharId = 1920;
    m.jobType = 2;
    party.members.push_back(m);
  }
  party.members[1].maxHp = 0;
  party.members[2].buffs = {"SKILL_A", "SKILL_B", "SKILL_C", "SKILL_D", "SKILL_E"};
  party.members[3].refCharId = 14875;
  party.members[3].dead = true;
  party.members[3].offline = true;
  party.members[3].inRange = false;
  vantrel::test::VhdFile tables;
  tables.codes = {{"SKILL_A", 11}, {"SKILL_C", 13}};
  ASSERT_TRUE(e.rig.bridge.tables.parseBytes(tables.bytes()));
  e.rig.combat.setTarget(203);

  const auto& d = e.fill(5);
  ASSERT_EQ(d.party.size(), 7u);  // the own character is left out, the eighth other too
  EXPECT_EQ(d.party[0].name, "Member1");
  EXPECT_EQ(d.party.back().name, "Member7");
  EXPECT_FLOAT_EQ(d.party[0].hpFraction, 0.0f);
  EXPECT_FLOAT_EQ(d.party[1].hpFraction, 0.25f);
  EXPECT_FLOAT_EQ(d.party[1].mpFraction, 0.5f);
  EXPECT_TRUE(d.party[1].isLeader);
  EXPECT_FALSE(d.party[0].isLeader);
  EXPECT_EQ(d.party[1].buffRefIds, (std::vector<int32_t>{11, -1, 13, -1}));
  EXPECT_TRUE(d.party[2].isTarget);
  EXPECT_TRUE(d.party[2].secondModelSet);
  EXPECT_FALSE(d.party[1].secondModelSet);
  EXPECT_TRUE(d.party[2].dead && d.party[2].offline && !d.party[2].inRange);
  EXPECT_EQ(d.party[1].portrait, "face_ch_w1");
  EXPECT_EQ(d.party[1].level, 12);
  EXPECT_EQ(d.party[1].jobType, 2);
}

TEST(HudEffectsFill, ContextWordsAndCargo) {
  const struct {
    const char* what;
    bool loot;
    int mountState;
    bool transport, riding;
    std::vector<std::string> words;
  } cases[] = {
      {"nothing", false, 0, false, false, {}},
      {"loot at the feet", true, 0, false, false, {"pickup"}},
      {"mount out", false, 1, false, false, {"mount"}},
      {"riding", true, 2, false, false, {"pickup", "dismount"}},
      {"transport waiting", false, 0, true, false, {"mount", "cargo"}},
      {"transport ridden", true, 2, true, true, {"pickup", "dismount", "cargo"}},
      {"transport ridden, no mount state", false, 0, true, true, {"cargo"}},
  };
  for (const auto& c : cases) {
    EffectsRig e;
    if (c.loot) e.rig.bridge.groundLoot.push_back({77, 0, 3, 4, 4.5, "ITEM_GOLD", 1});
    e.rig.bridge.mountState = c.mountState;
    if (c.transport) {
      vantrel::game::CompanionInfo t;
      t.kind = 2;
      t.active = true;
      t.riding = c.riding;
      t.inventorySize = 3;
      for (int q : {5, 0, -3, 7}) {
        vantrel::game::ItemStack s;
        s.quantity = q;
        t.inventory.push_back(s);
      }
      e.rig.gs.companions.transport = t;
    }
    const auto& d = e.fill(5);
    EXPECT_EQ(d.contextActions, c.words) << c.what;
    EXPECT_EQ(d.cargoCount, c.transport ? 12 : 0) << c.what;
    EXPECT_EQ(d.cargoCapacity, c.transport ? 120 : 0) << c.what;
  }
  // An inactive transport offers nothing.
  EffectsRig e;
  vantrel::game::CompanionInfo idle;
  idle.inventorySize = 3;
  e.rig.gs.companions.transport = idle;
  EXPECT_TRUE(e.fill(5).contextActions.empty());
}

TEST(HudEffectsFill, QuestTracker) {
  EffectsRig e;
  vantrel::game::QuestCatalog catalog;
  ASSERT_TRUE(catalog.parse(R"([{"i":10,"c":"QUEST_MUTATION","t":"Mutation","cd":"Bring it back",)"
                            R"("sp":"timed-item-mutation","ct":"Wait for it"},)"
                            R"({"i":11,"c":"QUEST_PLAIN","t":"Plain"}])"));
  auto& log = e.rig.gs.quests;
  log.catalog = &catalog;
  vantrel::game::QuestState done;
  done.questId = 11;
  done.status = 2;
  vantrel::game::QuestState timed;
  timed.questId = 10;
  timed.status = 1;
  timed.count = 75;
  log.states = {done, timed};

  auto d = e.fill(5);
  EXPECT_EQ(d.questId, 10);
  EXPECT_EQ(d.questTitle, "Mutation (1:15)");
  EXPECT_EQ(d.questTimer, 75);
  EXPECT_EQ(d.questNote, "Bring it back");
  EXPECT_EQ(d.questText, vantrel::game::describeQuestProgress(*catalog.find(10), timed));
  log.states[1].count = 65;
  EXPECT_EQ(e.fill(6).questTitle, "Mutation (1:05)");
  log.states[1].status = 0;  // active again: no timer runs
  d = e.fill(7);
  EXPECT_EQ(d.questTitle, "Mutation");
  EXPECT_EQ(d.questTimer, -1);

  // A quest the catalog lacks; a pinned quest wins over the log.
  log.states[1].questId = 12;
  EXPECT_EQ(e.fill(8).questTitle, "Quest 12");
  e.rig.bridge.pinnedQuestTitle = "Pinned";
  d = e.fill(9);
  EXPECT_EQ(d.questTitle, "Pinned");
  EXPECT_EQ(d.questId, 0);
  EXPECT_EQ(d.questNote, "");
}

TEST(HudEffectsFill, UniqueTracker) {
  EffectsRig e;
  vantrel_app::resetRawCodeNamesForTesting();
  vantrel::test::VhdFile tables;
  tables.version = 5;
  vantrel::test::VhdRecord horned;
  horned.refId = 900;
  horned.name = "Horned One";
  horned.code = "MOB_UNIQUE_HORNED";
  tables.records = {horned};
  ASSERT_TRUE(e.rig.bridge.tables.parseBytes(tables.bytes()));
  e.rig.bridge.uniqueNames = {{"MOB_UNIQUE_BEAST", "Test Beast"}};
  e.rig.bridge.openMarketLabel = "Market";
  auto& tracker = e.rig.gs.uniques;
  EXPECT_FALSE(e.fill(1).uniquesShown);  // nothing received yet
  tracker.received = true;
  tracker.channelId = 4;
  tracker.serverOffsetMs = 1e6;
  tracker.uniques = {{"MOB_UNIQUE_BEAST", vantrel::game::UniqueAlive, 1e6, -1, ""},
                     {"MOB_UNIQUE_HORNED", vantrel::game::UniqueDead, 1e6 - 5000, 1e6 + 1000, "Slayer"},
                     {"Tiger", vantrel::game::UniqueAlive, -1, -1, ""},
                     {"MOB_UNIQUE_NAMELESS", vantrel::game::UniqueUnknown, 1e6, 1e6, "x"},
                     {"NPC_OPEN_MARKET_JUEL", vantrel::game::UniqueDead, -1, 1e7, "y"}};
  // The touch layout shows the tracker only with the player's own switch on.
  vantrel::game::Settings shown = e.rig.ui.settingsStore().current();
  shown.uniqueShown = true;
  e.rig.ui.settingsStore().update(shown);
  const auto& d = e.fill(5);  // the server clock reads 1e6 + 5000
  EXPECT_TRUE(d.uniquesShown);
  EXPECT_EQ(d.uniqueChannel, 4);
  ASSERT_EQ(d.uniques.size(), 5u);
  EXPECT_EQ(d.uniques[0].name, "Test Beast");
  EXPECT_EQ(d.uniques[0].state, 1);
  EXPECT_DOUBLE_EQ(d.uniques[0].aliveFor, 5000);
  EXPECT_DOUBLE_EQ(d.uniques[0].deadFor, -1);
  EXPECT_EQ(d.uniques[1].name, "Horned One");
  EXPECT_EQ(d.uniques[1].state, 2);
  EXPECT_DOUBLE_EQ(d.uniques[1].deadFor, 4000);
  EXPECT_DOUBLE_EQ(d.uniques[1].aliveFor, -1);
  EXPECT_EQ(d.uniques[1].killer, "Slayer");
  EXPECT_EQ(d.uniques[2].name, "Tiger");
  EXPECT_DOUBLE_EQ(d.uniques[2].aliveFor, -1);
  EXPECT_EQ(d.uniques[3].name, "");  // a raw code name is never shown
  EXPECT_EQ(d.uniques[3].state, 0);
  EXPECT_EQ(d.uniques[3].killer, "");
  EXPECT_EQ(d.uniques[4].name, "Market");
  EXPECT_DOUBLE_EQ(d.uniques[4].deadFor, 0);  // killed "later" than now: no negative time
  // The UI colours the rows by state: alive, dead, no data.
  for (const auto& u : d.uniques)
    EXPECT_EQ(u.colour, u.state == 1 ? 0x7DDE6A : u.state == 2 ? 0xFF6A5A : 0xA7A196) << u.name;
}

TEST(HudEffectsFill, NoticesLiveByTheirLength) {
  const struct {
    const char* what;
    std::string text;
    double lifetime;
  } cases[] = {
      {"10 characters", std::string(10, 'a'), 8},
      {"200 characters", std::string(200, 'a'), 12},
      {"200 two-byte characters",
       [] {
         std::string s;
         for (int i = 0; i < 200; ++i) s += "\xC3\xA9";
         return s;
       }(),
       12},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(vantrel_app::HudBridge::noticeLifetime(c.text), c.lifetime) << c.what;
    EffectsRig e;
    e.fill(1.0);
    e.rig.bridge.pushNotice(c.text, 0x123456);
    auto d = e.fill(1.0 + c.lifetime - 0.01);
    ASSERT_EQ(d.notices.size(), 1u) << c.what;
    EXPECT_EQ(d.notices[0].text, c.text);
    EXPECT_EQ(d.notices[0].colour, 0x123456);
    EXPECT_NEAR(d.notices[0].age, c.lifetime - 0.01, 1e-4);
    EXPECT_FLOAT_EQ(d.notices[0].lifetime, static_cast<float>(c.lifetime));
    EXPECT_TRUE(e.fill(1.0 + c.lifetime + 1e-6).notices.empty()) << c.what;
    EXPECT_TRUE(e.rig.bridge.notices.empty()) << c.what;
  }
}

TEST(HudEffectsFill, AtLeastOneTickASecond) {
  EffectsRig e;
  e.rig.session.tickRate = 0.5;
  e.ownBuff("SKILL_SLOW", 1010);
  auto d = e.fill(3);
  ASSERT_EQ(d.selfBuffs.size(), 1u);
  EXPECT_FLOAT_EQ(d.selfBuffs[0].secondsLeft, 10.0f);
  d = e.fill(5);
  EXPECT_FLOAT_EQ(d.selfBuffs[0].secondsLeft, 8.0f);
  EXPECT_FLOAT_EQ(d.selfBuffs[0].fraction, 0.8f);
}

}  // namespace
