#include "game/model/social/character_settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/state/game_state.h"

namespace vantrel::game {
namespace {

using net::Json;

Json settingsJson(const std::string& text) {
  std::optional<Json> j = Json::parse(text);
  EXPECT_TRUE(j.has_value()) << text;
  return j ? *j : Json();
}

// A section bound to a local value; records what the server applied.
struct LocalSection {
  std::optional<Json> value;
  bool hasLocal = false;
  std::vector<Json> applied;
  CharacterSettings::Section binding() {
    CharacterSettings::Section s;
    s.current = [this] { return value; };
    s.apply = [this](const Json& v) {
      applied.push_back(v);
      value = v;
    };
    s.hasLocal = [this] { return hasLocal; };
    return s;
  }
};

TEST(CharacterSettingsSync, ReconcileOnTheFullStateAndOnLateBinding) {
  struct Row {
    const char* name;
    const char* sections;
    const char* local;
    bool hasLocal;
    int applied;
    bool dirty;
    double deadline;
  };
  const Row rows[] = {
      {"server differs: applied", R"({"s":{"a":2}})", R"({"a":1})", true, 1, false, -1},
      {"server equal: nothing", R"({"s":{"a":1}})", R"({"a":1})", true, 0, false, -1},
      {"no server copy, local data: seeded", "{}", R"({"a":1})", true, 0, true, 250},
      {"no server copy, nothing local", "{}", R"({"a":1})", false, 0, false, -1},
  };
  for (const Row& r : rows) {
    for (bool bindFirst : {true, false}) {
      CharacterSettings m;
      LocalSection local;
      local.value = settingsJson(r.local);
      local.hasLocal = r.hasLocal;
      const std::string state = std::string(R"({"revision":1,"sections":)") + r.sections + "}";
      if (bindFirst) m.update("s", local.binding(), 0.0);
      EXPECT_TRUE(local.applied.empty());  // nothing before the first full state
      m.applyState(settingsJson(state), 0.0);
      if (!bindFirst) m.update("s", local.binding(), 0.0);
      EXPECT_EQ(static_cast<int>(local.applied.size()), r.applied) << r.name << bindFirst;
      EXPECT_EQ(m.dirty.count("s") == 1, r.dirty) << r.name << bindFirst;
      EXPECT_EQ(m.uploadDeadline, r.deadline) << r.name << bindFirst;
    }
  }
}

TEST(CharacterSettingsSync, ChangesUploadAckAndJournal) {
  CharacterSettings m;
  std::vector<std::string> saved;
  m.loadJournal([] { return std::string("old 3 1\nbroken x\nlater 1 1\n"); },
                [&](const std::string& text) { saved.push_back(text); });
  ASSERT_EQ(m.journal.size(), 1u);  // reading stops at the first bad line
  EXPECT_EQ(m.journal["old"].baseRevision, 3);

  LocalSection a;
  a.value = settingsJson(R"({"x":1})");
  m.update("a", a.binding(), 0.0);
  m.markDirty("nobody", 0.0);  // unbound: ignored
  m.markDirty("a", 100.0);
  EXPECT_EQ(m.uploadDeadline, 1600.0);
  EXPECT_FALSE(m.takeUpload(5000.0).has_value());  // not loaded yet
  m.applyState(settingsJson(R"({"revision":5,"sections":{"a":{"x":0}}})"), 200.0);
  EXPECT_TRUE(a.applied.empty());  // the local change stands
  EXPECT_FALSE(m.takeUpload(1599.0).has_value());
  const std::optional<std::string> upload = m.takeUpload(1600.0);
  ASSERT_TRUE(upload.has_value());
  EXPECT_EQ(*upload, R"({"action":"set","sections":{"a":{"x":1}}})");
  EXPECT_EQ(m.inFlight.count("a"), 1u);
  EXPECT_EQ(m.journal["a"].uploads, 1);
  EXPECT_EQ(saved.back(), "a 5 1\nold 3 1\n");
  EXPECT_TRUE(m.dirty.empty());
  EXPECT_EQ(m.uploadDeadline, -1);

  // The acknowledgement drops the journal entry and keeps the server copy.
  m.applyState(settingsJson(R"({"revision":6,"applied":["a",7]})"), 2000.0);
  EXPECT_TRUE(m.inFlight.empty());
  EXPECT_EQ(m.journal.count("a"), 0u);
  EXPECT_EQ(m.revision, 6);
  EXPECT_EQ(m.serverSections, settingsJson(R"({"a":{"x":0}})"));
  // An older full state is ignored; one without a revision too.
  m.applyState(settingsJson(R"({"revision":4,"sections":{}})"), 2100.0);
  m.applyState(settingsJson(R"({"sections":{}})"), 2100.0);
  EXPECT_EQ(m.serverSections, settingsJson(R"({"a":{"x":0}})"));
}

TEST(CharacterSettingsSync, RefusalsAndResetResend) {
  CharacterSettings m;
  LocalSection a;
  a.value = settingsJson("1");
  m.update("a", a.binding(), 0.0);
  m.applyState(settingsJson(R"({"revision":1,"sections":{"a":0}})"), 0.0);
  m.markDirty("a", 0.0);
  ASSERT_TRUE(m.takeUpload(1500.0).has_value());
  m.onError("CHARACTER_SETTINGS_INVALID", 1600.0);
  EXPECT_EQ(m.dirty.count("a"), 1u);
  EXPECT_EQ(m.uploadDeadline, -1);  // only the rate limit retries by itself
  m.onError("CHARACTER_SETTINGS_RATE_LIMITED", 1700.0);
  EXPECT_EQ(m.uploadDeadline, 5700.0);
  ASSERT_TRUE(m.takeUpload(5700.0).has_value());
  // Lost answer, then a reset: the section goes back to the changed ones.
  m.reset();
  EXPECT_FALSE(m.loaded);
  EXPECT_EQ(m.dirty.count("a"), 1u);
  EXPECT_TRUE(m.inFlight.empty());
  EXPECT_EQ(m.bindings.size(), 1u);
}

TEST(CharacterSettingsSync, GameStateRoutesStateAndErrors) {
  GameState state;
  LocalSection a;
  a.value = settingsJson("1");
  state.characterSettings.update("a", a.binding(), 0.0);
  state.onServerEvent(0x80c4, R"({"revision":2,"sections":{"a":3}})", 10.0);
  ASSERT_EQ(a.applied.size(), 1u);
  EXPECT_EQ(a.applied[0], Json(3));
  state.characterSettings.markDirty("a", 10.0);
  ASSERT_TRUE(state.characterSettings.takeUpload(2000.0).has_value());
  state.onServerEvent(0xffff, R"({"code":"CHARACTER_SETTINGS_RATE_LIMITED"})", 3000.0);
  EXPECT_EQ(state.characterSettings.uploadDeadline, 7000.0);
}

}  // namespace
}  // namespace vantrel::game
