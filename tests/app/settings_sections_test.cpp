#include "app/world/wiring/settings_sections.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/world/world_scene.h"
#include "game/model/character/weapon_swap.h"

namespace vantrel_app {
namespace {

using vantrel::game::Settings;
using vantrel::net::Json;

Json parse(const char* text) {
  std::optional<Json> j = Json::parse(text);
  EXPECT_TRUE(j.has_value()) << text;
  return j ? *j : Json();
}

Settings withSwaps(const std::string& key) {
  Settings s;
  vantrel::game::WeaponSwapSets sets{};
  sets[0] = {"ITEM_SWORD_A", "ITEM_SHIELD_A"};
  sets[2] = {"ITEM_BOW_C", ""};
  vantrel::game::weaponSwapSave(s, key, sets);
  s.setImbueSkill(key, "SKILL_FIRE_IMBUE");
  s.quickPages = 3;
  s.extQuickSlot = 1 | 4 | 32;
  return s;
}

TEST(SkillbarSection, ExportOnDesktopAndTouch) {
  const Settings s = withSwaps("Hero");
  const Json stored = parse(R"({"ext":{"expanded":false},"other":7})");
  Json desktop = sections::exportSkillbar(&stored, s, "Hero", true);
  EXPECT_EQ(desktop, parse(R"({"ext":{"expanded":true,"vertical":false,"doubleLine":true,"transparent":false,
      "lock":false,"fixed":true},"other":7,"quickPages":3,"imbue":"SKILL_FIRE_IMBUE",
      "weaponSwap":[{"weapon":"ITEM_SWORD_A","shield":"ITEM_SHIELD_A"},{"weapon":null,"shield":null},
                    {"weapon":"ITEM_BOW_C","shield":null},{"weapon":null,"shield":null}]})"));
  // The touch layout keeps a desktop's "ext" and writes one only when missing.
  Json touch = sections::exportSkillbar(&stored, s, "Hero", false);
  EXPECT_EQ(*touch.find("ext"), parse(R"({"expanded":false})"));
  touch = sections::exportSkillbar(nullptr, s, "Hero", false);
  EXPECT_EQ(touch.find("ext")->find("fixed")->boolValue, true);
  // Another character has nothing: null imbue and empty sets; a stored value
  // that is not an object contributes nothing.
  const Json notObject = parse("[1,2]");
  Json other = sections::exportSkillbar(&notObject, s, "*", true);
  EXPECT_EQ(other.find("imbue")->type, Json::Type::Null);
  EXPECT_EQ(other.find("weaponSwap")->arrayValue.size(), 4u);
  EXPECT_EQ(other.find("weaponSwap")->arrayValue[0], parse(R"({"weapon":null,"shield":null})"));
}

TEST(SkillbarSection, ImportReadsEachMemberByTypeAndRange) {
  struct Row {
    const char* name;
    const char* value;
    int quickPages;
    const char* imbue;
    int ext;
  };
  const Row rows[] = {
      {"7 pages is out of range", R"({"quickPages":7})", 3, "SKILL_FIRE_IMBUE", 37},
      {"2.9 pages truncates", R"({"quickPages":2.9})", 2, "SKILL_FIRE_IMBUE", 37},
      {"-0.5 is out of range", R"({"quickPages":-0.5})", 3, "SKILL_FIRE_IMBUE", 37},
      {"huge number", R"({"quickPages":1e300})", 3, "SKILL_FIRE_IMBUE", 37},
      {"pages as text", R"({"quickPages":"2"})", 3, "SKILL_FIRE_IMBUE", 37},
      {"null imbue clears", R"({"imbue":null})", 3, "", 37},
      {"number imbue leaves", R"({"imbue":5})", 3, "SKILL_FIRE_IMBUE", 37},
      {"new imbue", R"({"imbue":"SKILL_ICE_IMBUE"})", 3, "SKILL_ICE_IMBUE", 37},
      {"ext bits", R"({"ext":{"expanded":false,"vertical":true,"lock":1,"fixed":null}})", 3,
       "SKILL_FIRE_IMBUE", 4 | 32 | 2},
      {"not an object", R"([{"quickPages":1}])", 3, "SKILL_FIRE_IMBUE", 37},
  };
  for (const Row& r : rows) {
    const Settings s = withSwaps("Hero");
    const Settings next = sections::importSkillbar(parse(r.value), s, "Hero");
    EXPECT_EQ(next.quickPages, r.quickPages) << r.name;
    EXPECT_EQ(next.imbueSkillFor("Hero"), r.imbue) << r.name;
    EXPECT_EQ(next.extQuickSlot, r.ext) << r.name;
  }
}

TEST(SkillbarSection, WeaponSwapTakesTheFirstFourEntries) {
  const Settings s = withSwaps("Hero");
  const Json six =
      parse(R"({"weaponSwap":[{"weapon":"ITEM_A","shield":"ITEM_B"},7,{"weapon":5,"shield":"ITEM_D"},
      {"weapon":"ITEM_E"},{"weapon":"ITEM_F","shield":"ITEM_G"},{"weapon":"ITEM_H"}]})");
  const vantrel::game::WeaponSwapSets sets =
      vantrel::game::weaponSwapLoad(sections::importSkillbar(six, s, "Hero"), "Hero");
  EXPECT_EQ(sets[0].weapon, "ITEM_A");
  EXPECT_EQ(sets[0].shield, "ITEM_B");
  EXPECT_EQ(sets[1].weapon, "");
  EXPECT_EQ(sets[2].weapon, "");
  EXPECT_EQ(sets[2].shield, "ITEM_D");
  EXPECT_EQ(sets[3].weapon, "ITEM_E");
  EXPECT_EQ(sets[3].shield, "");
  // A short array empties the missing entries.
  const vantrel::game::WeaponSwapSets one = vantrel::game::weaponSwapLoad(
      sections::importSkillbar(parse(R"({"weaponSwap":[{"weapon":"ITEM_Z"}]})"), s, "Hero"), "Hero");
  EXPECT_EQ(one[0].weapon, "ITEM_Z");
  EXPECT_EQ(one[2].weapon, "");
  // An export read back changes nothing.
  EXPECT_TRUE(sections::importSkillbar(sections::exportSkillbar(nullptr, s, "Hero", true), s, "Hero") == s);
}

TEST(SkillbarSection, SyncableUnlessFourPagesAndNoImbue) {
  Settings s;
  s.quickPages = 4;
  EXPECT_FALSE(sections::skillbarSyncable(s, "*"));
  s.setImbueSkill("*", "SKILL_FIRE_IMBUE");
  EXPECT_TRUE(sections::skillbarSyncable(s, "*"));
  EXPECT_FALSE(sections::skillbarSyncable(s, "Other"));
  s.quickPages = 2;
  EXPECT_TRUE(sections::skillbarSyncable(s, "Other"));
}

TEST(UiSection, ExportAndSyncable) {
  Settings s;
  EXPECT_EQ(sections::exportUi(s), parse(R"({"windows":{},"v":1})"));
  EXPECT_FALSE(sections::uiSyncable(s));
  s.setWindowPositions({{"bag", 10, 20}, {"skills", 500, 0}});
  EXPECT_EQ(sections::exportUi(s),
            parse(R"({"windows":{"bag":{"x":10,"y":20},"skills":{"x":500,"y":0}},"v":1})"));
  EXPECT_TRUE(sections::uiSyncable(s));
}

TEST(UiSection, ImportClampsSkipsAndClears) {
  struct Row {
    const char* name;
    const char* value;
    const char* windowPos;
  };
  const Row rows[] = {
      {"clamped", R"({"windows":{"bag":{"x":1200.7,"y":-5}}})", "bag:1000:0"},
      {"huge and tiny numbers saturate before the clamp", R"({"windows":{"bag":{"x":1e300,"y":-1e300}}})",
       "bag:1000:0"},
      {"without y", R"({"windows":{"bag":{"x":10},"map":{"x":1,"y":2}}})", "map:1:2"},
      {"text coordinates", R"({"windows":{"bag":{"x":"10","y":2}}})", ""},
      {"refused name", R"({"windows":{"a:b":{"x":1,"y":2},"map":{"x":3,"y":4}}})", "map:3:4"},
      {"no windows", R"({"v":1})", ""},
      {"windows not an object", R"({"windows":[1]})", ""},
      {"not an object", R"(5)", ""},
  };
  for (const Row& r : rows) {
    Settings s;
    s.setWindowPositions({{"old", 5, 5}});
    EXPECT_EQ(sections::importUi(parse(r.value), s).windowPos, r.windowPos) << r.name;
  }
  // At most 80 windows stay.
  Json many = Json::object();
  Json windows = Json::object();
  for (int i = 0; i < 90; ++i) windows.set("w" + std::to_string(i), parse(R"({"x":1,"y":1})"));
  many.set("windows", windows);
  EXPECT_EQ(sections::importUi(many, Settings{}).windowPositions().size(), 80u);
}

// ---- The scene's bindings with the character settings model ----

struct SectionRig {
  SectionRig() {
    dir = std::filesystem::temp_directory_path() / ("vantrel-sections-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    scene->context.uiMode = 1;
    scene->inWorld = true;
  }
  ~SectionRig() {
    scene.reset();
    std::filesystem::remove_all(dir);
  }
  // A full state of the character settings with `sections`.
  void serverState(int revision, const char* sections) {
    scene->gameState.characterSettings.applyState(
        parse(("{\"revision\":" + std::to_string(revision) + ",\"sections\":" + sections + "}").c_str()),
        0.0);
  }
  std::filesystem::path dir;
  std::unique_ptr<WorldScene> scene = std::make_unique<WorldScene>();
};

TEST(SettingsSectionsScene, BoundOnceAndServerValuesApplied) {
  SectionRig rig;
  WorldScene& s = *rig.scene;
  s.updateWorld(0.016f, 1.0, false);
  s.updateWorld(0.016f, 1.1, false);
  EXPECT_TRUE(s.skillbarSectionBound);
  EXPECT_TRUE(s.uiSectionBound);
  EXPECT_EQ(s.gameState.characterSettings.bindings.size(), 2u);

  rig.serverState(
      3, R"({"skillbar":{"quickPages":2.9,"imbue":"SKILL_X"},"ui":{"windows":{"bag":{"x":1200.7,"y":-5}}}})");
  EXPECT_EQ(s.settings.quickPages, 2);
  EXPECT_EQ(s.settings.imbueSkillFor("*"), "SKILL_X");  // no character chosen: the key "*"
  EXPECT_EQ(s.settings.windowPos, "bag:1000:0");
  // Applying the server's values marks nothing for upload.
  EXPECT_TRUE(s.gameState.characterSettings.dirty.empty());
}

TEST(SettingsSectionsScene, MissingSectionsAreSeededWhenTheresLocalData) {
  SectionRig rig;
  WorldScene& s = *rig.scene;
  s.settings.quickPages = 4;  // nothing worth seeding for the skill bar
  s.settings.setWindowPositions({{"bag", 1, 2}});
  s.updateWorld(0.016f, 1.0, false);
  rig.serverState(1, "{}");
  EXPECT_EQ(s.gameState.characterSettings.dirty, (std::set<std::string>{"ui"}));
  const std::optional<std::string> upload = s.gameState.characterSettings.takeUpload(1e12);
  ASSERT_TRUE(upload.has_value());
  EXPECT_EQ(parse(upload->c_str()),
            parse(R"({"action":"set","sections":{"ui":{"windows":{"bag":{"x":1,"y":2}},"v":1}}})"));
}

TEST(SettingsSectionsScene, UnchangedImportLeavesTheSettingsFileAlone) {
  SectionRig rig;
  WorldScene& s = *rig.scene;
  const std::filesystem::path file = rig.dir / "settings.cfg";
  vantrel::game::SettingsStore& store = s.ui.settingsStore();
  store.load(file);
  Settings start = store.current();
  start.quickPages = 2;
  start.setWindowPositions({{"bag", 1000, 0}});
  store.update(start);
  ASSERT_TRUE(std::filesystem::exists(file));
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  std::filesystem::last_write_time(file, old);
  s.uiStarted = true;
  s.updateWorld(0.016f, 1.0, false);
  rig.serverState(1, R"({"skillbar":{"quickPages":2},"ui":{"windows":{"bag":{"x":1000.4,"y":0}}}})");
  EXPECT_EQ(std::filesystem::last_write_time(file), old);
  // A change is saved.
  rig.serverState(
      2, R"({"skillbar":{"quickPages":2},"ui":{"windows":{"bag":{"x":1200.7,"y":-5},"map":{"x":3,"y":4}}}})");
  EXPECT_NE(std::filesystem::last_write_time(file), old);
  EXPECT_EQ(store.current().windowPos, "bag:1000:0,map:3:4");
  s.uiStarted = false;
}

TEST(SettingsSectionsScene, TheListenerMarksTheChangedSections) {
  struct Row {
    const char* name;
    void (*change)(Settings&);
    bool skillbar, ui;
  };
  const Row rows[] = {
      {"page count", [](Settings& n) { n.quickPages = 2; }, true, false},
      {"ext bits", [](Settings& n) { n.extQuickSlot ^= 8; }, true, false},
      {"imbue of the key *", [](Settings& n) { n.setImbueSkill("*", "SKILL_X"); }, true, false},
      {"imbue of another character", [](Settings& n) { n.setImbueSkill("Other", "SKILL_X"); }, false, false},
      {"weapon swap of *",
       [](Settings& n) {
         vantrel::game::WeaponSwapSets sets{};
         sets[1].shield = "ITEM_SHIELD";
         vantrel::game::weaponSwapSave(n, "*", sets);
       },
       true, false},
      {"window position",
       [](Settings& n) {
         n.setWindowPositions({{"bag", 4, 4}});
       },
       false, true},
      {"master volume", [](Settings& n) { n.masterVolume = 10; }, false, false},
  };
  for (const Row& r : rows) {
    SectionRig rig;
    WorldScene& s = *rig.scene;
    s.updateWorld(0.016f, 1.0, false);
    Settings next = s.settings;
    r.change(next);
    s.onSettingsChanged(next);
    EXPECT_EQ(s.gameState.characterSettings.dirty.count("skillbar") == 1, r.skillbar) << r.name;
    EXPECT_EQ(s.gameState.characterSettings.dirty.count("ui") == 1, r.ui) << r.name;
  }
}

TEST(SettingsSectionsScene, OnlyViewKeysRestartTheAdaptiveMeasurements) {
  SectionRig rig;
  WorldScene& s = *rig.scene;
  const int revision = s.settingsRevision;
  s.qualityGovernor.frameMs = {16.0, 17.0};
  Settings next = s.settings;
  next.masterVolume = s.settings.masterVolume == 10 ? 20 : 10;
  s.onSettingsChanged(next);
  EXPECT_EQ(s.qualityGovernor.frameMs.size(), 2u);
  EXPECT_EQ(s.settingsRevision, revision + 1);
  EXPECT_EQ(s.frameCapCheckedAt, -10.0);
  next.shadowDetail = s.settings.shadowDetail == 2 ? 1 : 2;
  s.onSettingsChanged(next);
  EXPECT_TRUE(s.qualityGovernor.frameMs.empty());
  EXPECT_EQ(s.settings.shadowDetail, next.shadowDetail);
}

TEST(SettingsSectionsScene, GameplaySettings) {
  SectionRig rig;
  WorldScene& s = *rig.scene;
  struct Row {
    int uiMode, quickPages, pageBefore, bars, pageAfter;
  };
  const Row rows[] = {{0, 3, 4, 3, 1}, {0, 0, 4, 0, 4}, {0, 3, 2, 3, 2}, {1, 3, 4, 0, 4}};
  for (const Row& r : rows) {
    s.context.uiMode = static_cast<uint8_t>(r.uiMode);
    s.settings.quickPages = r.quickPages;
    s.hudBridge.slotPage = r.pageBefore;
    s.applyGameplaySettings();
    EXPECT_EQ(s.hudBridge.visibleBars, r.bars) << r.uiMode << " " << r.quickPages << " " << r.pageBefore;
    EXPECT_EQ(s.hudBridge.slotPage, r.pageAfter) << r.uiMode << " " << r.quickPages << " " << r.pageBefore;
  }
  s.settings.showDamage = false;
  s.settings.allowWhispers = false;
  s.settings.allowExchangeRequests = false;
  s.settings.partyVoicePushToTalk = false;
  s.settings.allowGameGuide = false;
  s.settings.batterySaver = true;
  s.fxReady = true;
  s.applyGameplaySettings();
  EXPECT_FALSE(s.hudBridge.damageNumbers);
  EXPECT_FALSE(s.gameState.allowWhispers);
  EXPECT_FALSE(s.gameState.allowExchangeRequests);
  EXPECT_TRUE(s.gameState.allowPartyInvites);
  EXPECT_FALSE(s.gameState.partyVoice.pushToTalk);
  EXPECT_FALSE(s.allowGameGuide);
  EXPECT_EQ(s.fxDirector.detailScale, 0.5f);
}

}  // namespace
}  // namespace vantrel_app
