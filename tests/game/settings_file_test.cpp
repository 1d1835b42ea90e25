#include "game/settings/settings_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "core/file_write.h"
#include "core/log.h"

namespace vantrel::game {
namespace {

namespace fs = std::filesystem;

struct LayoutGuard {
  explicit LayoutGuard(bool desktop) { setSettingsDesktopLayout(desktop); }
  ~LayoutGuard() { setSettingsDesktopLayout(false); }
};

class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("gs3_settings_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    setFileWriteHookForTesting(nullptr);
    fs::remove_all(dir_);
  }
  void write(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  fs::path dir_;
};

TEST(SettingsFormat, DefaultRecordHas127Lines) {
  const std::string text = formatSettings(Settings());
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 127);
  EXPECT_EQ(text.rfind("graphics=1\n", 0), 0u);
  EXPECT_TRUE(text.ends_with("\nhelpEmail=\n"));
  EXPECT_NE(text.find("\ndesktopUiScale=1\n"), std::string::npos);
  EXPECT_NE(text.find("\nuniqueLeft=-1\n"), std::string::npos);
  EXPECT_NE(text.find("\nthermalCap=1\nbatterySaver=0\n"), std::string::npos);
  EXPECT_EQ(parseSettings(text), Settings());
}

// Switches the C locale to a comma-decimal one, compiling it with localedef
// into a temporary folder when the system has none installed.
bool useCommaDecimalLocale(const fs::path& folder) {
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
    if (std::setlocale(LC_ALL, name)) return true;
  }
  fs::create_directories(folder);
  const std::string command =
      "localedef -i de_DE -f UTF-8 '" + (folder / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return false;
  ::setenv("LOCPATH", folder.c_str(), 1);
  return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

TEST_F(SettingsFileTest, NumbersIgnoreTheProcessLocale) {
  // A comma-decimal locale must neither write "1,25" nor read "1.25" as 1.
  if (!useCommaDecimalLocale(dir_ / "locale")) GTEST_SKIP() << "no comma-decimal locale available";
  char probe[16];
  std::snprintf(probe, sizeof probe, "%g", 1.25);
  Settings s;
  s.desktopUiScale = 1.25;
  const std::string text = formatSettings(s);
  const Settings back = parseSettings("desktopUiScale=1.5\n");
  std::setlocale(LC_ALL, "C");
  ::unsetenv("LOCPATH");
  ASSERT_STREQ(probe, "1,25");  // the locale really is in force
  EXPECT_NE(text.find("\ndesktopUiScale=1.25\n"), std::string::npos);
  EXPECT_EQ(back.desktopUiScale, 1.5);
}

TEST(SettingsParse, LineRules) {
  struct Case {
    const char* text;
    std::function<bool(const Settings&)> check;
  };
  const Case cases[] = {
      {"musicVolume=20\r\nvsync=0 \r \n", [](const Settings& s) { return s.musicVolume == 20 && !s.vsync; }},
      {"graphics = 3\n", [](const Settings& s) { return s.graphics == 1; }},
      {" graphics=3\n", [](const Settings& s) { return s.graphics == 1; }},
      {"vsync=true", [](const Settings& s) { return s.vsync; }},
      {"vsync=TRUE", [](const Settings& s) { return !s.vsync; }},
      {"vsync=yes", [](const Settings& s) { return !s.vsync; }},
      {"vsync=2", [](const Settings& s) { return !s.vsync; }},
      {"vsync=", [](const Settings& s) { return !s.vsync; }},
      {"hudScale=85%", [](const Settings& s) { return s.hudScale == 85; }},
      {"musicVolume=abc", [](const Settings& s) { return s.musicVolume == 0; }},
      {"partyVoiceMicGain=500", [](const Settings& s) { return s.partyVoiceMicGain == 200; }},
      {"partyVoiceMicGain=-4", [](const Settings& s) { return s.partyVoiceMicGain == 0; }},
      {"#musicVolume=5\nmusicVolume=6\nmusicVolume=7", [](const Settings& s) { return s.musicVolume == 7; }},
      {"\xEF\xBB\xBFmusicVolume=5\n", [](const Settings& s) { return s.musicVolume == 45; }},
      {"helpEmail=  a=b  \n", [](const Settings& s) { return s.helpEmail == "  a=b"; }},
      {"noSuchKey=1\nmusicVolume\n", [](const Settings& s) { return s.musicVolume == 45; }},
  };
  for (const Case& c : cases) EXPECT_TRUE(c.check(parseSettings(c.text))) << c.text;
}

TEST(SettingsParse, PresetDerivationAndMigration) {
  {
    const Settings s = parseSettings("graphics=4\n");
    Settings preset;
    preset.applyGraphicsPreset(4, false);
    EXPECT_EQ(s.graphics, 4);
    EXPECT_EQ(s.lensFlare, preset.lensFlare);
    EXPECT_EQ(s.grassDistance, 100);
    EXPECT_EQ(s.bloomIntensity, 100);
    EXPECT_EQ(s.textureAnisotropy, 4);
    EXPECT_FALSE(s.graphicsCustom);
    EXPECT_FALSE(settingsProfileMigrated());
  }
  {
    // No detail line: a custom flag does not keep stale details.
    const Settings s = parseSettings("graphics=3\ngraphicsCustom=1\nlensFlare=0\n");
    EXPECT_TRUE(s.lensFlare);
    EXPECT_FALSE(s.graphicsCustom);
  }
  LayoutGuard desktop(true);
  {
    const Settings s = parseSettings("");
    EXPECT_EQ(s.graphics, 2);
    EXPECT_EQ(s.pcProfile, 1);
    EXPECT_TRUE(settingsProfileMigrated());
  }
  {
    const Settings s = parseSettings("graphics=1\nshadowDetail=1\ngraphicsCustom=0\n");
    EXPECT_EQ(s.graphics, 2);
    EXPECT_EQ(s.shadowDetail, 2);
    EXPECT_FALSE(s.muteInBackground);
    EXPECT_EQ(s.pcProfile, 1);
  }
  {
    const Settings s = parseSettings("graphics=1\nshadowDetail=0\ngraphicsCustom=1\n");
    EXPECT_EQ(s.graphics, 1);
    EXPECT_EQ(s.shadowDetail, 0);
    EXPECT_TRUE(s.graphicsCustom);
    EXPECT_FALSE(s.muteInBackground);
    EXPECT_EQ(s.pcProfile, 1);
  }
  {
    parseSettings("pcProfile=1\n");
    EXPECT_FALSE(settingsProfileMigrated());
  }
}

TEST_F(SettingsFileTest, LoadUsesALexicalPathAndRewritesMigratedFiles) {
  LayoutGuard desktop(true);
  write(dir_ / "settings.cfg", "graphics=1\nshadowDetail=1\ngraphicsCustom=0\nmusicVolume=12\n");
  SettingsStore store;
  int calls = 0;
  store.onChanged = [&](const Settings&) { ++calls; };
  store.load(dir_ / "ui" / ".." / "settings.cfg");  // "ui" does not exist
  EXPECT_EQ(store.path(), dir_ / "settings.cfg");
  EXPECT_EQ(store.current().graphics, 2);
  EXPECT_EQ(store.current().musicVolume, 12);
  EXPECT_EQ(store.changeCount(), 1);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(read(dir_ / "settings.cfg"), formatSettings(store.current()));
  EXPECT_FALSE(fs::exists(dir_ / "settings.cfg.tmp"));
}

TEST_F(SettingsFileTest, MissingFile) {
  {
    SettingsStore store;
    store.load(dir_ / "settings.cfg");
    EXPECT_EQ(store.changeCount(), 0);
    EXPECT_EQ(store.current(), Settings());
  }
  LayoutGuard desktop(true);
  SettingsStore store;
  store.load(dir_ / "settings.cfg");
  EXPECT_EQ(store.changeCount(), 1);
  EXPECT_EQ(store.current().pcProfile, 1);
  EXPECT_FALSE(fs::exists(dir_ / "settings.cfg"));
}

TEST_F(SettingsFileTest, UpdateSavesCountsAndAnnouncesRealChanges) {
  write(dir_ / "settings.cfg", "musicVolume=10\n");
  SettingsStore store;
  int calls = 0;
  store.onChanged = [&](const Settings& s) {
    ++calls;
    EXPECT_EQ(s.musicVolume, 30);
  };
  store.load(dir_ / "settings.cfg");
  Settings copy = store.current();
  copy.renderScale = 101;  // normalises back to the stored 100
  store.update(copy);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(store.changeCount(), 1);
  EXPECT_EQ(read(dir_ / "settings.cfg"), "musicVolume=10\n");
  copy.musicVolume = 30;
  store.update(copy);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(store.changeCount(), 2);
  EXPECT_EQ(parseSettings(read(dir_ / "settings.cfg")).musicVolume, 30);
}

TEST_F(SettingsFileTest, FailedSaveKeepsTheOldFileAndWarns) {
  const std::string old = formatSettings(Settings());
  write(dir_ / "settings.cfg", old);
  SettingsStore store;
  store.load(dir_ / "settings.cfg");
  closeLogForTesting();
  openLog(false, (dir_ / "logs").string());
  setFileWriteHookForTesting([](const fs::path& temp) {
    EXPECT_TRUE(fs::exists(temp));
    return false;  // the write failed after the temporary file was filled
  });
  Settings copy = store.current();
  copy.musicVolume = 1;
  store.update(copy);
  const std::string log = read(logFilePath());
  closeLogForTesting();
  EXPECT_EQ(store.current().musicVolume, 1);
  EXPECT_EQ(read(dir_ / "settings.cfg"), old);
  EXPECT_FALSE(fs::exists(dir_ / "settings.cfg.tmp"));
  EXPECT_NE(log.find(" W/Settings: could not save "), std::string::npos) << log;
}

TEST_F(SettingsFileTest, WriterKilledBeforeTheRenameLeavesTheOldFile) {
  const std::string old = formatSettings(Settings());
  write(dir_ / "settings.cfg", old);
  const fs::path path = dir_ / "settings.cfg";
  EXPECT_EXIT(
      {
        SettingsStore store;
        store.load(path);
        setFileWriteHookForTesting([](const fs::path&) -> bool { ::_exit(7); });
        Settings copy = store.current();
        copy.musicVolume = 1;
        store.update(copy);
      },
      ::testing::ExitedWithCode(7), "");
  EXPECT_EQ(read(path), old);
  EXPECT_EQ(parseSettings(read(dir_ / "settings.cfg.tmp")).musicVolume, 1);  // the new text never replaced it
}

TEST_F(SettingsFileTest, UnwritableTemporaryFile) {
  write(dir_ / "settings.cfg", "musicVolume=10\n");
  fs::create_directory(dir_ / "settings.cfg.tmp");  // the temporary file cannot be created
  SettingsStore store;
  store.load(dir_ / "settings.cfg");
  EXPECT_FALSE(store.save());
  EXPECT_EQ(read(dir_ / "settings.cfg"), "musicVolume=10\n");
}

}  // namespace
}  // namespace vantrel::game

namespace vantrel::game {
namespace {

TEST(SettingsDefaults, MissingKeysKeepTheirDefaults) {
  const Settings fromEmpty = parseSettings("graphics=1\n");
  EXPECT_EQ(fromEmpty.musicVolume, 45);
  EXPECT_EQ(fromEmpty.hudScale, 85);
  EXPECT_EQ(fromEmpty.extQuickSlot, 38);
  EXPECT_EQ(fromEmpty.windowWidth, 0);
  EXPECT_EQ(fromEmpty.windowHeight, 0);
  EXPECT_EQ(fromEmpty.desktopUiScale, 1.0);
  EXPECT_EQ(fromEmpty.cameraRotateButton, "right");
  EXPECT_TRUE(fromEmpty.framePacing);
  EXPECT_FALSE(fromEmpty.showPerformance);
  EXPECT_EQ(Settings(), Settings());
  EXPECT_EQ(formatSettings(Settings()), formatSettings(Settings()));
}

}  // namespace
}  // namespace vantrel::game
