// The HUD's target frame: HP bar, name, request words, gem, rank marks and
// object kinds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/actors/remote_entities.h"
#include "tests/app/hud_bridge_rig.h"
#include "tests/support/vhd_writer.h"

namespace {

using hud_rig::Rig;
using Words = std::vector<std::string>;

constexpr int64_t kTargetFrameId = 700;

// A rig whose combat controller targets kTargetFrameId, answered by `info`.
struct TargetRig {
  Rig rig;
  vantrel_app::RemoteEntities entities;
  vantrel_app::TargetInfo info;
  bool known = true;

  TargetRig() {
    rig.bridge.bindings.entities = &entities;
    rig.bridge.bindings.lookupTarget = [this](int64_t id, vantrel_app::TargetInfo& out) {
      if (!known || id != kTargetFrameId) return false;
      out = info;
      return true;
    };
    rig.combat.targetId = kTargetFrameId;
  }
  // The UI counts `count` buff skills for a target in this state (none for
  // any other), as if the skill tree offered them.
  void buffSkills(bool dead, bool inParty, int count) {
    rig.ui.impl().game = &rig.gs;
    rig.ui.impl().buffSkillCounter = [=](bool d, bool p) { return d == dead && p == inParty ? count : 0; };
  }
  void player(const std::string& name, bool hostile = false, bool dead = false) {
    info.kind = "player";
    info.name = name;
    info.hostile = hostile;
    info.dead = dead;
    info.hp = 50;
    info.maxHp = 100;
  }
  vantrel_app::RemoteEntities::Info& entity(const std::string& kind, uint32_t refId = 0) {
    auto& e = entities.entities[kTargetFrameId];
    e.id = kTargetFrameId;
    e.kind = kind;
    e.refId = refId;
    return e;
  }
  void party(int members, bool ownIsLeader, bool allowInvite) {
    rig.gs.party.partyId = 5;
    rig.gs.party.allowInvite = allowInvite;
    rig.gs.party.members.clear();
    for (int i = 0; i < members; ++i) {
      vantrel::game::PartyMember m;
      m.entityId = i == 0 ? static_cast<int32_t>(rig.ownId) : 2000 + i;
      rig.gs.party.members.push_back(m);
    }
    rig.gs.party.leaderEntityId = ownIsLeader ? static_cast<int32_t>(rig.ownId) : 2000;
  }
  const vantrel::ui::HudData& fill() {
    rig.bridge.fill(10.0);
    return rig.hud();
  }
};

TEST(HudTargetFill, HpBarAndName) {
  struct Case {
    const char* what;
    double hp, maxHp;
    bool partyKnowsHp;
    bool hasHp;
    float shownHp, shownMax;
  };
  const Case cases[] = {
      {"both unknown", -1, -1, false, false, 0.0f, 1.0f},
      {"maximum known, HP unknown: full bar", -1, 80, false, true, 80.0f, 80.0f},
      {"known", 30, 80, false, true, 30.0f, 80.0f},
      {"party member out of sight shows the party's HP", -1, -1, true, true, 40.0f, 160.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TargetRig t;
    t.player("");
    t.info.hp = c.hp;
    t.info.maxHp = c.maxHp;
    if (c.partyKnowsHp) {
      t.party(3, true, false);
      t.rig.gs.party.members[1].entityId = kTargetFrameId;
      t.rig.gs.party.members[1].hp = 40;
      t.rig.gs.party.members[1].maxHp = 160;
      t.rig.gs.party.members[1].level = 33;
    }
    const auto& d = t.fill();
    EXPECT_TRUE(d.targetShown);
    EXPECT_EQ(d.targetHasHp, c.hasHp);
    EXPECT_FLOAT_EQ(d.targetHp, c.shownHp);
    EXPECT_FLOAT_EQ(d.targetMaxHp, c.shownMax);
    EXPECT_EQ(d.targetName, "#700");
    EXPECT_EQ(d.targetLevelClass, 5);
  }
}

TEST(HudTargetFill, NothingShownWithoutTargetOrLookup) {
  TargetRig t;
  t.player("Anna");
  t.known = false;
  EXPECT_FALSE(t.fill().targetShown);
  t.known = true;
  t.rig.combat.targetId = 0;
  EXPECT_FALSE(t.fill().targetShown);
  t.rig.combat.targetId = kTargetFrameId;
  t.rig.bridge.bindings.lookupTarget = nullptr;
  EXPECT_FALSE(t.fill().targetShown);
}

TEST(HudTargetFill, RequestWords) {
  struct Case {
    const char* what;
    std::function<void(TargetRig&)> setUp;
    Words words;
  };
  const Case cases[] = {
      {"friendly living player, no party",
       [](TargetRig& t) { t.player("Anna"); },
       {"party", "exchange", "whisper", "trace", "friend"}},
      {"hostile living player", [](TargetRig& t) { t.player("Anna", true); }, {"whisper", "trace", "friend"}},
      {"hostile living player with a stall",
       [](TargetRig& t) {
         t.player("Anna", true);
         t.entity("player").stallOpen = true;
       },
       {"whisper", "trace", "friend", "stall"}},
      {"dead player with buff actions for the dead",
       [](TargetRig& t) {
         t.player("Anna", false, true);
         t.buffSkills(true, false, 2);
         t.rig.gs.guild.hasGuild = true;
         t.rig.gs.guild.ownName = "Hero";
         t.rig.gs.guild.members = {{1, "Hero", 0, 0, 0}};
       },
       {"whisper", "buff", "friend"}},
      {"buff actions only count for the living target's own case",
       [](TargetRig& t) {
         t.player("Anna");
         t.buffSkills(true, false, 2);
       },
       {"party", "exchange", "whisper", "trace", "friend"}},
      {"a name of blanks", [](TargetRig& t) { t.player(" \t "); }, {"party", "exchange", "trace"}},
      {"already a friend (case and blanks differ)",
       [](TargetRig& t) {
         t.player(" Anna ");
         t.rig.gs.community.friends = {"x", "  aNNA"};
       },
       {"party", "exchange", "whisper", "trace"}},
      {"twenty friends withhold friend",
       [](TargetRig& t) {
         t.player("Anna");
         t.rig.gs.community.friends.assign(20, "other");
       },
       {"party", "exchange", "whisper", "trace"}},
      {"active transport withholds trace",
       [](TargetRig& t) {
         t.player("Anna");
         vantrel::game::CompanionInfo c;
         c.active = true;
         t.rig.gs.companions.transport = c;
       },
       {"party", "exchange", "whisper", "friend"}},
      {"full party of 8",
       [](TargetRig& t) {
         t.player("Anna");
         t.party(8, true, true);
       },
       {"exchange", "whisper", "trace", "friend"}},
      {"member who is not leader, invites not allowed",
       [](TargetRig& t) {
         t.player("Anna");
         t.party(3, false, false);
       },
       {"exchange", "whisper", "trace", "friend"}},
      {"member who is not leader, invites allowed",
       [](TargetRig& t) {
         t.player("Anna");
         t.party(3, false, true);
       },
       {"party", "exchange", "whisper", "trace", "friend"}},
      {"target already in the party",
       [](TargetRig& t) {
         t.player("Anna");
         t.party(3, true, false);
         t.rig.gs.party.members[2].entityId = kTargetFrameId;
       },
       {"exchange", "whisper", "trace", "friend"}},
      {"event opponent",
       [](TargetRig& t) {
         t.player("Anna");
         t.rig.bridge.bindings.inviteBlocked = [](uint32_t id) { return id == kTargetFrameId; };
       },
       {"exchange", "whisper", "trace", "friend"}},
      {"exchange suppressed",
       [](TargetRig& t) {
         t.player("Anna");
         t.rig.bridge.bindings.exchangeSuppressed = [] { return true; };
       },
       {"party", "whisper", "trace", "friend"}},
      {"guild member with the invite right, target without a guild",
       [](TargetRig& t) {
         t.player("Anna");
         t.entity("player");
         t.rig.gs.guild.hasGuild = true;
         t.rig.gs.guild.ownName = "Hero";
         t.rig.gs.guild.members = {{1, "Boss", 0, 0, 0}, {2, "Hero", 2, 0x01, 0}};
       },
       {"party", "exchange", "whisper", "trace", "friend", "guildInvite"}},
      {"guild member without the right",
       [](TargetRig& t) {
         t.player("Anna");
         t.rig.gs.guild.hasGuild = true;
         t.rig.gs.guild.ownName = "Hero";
         t.rig.gs.guild.members = {{1, "Boss", 0, 0, 0}, {2, "Hero", 2, 0x02, 0}};
       },
       {"party", "exchange", "whisper", "trace", "friend"}},
      {"guild master, target already in a guild",
       [](TargetRig& t) {
         t.player("Anna");
         t.entity("player").guildName = "Others";
         t.rig.gs.guild.hasGuild = true;
         t.rig.gs.guild.ownName = "Hero";
         t.rig.gs.guild.members = {{2, "Hero", 0, 0, 0}};
       },
       {"party", "exchange", "whisper", "trace", "friend"}},
      {"the own character",
       [](TargetRig& t) {
         t.player("Hero");
         t.rig.combat.targetId = 100;
         t.rig.bridge.bindings.lookupTarget = [&t](int64_t, vantrel_app::TargetInfo& out) {
           out = t.info;
           return true;
         };
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TargetRig t;
    c.setUp(t);
    const auto& d = t.fill();
    EXPECT_EQ(d.targetPrompts, c.words);
  }
}

TEST(HudTargetFill, DeadPlayerNeverGetsPartyExchangeTraceOrGuildInvite) {
  TargetRig t;
  t.player("Anna", false, true);
  t.rig.gs.guild.hasGuild = true;
  t.rig.gs.guild.ownName = "Hero";
  t.rig.gs.guild.members = {{2, "Hero", 0, 0, 0}};
  const auto& d = t.fill();
  EXPECT_TRUE(d.targetDead);
  for (const char* w : {"party", "exchange", "trace", "guildInvite"})
    EXPECT_EQ(std::count(d.targetPrompts.begin(), d.targetPrompts.end(), w), 0) << w;
  EXPECT_FALSE(d.targetHostile);
}

// Monster 701 at level 40 of table record 9001; rank marks by the recorded rank.
TEST(HudTargetFill, GemRankAndObjectKind) {
  vantrel::test::VhdFile f;
  vantrel::test::VhdRecord mob;
  mob.refId = 9001;
  mob.name = "Sample wolf";
  mob.level = 40;
  mob.code = "MOB_WOLF";
  vantrel::test::VhdRecord gate = mob;
  gate.refId = 9002;
  gate.name = "Gate";
  gate.code = "STRUCT_GATE";
  gate.typeIds = {1, 2, 5, 6};
  vantrel::test::VhdRecord tower = gate;
  tower.refId = 9003;
  tower.code = "STRUCT_TOWER";
  tower.typeIds = {1, 2, 4, 3};
  f.records = {mob, gate, tower};
  f.codes = {{"MOB_WOLF", 9001}, {"STRUCT_GATE", 9002}, {"STRUCT_TOWER", 9003}};

  struct Case {
    const char* what;
    uint32_t refId;
    const char* code;
    double ownLevel;
    double rank;  // < 0: none recorded
    int32_t gem, level, rankMark, objectKind;
    bool partyMark;
  };
  const Case cases[] = {
      {"+6 levels", 9001, "", 34, -1, 4, 40, 0, 0, false},
      {"+1 level", 9001, "", 39, -1, 3, 40, 0, 0, false},
      {"same level", 9001, "", 40, -1, 2, 40, 0, 0, false},
      {"-3 levels", 9001, "", 43, -1, 2, 40, 0, 0, false},
      {"-4 levels", 9001, "", 44, -1, 1, 40, 0, 0, false},
      {"-7 levels", 9001, "", 47, -1, 0, 40, 0, 0, false},
      {"found by code name", 0, "MOB_WOLF", 40, -1, 2, 40, 0, 0, false},
      {"rank 0x13", 9001, "", 40, 0x13, 2, 40, 2, 0, false},
      {"rank 0x10", 9001, "", 40, 0x10, 2, 40, 7, 0, true},
      {"rank 0x14", 9001, "", 40, 0x14, 2, 40, 3, 0, true},
      {"rank 0x07", 9001, "", 40, 7, 2, 40, 6, 0, false},
      {"rank NaN", 9001, "", 40, std::nan(""), 2, 40, 0, 0, false},
      {"no record, ranked", 5, "", 40, 1, -1, 0, 1, 0, false},
      {"object kind 2", 9002, "", 40, 0x14, 2, 0, 0, 2, false},
      {"object kind 3", 9003, "", 40, 0x14, 5, 0, 0, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TargetRig t;
    ASSERT_TRUE(t.rig.bridge.tables.parseBytes(f.bytes()));
    t.info.kind = "mob";
    t.info.hp = 10;
    t.info.maxHp = 10;
    t.entity("mob", c.refId).codeName = c.code;
    t.rig.combat.own.level = c.ownLevel;
    if (c.rank >= 0 || std::isnan(c.rank)) t.rig.bridge.monsterRanks[kTargetFrameId] = c.rank;
    const auto& d = t.fill();
    EXPECT_EQ(d.targetLevelClass, c.gem);
    EXPECT_EQ(d.targetLevel, c.level);
    EXPECT_EQ(d.targetRank, c.rankMark);
    EXPECT_EQ(d.targetObjectKind, c.objectKind);
    EXPECT_EQ(d.targetPartyMonster, c.partyMark);
    EXPECT_TRUE(d.targetPrompts.empty());
  }
}

TEST(HudTargetFill, NamesAndLevelsFromTablesAndParty) {
  vantrel::test::VhdFile f;
  vantrel::test::VhdRecord npc;
  npc.refId = 36030;
  npc.name = "Market keeper";
  npc.level = 1;
  f.records = {npc};
  {
    // A nameless entity takes the table's name, the open market NPC the label.
    TargetRig t;
    ASSERT_TRUE(t.rig.bridge.tables.parseBytes(f.bytes()));
    t.info.kind = "npc";
    t.entity("npc", 36030);
    EXPECT_EQ(t.fill().targetName, "Market keeper");
    t.rig.bridge.openMarketLabel = "Open market";
    EXPECT_EQ(t.fill().targetName, "Open market");
    t.entities.entities[kTargetFrameId].name = "Own name";
    t.info.name = "Own name";
    EXPECT_EQ(t.fill().targetName, "Own name");
  }
  {
    // A player's level comes from the party; the own character's from combat.
    TargetRig t;
    t.player("Anna");
    t.entity("player");
    t.party(3, true, false);
    t.rig.gs.party.members[1].entityId = kTargetFrameId;
    t.rig.gs.party.members[1].level = 57;
    EXPECT_EQ(t.fill().targetLevel, 57);
    EXPECT_EQ(t.fill().targetLevelClass, 5);
    t.rig.combat.targetId = 100;
    t.rig.combat.own.level = 1e12;
    t.rig.bridge.bindings.lookupTarget = [&t](int64_t, vantrel_app::TargetInfo& out) {
      out = t.info;
      return true;
    };
    EXPECT_EQ(t.fill().targetLevel, INT32_MAX);
  }
}

}  // namespace
