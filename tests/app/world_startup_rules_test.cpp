// The start-up rules of the world scene that depend only on their inputs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/world/startup_rules.h"

using namespace vantrel_app;

namespace {
constexpr const char* kBuiltIn = "https://gw.example";
}

TEST(StartupRules, LoginModeAndAddressesFromTheThreeProperties) {
  struct Case {
    const char* title;
    const char* gateway;
    const char* server;
    const char* login;
    bool dev;
    const char* gatewayUrl;
    const char* serverAddress;
    const char* realtime;
  } cases[] = {
      {"nothing set", "", "", "", false, kBuiltIn, "127.0.0.1:18084", ""},
      {"server only: development login", "", "10.0.0.2:9000", "", true, kBuiltIn, "10.0.0.2:9000", ""},
      {"server with login gateway", "", "10.0.0.2:9000", "gateway", false, "http://10.0.0.2:9000",
       "10.0.0.2:9000", ""},
      {"gateway and server", "https://g.test", "10.0.0.2:9000", "", false, "https://g.test", "10.0.0.2:9000",
       "ws://10.0.0.2:9000/realtime"},
      {"login dev alone", "", "", "dev", true, kBuiltIn, "127.0.0.1:18084", ""},
      {"login dev with a gateway", "https://g.test", "", "dev", true, "https://g.test", "127.0.0.1:18084",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const ConnectionTargets t = resolveConnectionTargets(c.gateway, c.server, c.login, kBuiltIn);
    EXPECT_EQ(t.devLogin, c.dev);
    EXPECT_EQ(t.gatewayUrl, c.gatewayUrl);
    EXPECT_EQ(t.serverAddress, c.serverAddress);
    EXPECT_EQ(t.realtimeUrl, c.realtime);
  }
}

TEST(StartupRules, ClearTextAddressesAreNamedOnce) {
  EXPECT_EQ(clearTextTargets(resolveConnectionTargets("", "", "", kBuiltIn)), "");
  EXPECT_EQ(clearTextTargets(resolveConnectionTargets("", "h:1", "gateway", kBuiltIn)), "gateway http://h:1");
  EXPECT_EQ(clearTextTargets(resolveConnectionTargets("https://g", "h:1", "", kBuiltIn)),
            "realtime ws://h:1/realtime");
  EXPECT_EQ(clearTextTargets(resolveConnectionTargets("http://g", "h:1", "", kBuiltIn)),
            "gateway http://g, realtime ws://h:1/realtime");
}

TEST(StartupRules, BundleManifestMustBeARegularFile) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / "bundle-manifest";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  EXPECT_FALSE(bundleManifestPresent(""));
  EXPECT_FALSE(bundleManifestPresent(dir.string()));
  std::filesystem::create_directories(dir / "bundle.json");
  EXPECT_FALSE(bundleManifestPresent(dir.string()));
  std::filesystem::remove(dir / "bundle.json");
  std::ofstream(dir / "bundle.json") << "{}";
  EXPECT_TRUE(bundleManifestPresent(dir.string()));
  std::filesystem::remove_all(dir);
}

TEST(StartupRules, LanguageAndGraphicsPreset) {
  EXPECT_EQ(chooseLanguage(true, false, "de", "fr"), "de");   // the settings file was there: it wins
  EXPECT_EQ(chooseLanguage(false, true, "de", "fr"), "de");   // the language gate chose it
  EXPECT_EQ(chooseLanguage(false, false, "de", "fr"), "fr");  // a first start follows the locale
  struct Case {
    const char* name;
    int preset;
  } cases[] = {{"low", 0}, {"medium", 1}, {"high", 2}, {"", -1}, {"High", -1}, {"ultra", -1}};
  for (const Case& c : cases) EXPECT_EQ(graphicsPresetFor(c.name), c.preset) << c.name;
}

TEST(StartupRules, SoundFilesOfTheSharedCache) {
  struct Case {
    const char* name;
    const char* file;
  } cases[] = {
      {"sfx0/monster/roar.vop", "game-assets/data/prim/snd/monster/roar.wav"},
      {"sfx1/ui/click.vop", "game-assets/data/prim/snd/ui/click.wav"},
      {"env/wind.vop", "game-assets/data/prim/snd/env/wind.wav"},
      {"sfx0/a.wav", ""},  // not a .vop
      {"sfx0/a.vop", "game-assets/data/prim/snd/a.wav"},
      {"sfx0/.vop", ""},    // nine characters keep the prefix, which is not env/
      {"music/x.vop", ""},  // another folder
      {"sfx0/../../etc/passwd.vop", ""},
      {"sfx0/a/../../x.vop", ""},
      {"env/..\\x.vop", ""},
      {"sfx0//abs/x.vop", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(webSoundFile(c.name), c.file) << c.name;
}

TEST(StartupRules, MissingSoundGroups) {
  EXPECT_EQ(missingSoundGroup("sfx1/ui/click.vop"), "audio/sfx/ui");
  EXPECT_EQ(missingSoundGroup("sfx1/monster/a/b.vop"), "audio/sfx/monster");
  EXPECT_EQ(missingSoundGroup("sfx1/click.vop"), "");
  EXPECT_EQ(missingSoundGroup("sfx0/ui/click.vop"), "");
  EXPECT_EQ(missingSoundGroup("sfx1/"), "");
}

TEST(StartupRules, GameMasterLevelOfARole) {
  struct Case {
    const char* role;
    int level;
  } cases[] = {{"admin", 6}, {"gm1", 1},  {"gm6", 6}, {"gm7", 0},    {"gm0", 0},
               {"gm", 0},    {"gm12", 0}, {"GM3", 0}, {"player", 0}, {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(gmLevelForRole(c.role), c.level) << c.role;
}

TEST(StartupRules, RegionFormOfScenePositionsAndMapPoints) {
  // x = -10 in origin region 100 lies in region 99 at 1910.
  RegionPosition p = regionPositionOf(100, 50, -10.0, 25.0);
  EXPECT_EQ(p.region & 0xFF, 99);
  EXPECT_EQ(p.region >> 8, 50);
  EXPECT_DOUBLE_EQ(p.x, 1910.0);
  EXPECT_DOUBLE_EQ(p.z, 25.0);
  p = regionPositionOf(100, 50, 3840.5, -1920.0);
  EXPECT_EQ(p.region, (49 << 8) | 102);
  EXPECT_DOUBLE_EQ(p.x, 0.5);
  EXPECT_DOUBLE_EQ(p.z, 0.0);
  // Map points: region indices from the integer parts, the fractions times 1920.
  p = regionPositionOfMapPoint(168.25, 97.5);
  EXPECT_EQ(p.region, (97 << 8) | 168);
  EXPECT_DOUBLE_EQ(p.x, 480.0);
  EXPECT_DOUBLE_EQ(p.z, 960.0);
}
