// The rules of the way into the world and back that depend only on their inputs.
#include "app/world/world_entry_rules.h"

#include <gtest/gtest.h>

#include <array>

#include "game/items/inventory_model.h"

using namespace vantrel_app;
using vantrel::net::Json;

namespace {

LoginFlow::Character entryRulesCharacter(int64_t id, const char* name, bool deletePending = false) {
  LoginFlow::Character c;
  c.characterId = id;
  c.name = name;
  c.deletePending = deletePending;
  return c;
}

vantrel::game::ItemStack entryRulesItem(int slot, std::optional<std::array<uint8_t, 4>> type,
                                        int quantity = 1) {
  vantrel::game::ItemStack item;
  item.slot = slot;
  item.typeIds = type;
  item.quantity = quantity;
  return item;
}

void entryRulesStore(vantrel::game::InventoryModel& inventory, std::vector<vantrel::game::ItemStack> items) {
  inventory.items = std::move(items);
  inventory.slotIndex.clear();
  for (size_t i = 0; i < inventory.items.size(); ++i) inventory.slotIndex[inventory.items[i].slot] = i;
}

}  // namespace

TEST(NoticeGateRule, ByKindPhaseLoginStateAndAnswer) {
  struct Case {
    int kind;
    int phase;
    int loginState;
    bool acknowledged;
    bool wanted;
  } cases[] = {
      {0, 1, 0, false, false}, {1, 0, 0, false, true},
      {1, 1, 3, true, true},                             // update required: always before the world
      {2, 0, 1, false, true},  {2, 1, 3, true, true},    // maintenance holds 0 and 1 whatever the login
      {2, 2, 0, false, false}, {1, 4, 0, false, false},  // from the character pages on, never the page
      {3, 0, 0, false, false},                           // an announcement waits for the title page
      {3, 1, 0, false, true},  {3, 1, 1, false, false},  // ... and an idle login flow
      {3, 1, 0, true, false},                            // answered once this run
  };
  for (const Case& c : cases)
    EXPECT_EQ(noticePageWanted(c.kind, c.phase, c.loginState, c.acknowledged), c.wanted)
        << c.kind << " " << c.phase << " " << c.loginState << " " << c.acknowledged;

  EXPECT_TRUE(noticeUpdateButtonShown(1, "https://u.test/get"));
  EXPECT_FALSE(noticeUpdateButtonShown(1, "http://u.test/get"));
  EXPECT_FALSE(noticeUpdateButtonShown(2, "https://u.test/get"));
  EXPECT_TRUE(noticeAddressOpenable("https://"));
  EXPECT_FALSE(noticeAddressOpenable("https:/"));
  EXPECT_FALSE(noticeAddressOpenable("ftp://update.example"));
}

TEST(CharacterChoice, ResumeAndAutomaticName) {
  LoginFlow::Snapshot s;
  s.resumeCharacterId = 7;
  s.characters = {entryRulesCharacter(3, "A", true), entryRulesCharacter(5, "B"),
                  entryRulesCharacter(7, "C")};
  ASSERT_NE(resumeCharacter(s), nullptr);
  EXPECT_EQ(resumeCharacter(s)->characterId, 7);
  s.characters[2].deletePending = true;
  EXPECT_EQ(resumeCharacter(s)->characterId, 5) << "the remembered one is being deleted: the first live one";
  s.characters[1].deletePending = true;
  EXPECT_EQ(resumeCharacter(s), nullptr);

  const std::vector<LoginFlow::Character> roster = {
      entryRulesCharacter(1, "Ann"), entryRulesCharacter(2, "Bo"), entryRulesCharacter(3, "Bo"),
      entryRulesCharacter(4, "Cy", true)};
  EXPECT_EQ(autoCharacterIndex(roster, "Bo"), 2u) << "the last match";
  EXPECT_EQ(autoCharacterIndex(roster, "Cy"), 0u) << "pending deletion";
  EXPECT_EQ(autoCharacterIndex(roster, "bo"), 0u) << "exact names only";
  EXPECT_EQ(autoCharacterIndex(roster, ""), 0u);
}

TEST(CharacterChoice, AutomaticCreationFieldsInOrder) {
  LoginFlow::ClassOption other;
  other.id = "elf";
  other.race = 1;
  other.weapons = {"BOW"};
  LoginFlow::ClassOption human;
  human.id = "warrior";
  human.race = 0;
  human.weapons = {"SWORD", "AXE"};
  human.protectors = {"LIGHT", "HEAVY"};
  EXPECT_FALSE(autoCreateFields({other}, 5.0));
  const std::optional<Json> fields = autoCreateFields({other, human}, 123456.9);
  ASSERT_TRUE(fields);
  EXPECT_EQ(fields->dump(),
            R"({"name":"Nat3456","refCharId":1907,"charScale":34,"protector":"LIGHT","weapon":"SWORD",)"
            R"("classId":"warrior"})");
  EXPECT_EQ(jsonString(autoCreateFields({human}, 7.0)->find("name")), "Nat7");
}

TEST(ConnectProgress, Table) {
  struct Case {
    const char* title;
    ConnectProgressInputs in;
    float expected;
  } cases[] = {
      {"nothing yet", {"connecting", false, false, false}, 0.05f},
      {"socket open", {"socket open: hello", false, false, false}, 0.35f},
      {"entering world", {"entering world 3", false, false, false}, 0.52f},
      {"in world, world not loaded", {"in world", false, true, false}, 0.68f},
      {"in world only as a prefix", {"in world now", false, false, false}, 0.05f},
      {"transfer base", {"socket open", true, false, false}, 0.08f},
      {"phase 4, no regions needed: settled", {"in world", false, true, true, 0, 0, 0, 0, 0, false}, 0.98f},
      {"settled, area complete", {"in world", false, true, true, 10, 100, 4, 4, 0, true}, 0.99f},
      {"settled, half downloaded", {"in world", false, true, true, 50, 100, 4, 4, 0, false}, 0.985f},
      {"loading: never below 0.68", {"", false, true, true, 0, 0, 4, 0, 0, false}, 0.68f},
      {"loading, half loaded and in flight",
       {"", false, true, true, 50, 100, 4, 2, 2, false},
       0.68f + 0.3f * (2 * 0.5f * 0.95f + 2) / 4},
      {"transfer settled", {"", true, false, true, 1, 2, 1, 1, 0, false}, 0.84f + 0.05f},
      {"transfer loading", {"", true, false, true, 0, 0, 2, 1, 0, false}, 0.08f + 0.72f * 0.5f},
  };
  for (const Case& c : cases) EXPECT_NEAR(connectProgressOf(c.in), c.expected, 1e-5) << c.title;
}

TEST(ConnectProgress, AwaitedGroupsKeepTheFirstCount) {
  AwaitedGroups groups;
  groups.note("region/a", 100, true);
  groups.note("region/a", 40, true);
  groups.note("region/b", 50, true);
  std::map<std::string, int64_t> missing = {{"region/a", 30}, {"region/b", 80}};
  uint64_t done = 0, total = 0;
  groups.bytes([&](const std::string& g) { return missing[g]; }, done, total);
  EXPECT_EQ(total, 150u);
  EXPECT_EQ(done, 70u) << "a group missing more than recorded counts as none done";
  groups.progressCounter = 3;
  groups.note("region/c", 10, false);
  EXPECT_TRUE(groups.groups.empty());
  EXPECT_EQ(groups.progressCounter, 0);
}

TEST(LoadingTakedownTiming, ReadyTwoFramesThenFade) {
  LoadingTakedown t;
  LoadingInputs in;
  in.connectStartedAt = 100.0;
  in.now = 100.2;
  EXPECT_EQ(t.step(in), LoadingTakedown::Step::Waiting);
  in.ready = true;
  in.now = 100.5;
  EXPECT_EQ(t.step(in), LoadingTakedown::Step::ShowFull);
  in.now = 100.52;
  EXPECT_EQ(t.step(in), LoadingTakedown::Step::Holding) << "one frame";
  in.now = 100.54;
  EXPECT_EQ(t.step(in), LoadingTakedown::Step::Holding) << "two frames, 0.04 s";
  in.now = 100.56;
  EXPECT_EQ(t.step(in), LoadingTakedown::Step::FadeStarted);
  in.now = 100.56 + 0.28;
  EXPECT_EQ(t.step(in), LoadingTakedown::Step::Fading);
  in.now = 100.56 + 0.2901;
  EXPECT_EQ(t.step(in), LoadingTakedown::Step::Hidden);
  EXPECT_EQ(t.capMilestone(), "");
  EXPECT_EQ(t.readySince, 0.0);
  EXPECT_EQ(t.hideStart, 0.0);
}

TEST(LoadingTakedownTiming, TwoSecondsWithoutFrames) {
  LoadingTakedown t;
  LoadingInputs in;
  in.ready = true;
  in.now = 10.0;
  ASSERT_EQ(t.step(in), LoadingTakedown::Step::ShowFull);
  in.now = 11.99;
  EXPECT_EQ(t.step(in), LoadingTakedown::Step::Holding);
  in.now = 12.0;
  EXPECT_EQ(t.step(in), LoadingTakedown::Step::FadeStarted) << "one frame, but 2 s";
}

TEST(LoadingTakedownTiming, CapsOf25And40And240Seconds) {
  struct Case {
    const char* title;
    bool transfer;
    double lastProgressAt;
    double notYet;
    double down;
    const char* milestone;
  } cases[] = {
      {"no progress: 25 s", false, -1e9, 25.0, 25.01, "area_cap_25s"},
      {"progress 8 s ago counts no more", false, 20.0 - 8.0, 25.0, 25.01, "area_cap_25s"},
      {"downloads keep progressing: 240 s", false, -1, 239.9, 240.0, "area_cap_25s"},
      {"transfer: 40 s", true, -1e9, 39.99, 40.0, "hold_cap_40s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    LoadingTakedown t;
    LoadingInputs in;
    in.transfer = c.transfer;
    in.now = c.notYet;
    in.lastProgressAt = c.lastProgressAt < 0 && c.lastProgressAt > -2 ? c.notYet - 1.0 : c.lastProgressAt;
    EXPECT_EQ(t.step(in), LoadingTakedown::Step::Waiting);
    in.now = c.down;
    if (c.lastProgressAt < 0 && c.lastProgressAt > -2) in.lastProgressAt = c.down - 1.0;
    EXPECT_EQ(t.step(in), LoadingTakedown::Step::ShowFull);
    for (double s = c.down + 0.05; t.step(in) != LoadingTakedown::Step::Hidden; s += 0.05) in.now = s;
    EXPECT_EQ(t.capMilestone(), c.milestone);
  }
  // In a transfer even a ready area waits for the 40 s.
  LoadingTakedown t;
  LoadingInputs in;
  in.transfer = true;
  in.ready = true;
  in.now = 30.0;
  EXPECT_EQ(t.step(in), LoadingTakedown::Step::Waiting);
}

TEST(EntryPosition, FieldRegionsMoveByTheirOffsetCavesDoNot) {
  struct Case {
    uint32_t region;
    int originX, originZ;
    double x, z;
    double sceneX, sceneZ;
  } cases[] = {
      {0x5FBC, 188, 95, 10.0, 20.0, 10.0, 20.0},
      {0x60BD, 188, 95, 10.0, 20.0, 1930.0, 1940.0},
      {0x5EBA, 188, 95, 100.0, 5.0, 100.0 - 3840.0, 5.0 - 1920.0},
      {0x8005, 188, 95, 300.0, -40.0, 300.0, -40.0},
  };
  for (const Case& c : cases) {
    double x = c.x, z = c.z;
    scenePositionOf(c.region, c.originX, c.originZ, x, z);
    EXPECT_DOUBLE_EQ(x, c.sceneX) << std::hex << c.region;
    EXPECT_DOUBLE_EQ(z, c.sceneZ) << std::hex << c.region;
  }
}

TEST(TimeOfDay, ServerClockAndOverride) {
  EXPECT_DOUBLE_EQ(dayPhaseOfServerMs(-1.0), (1800000.0 - 1.0) / 1800000.0);
  EXPECT_DOUBLE_EQ(dayPhaseOfServerMs(900000.0 + 3 * 1800000.0), 0.5);
  EXPECT_DOUBLE_EQ(dayPhaseOfServerMs(std::nan("")), 0.5);
  EXPECT_DOUBLE_EQ(dayPhaseOfServerMs(INFINITY), 0.5);
  EXPECT_EQ(dayPhaseOverride("2"), 1.0);
  EXPECT_EQ(dayPhaseOverride("0.25x"), 0.25);
  EXPECT_EQ(dayPhaseOverride("-3"), 0.0);
  EXPECT_EQ(dayPhaseOverride("dusk"), 0.0);
  EXPECT_FALSE(dayPhaseOverride(""));
}

TEST(StartMessage, WhitespaceRunsBecomeOneSpace) {
  EXPECT_EQ(startMessageText("  Welcome\\nto\r\n\tthe   world \\n "), "Welcome to the world");
  EXPECT_EQ(startMessageText("a\\b"), "a\\b");
  EXPECT_EQ(startMessageText(" \\n\t"), "");
}

TEST(ChannelFeedRule, OnlyChannelsOneToSixteenFirstOfEachSorted) {
  std::vector<LoginFlow::Channel> channels(5);
  channels[0] = {3, "low", "open"};
  channels[1] = {0, "x", "open"};
  channels[2] = {17, "x", "open"};
  channels[3] = {1, "high", "full"};
  channels[4] = {3, "again", "closed"};
  const std::vector<ChannelFeedRow> rows = channelFeedRows(channels);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].id, 1);
  EXPECT_EQ(rows[1].id, 3);
  EXPECT_EQ(rows[1].name, "low");

  EXPECT_EQ(channelLockReason("CHANNEL_SWITCH_INSTANCE", false), "CHANNEL_SWITCH_INSTANCE");
  EXPECT_EQ(channelLockReason("", true), "CHANNEL_SWITCH_EVENT");
  EXPECT_EQ(channelLockReason("SOMETHING_ELSE", true), "");
  EXPECT_EQ(channelLockReason("", false), "");
}

TEST(SessionEnd, ReasonsTable) {
  struct Case {
    const char* title;
    const char* reason;
    const char* message;
    bool dev;
    SessionEndAction::Kind kind;
    const char* text;
    bool notice;
  } cases[] = {
      {"update required", "CLIENT_UPDATE_REQUIRED", "", false, SessionEndAction::ReturnToLogin,
       "update.required", false},
      {"already connected", "ACCOUNT_ALREADY_CONNECTED", "", false, SessionEndAction::ReturnToLogin,
       "ui.UIO_MSG_ERROR_OVERLAP", false},
      {"other code", "CONNECTION_LOST", "", false, SessionEndAction::ReturnToLogin,
       "ui.UIO_MSG_ERROR_SEVER_CONNECT", false},
      {"server message", "SERVER_ERROR", "Character is busy", false, SessionEndAction::LeaveWorld, "", true},
      {"development login", "ACCOUNT_ALREADY_CONNECTED", "", true, SessionEndAction::LeaveWorld, "", false},
      {"development login with a message", "X", "Y", true, SessionEndAction::LeaveWorld, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    bool tooOld = false;
    const SessionEndAction a = sessionEndAction(c.reason, c.message, c.dev, true, tooOld);
    EXPECT_EQ(a.kind, c.kind);
    EXPECT_EQ(a.textKey, c.text);
    EXPECT_EQ(a.errorNotice, c.notice);
  }
  // "APK_UPDATE_REQUIRED" seen first: the later update end falls through and
  // the title page shows no text.
  bool tooOld = false;
  SessionEndAction a = sessionEndAction("APK_UPDATE_REQUIRED (v2)", "", false, true, tooOld);
  EXPECT_TRUE(tooOld);
  EXPECT_EQ(a.textKey, "");
  a = sessionEndAction("CLIENT_UPDATE_REQUIRED", "", false, true, tooOld);
  EXPECT_EQ(a.kind, SessionEndAction::ReturnToLogin);
  EXPECT_EQ(a.textKey, "");
  // Without the UI there is no text at all.
  tooOld = false;
  EXPECT_EQ(sessionEndAction("ACCOUNT_ALREADY_CONNECTED", "", false, false, tooOld).textKey, "");
  EXPECT_FALSE(sessionEndAction("SERVER_ERROR", "m", false, false, tooOld).errorNotice);
}

TEST(OwnSnapshotEntry, ChangeMaskRuleForTransformedAndHidden) {
  struct Case {
    bool masked;
    uint16_t mask;
    uint16_t group;
    bool slowOmitted;
    bool clears;
  } cases[] = {
      {true, 0x0000, 0x0201, false, false}, {true, 0x0001, 0x0201, false, true},
      {true, 0x0200, 0x0201, true, true},   {true, 0x0002, 0x0201, false, false},
      {true, 0x0080, 0x0081, false, true},  {true, 0x0200, 0x0081, false, false},
      {false, 0xFFFF, 0x0201, false, true}, {false, 0xFFFF, 0x0081, true, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(absentFieldClears(c.masked, c.mask, c.group, c.slowOmitted), c.clears)
        << c.masked << " " << c.mask << " " << c.group << " " << c.slowOmitted;
}

TEST(OwnSnapshotEntry, StreamerWordsAndSpeeds) {
  const std::string youtube = "youtube", twitch = "Twitch", supporter = "supporter";
  EXPECT_EQ(streamerBadge(&youtube), 4);
  EXPECT_EQ(streamerBadge(&twitch), 0);
  EXPECT_EQ(streamerBadge(&supporter), 5);
  EXPECT_EQ(streamerBadge(nullptr), 0);

  struct Case {
    const char* word;
    bool riding;
    bool doubleSpeed;
    double expected;
  } cases[] = {
      {"walk", false, false, 16}, {"walk", false, true, 32}, {"walk", true, true, 16},
      {"run", false, false, 50},  {"run", false, true, 100}, {"stand", false, true, 0},
      {"sit", false, false, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ownMotionSpeed(c.word, nullptr, nullptr, c.riding, c.doubleSpeed), c.expected) << c.word;
  const double walk = 21.0, run = 0.0;
  EXPECT_EQ(ownMotionSpeed("walk", &walk, &run, false, true), 21.0);
  EXPECT_EQ(ownMotionSpeed("run", &walk, &run, false, false), 50.0) << "a speed of 0 is not taken";
}

TEST(CombatFrameWeapon, ProblemTable) {
  using Type = std::array<uint8_t, 4>;
  const Type bow{3, 1, 6, 6}, crossbow{3, 1, 6, 12}, sword{3, 1, 6, 2}, arrows{3, 3, 4, 1}, bolts{3, 3, 4, 2};
  auto broken = [](Type type) {
    vantrel::game::ItemStack item = entryRulesItem(6, type);
    item.data = 0.0;
    item.durabilityMax = 50.0;
    return item;
  };
  struct Case {
    const char* title;
    std::vector<vantrel::game::ItemStack> items;
    const char* problem;
  } cases[] = {
      {"nothing in hand", {}, ""},
      {"a sword", {entryRulesItem(6, sword)}, ""},
      {"a broken bow without arrows: broken first", {broken(bow)}, "BROKEN_WEAPON"},
      {"a bow with arrows in the bag", {entryRulesItem(6, bow), entryRulesItem(20, arrows)}, ""},
      {"a bow without arrows", {entryRulesItem(6, bow)}, "NO_AMMO"},
      {"a bow with an empty stack", {entryRulesItem(6, bow), entryRulesItem(20, arrows, 0)}, "NO_AMMO"},
      {"a crossbow with only arrows", {entryRulesItem(6, crossbow), entryRulesItem(14, arrows)}, "NO_BOLTS"},
      {"a crossbow with bolts in the shield slot",
       {entryRulesItem(6, crossbow), entryRulesItem(7, bolts)},
       ""},
      {"untyped ammunition in the shield slot",
       {entryRulesItem(6, bow), entryRulesItem(7, std::nullopt)},
       ""},
      {"arrows in an equipment slot do not count",
       {entryRulesItem(6, bow), entryRulesItem(9, arrows)},
       "NO_AMMO"},
  };
  for (const Case& c : cases) {
    vantrel::game::InventoryModel inventory;
    entryRulesStore(inventory, c.items);
    EXPECT_EQ(weaponProblem(inventory), c.problem) << c.title;
  }
  // Durability without a maximum says nothing about a break.
  vantrel::game::InventoryModel inventory;
  vantrel::game::ItemStack noMax = entryRulesItem(6, sword);
  noMax.data = 0.0;
  entryRulesStore(inventory, {noMax});
  EXPECT_EQ(weaponProblem(inventory), "");
}

TEST(MonsterSkills, TableReading) {
  MonsterSkillTable table;
  table["MOB_KEPT"] = {1};
  readMonsterSkills("MOB_A\t10,20\nno tab here\n\nMOB_B\t 5, +6,-1,x,\nMOB_A\t30\ncode\tid\nMOB_C\t7,,8",
                    table);
  EXPECT_EQ(table["MOB_A"], (std::vector<uint32_t>{30}));
  EXPECT_EQ(table["MOB_B"], (std::vector<uint32_t>{5, 6, 0xFFFFFFFFu, 0, 0}));
  EXPECT_EQ(table["MOB_C"], (std::vector<uint32_t>{7, 0, 8}));
  EXPECT_EQ(table["code"], (std::vector<uint32_t>{0})) << "a header is a record";
  EXPECT_EQ(table["MOB_KEPT"], (std::vector<uint32_t>{1})) << "keys absent from the file stay";
  EXPECT_EQ(table.count("no tab here"), 0u);
}

TEST(WorldMapPlayers, BatchOverThreeMessagesPublishesOnce) {
  MapPlayerTracker tracker;
  int publishes = 0;
  tracker.publish = [&](const std::vector<MapPlayerMarker>&) { ++publishes; };
  tracker.onMessage(R"({"serverTick":5,"more":true,"players":[{"entityId":1,"regionId":24252,"x":960,"z":0,)"
                    R"("charName":"A","principalType":"bot"}]})",
                    99, 1920.0);
  tracker.onMessage(R"({"serverTick":5,"more":true,"players":[{"entityId":99,"regionId":1,"x":0,"z":0}]})",
                    99, 1920.0);
  EXPECT_EQ(publishes, 0);
  tracker.onMessage(R"({"serverTick":5,"players":[{"entityId":2,"regionId":32773,"x":-960,"z":1920},)"
                    R"({"entityId":3,"x":1,"z":1}]})",
                    99, 1920.0);
  EXPECT_EQ(publishes, 1);
  ASSERT_EQ(tracker.published().size(), 2u) << "the own entity and an entry without a region are skipped";
  const MapPlayerMarker& a = tracker.published()[0];
  EXPECT_EQ(a.name, "A");
  EXPECT_TRUE(a.bot);
  EXPECT_DOUBLE_EQ(a.mapX, 188.5);
  EXPECT_DOUBLE_EQ(a.mapZ, 94.0);
  const MapPlayerMarker& cave = tracker.published()[1];
  EXPECT_DOUBLE_EQ(cave.mapX, 127.5);
  EXPECT_DOUBLE_EQ(cave.mapZ, 129.0);
}

TEST(WorldMapPlayers, TickChangeDropsThePartAndDeltasNeedAFullList) {
  MapPlayerTracker tracker;
  int publishes = 0;
  tracker.publish = [&](const std::vector<MapPlayerMarker>&) { ++publishes; };
  tracker.onMessage(R"({"delta":true,"players":[{"entityId":4,"regionId":1,"x":0,"z":0}]})", 0, 1920.0);
  EXPECT_EQ(publishes, 0) << "a delta before any full list";
  EXPECT_FALSE(tracker.haveFullList());
  tracker.onMessage(R"({"serverTick":5,"more":true,"players":[{"entityId":1,"regionId":1,"x":0,"z":0}]})", 0,
                    1920.0);
  tracker.onMessage(R"({"serverTick":6,"players":[{"entityId":2,"regionId":1,"x":0,"z":0}]})", 0, 1920.0);
  ASSERT_EQ(tracker.published().size(), 1u);
  EXPECT_EQ(tracker.published()[0].entityId, 2) << "the first part of tick 5 was dropped";

  tracker.onMessage(R"({"delta":true,"removed":[2, 1e30],"players":[{"entityId":5,"regionId":1,"x":0,"z":0,)"
                    R"("charName":"E"}]})",
                    0, 1920.0);
  ASSERT_EQ(tracker.published().size(), 1u);
  EXPECT_EQ(tracker.published()[0].entityId, 5);
  tracker.onMessage(R"({"delta":true,"players":[{"entityId":5,"regionId":1,"x":0,"z":0,"charName":"F"}]})", 0,
                    1920.0);
  ASSERT_EQ(tracker.published().size(), 1u);
  EXPECT_EQ(tracker.published()[0].name, "F");
  EXPECT_EQ(publishes, 3);
  tracker.onMessage("[1,2]", 0, 1920.0);
  tracker.onMessage("{broken", 0, 1920.0);
  EXPECT_EQ(publishes, 3);
}

TEST(ItemUseSounds, PotionThrowRepairAndRevive) {
  SoundFeed feed;
  std::vector<std::string> cues;
  feed.cue = [&](const std::string& cue, const std::string& detail) { cues.push_back(cue + " " + detail); };
  feed.playerCue = [&](const std::string& kind, const std::string& cue) { cues.push_back(kind + ":" + cue); };
  vantrel::game::InventoryModel inventory;
  vantrel::game::ItemStack sword = entryRulesItem(6, std::nullopt);
  sword.data = 0.0;
  vantrel::game::ItemStack shield = entryRulesItem(7, std::nullopt);
  shield.data = 10.0;
  entryRulesStore(inventory, {sword, shield});
  feed.inventory = [&] { return &inventory; };

  feed.onServerMessage(0x8031, R"({"result":"applied","hp":10,"mp":5})");
  feed.onServerMessage(0x8031, R"({"result":"refused","hp":10,"mp":5})");
  feed.onServerMessage(0x8031, R"({"result":"applied","hp":10})");
  feed.noteDropSent("op-1");
  feed.onServerMessage(0x8031, R"({"result":"applied","operationId":"op-2"})");
  feed.onServerMessage(0x8031, R"({"result":"applied","operationId":"op-1"})");
  feed.onServerMessage(0x8031, R"({"result":"applied","operationId":"op-1"})");
  feed.onServerMessage(0x8081, R"({"slot":6,"remaining":30})");
  feed.onServerMessage(0x8081, R"({"slot":7,"remaining":30})");
  feed.onServerMessage(0x8081, R"({"slot":7,"remaining":5})");
  feed.onServerMessage(0x8081, R"({"slot":9,"remaining":5})");
  feed.onServerMessage(0x8030, R"({"result":"applied","hp":10,"mp":5})");
  EXPECT_EQ(cues,
            (std::vector<std::string>{"SND_POTION -", "PLAYER:SND_THROW", "SND_REVIVE -", "SND_REPAIR -"}));
  EXPECT_TRUE(feed.pendingDrops.empty());

  for (int i = 0; i < 70; ++i) feed.noteDropSent("op" + std::to_string(i));
  EXPECT_LE(feed.pendingDrops.size(), 65u);
}
