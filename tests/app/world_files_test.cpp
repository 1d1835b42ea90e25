// World file availability and zone music downloads against the real asset
// store, served by the loopback asset host over TLS.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/world/world_file_rules.h"
#include "app/world/world_scene.h"
#include "core/props.h"
#include "tests/app/log_capture.h"
#include "tests/assets/store_rig.h"

namespace vantrel_app {
namespace {

namespace worldfiles_fs = std::filesystem;
using vantrel::assets::AssetStore;
using vantrel::assets::Priority;
using vantrel::assets::fixture::bytesOf;
using vantrel::assets::fixture::StoreRig;
using vantrel::assets::fixture::waitFor;

TEST(WorldFileRules, NameToGroup) {
  struct Row {
    const char* name;
    const char* group;
  };
  const Row rows[] = {
      {"tile_1.bin", ""},  // nine characters: not a tile name
      {"tile_12_7.bin", "tiles/12_7"},
      {"r_-3_12.vwpk", "region/-3/12"},
      {"d_7.vwpk", "dungeon/7"},
      {"obj_12_7.vwpk", "objects/obj_12_7"},
      {"x.vwpk", ""},
      {"r_3.vwpk", ""},
      {"r_3_4x.vwpk", ""},
      {"d_99999999999.vwpk", ""},  // does not fit an int
      {"tile_12_7.bin.tmp", ""},
      {"world.txt", ""},
      {"obj_..vwpk", ""},  // not flat
      {"tile_../x.bin", ""},
  };
  for (const Row& r : rows) EXPECT_EQ(worldfiles::groupOf(r.name), r.group) << r.name;
}

TEST(WorldFileRules, FlatNamesAndMusicGroups) {
  EXPECT_TRUE(worldfiles::isFlatName("tile_12_7.bin"));
  for (std::string bad : {std::string(), std::string("a/b"), std::string("a\\b"), std::string(".."),
                          std::string("a..b"), std::string("a\0b", 3)}) {
    EXPECT_FALSE(worldfiles::isFlatName(bad)) << bad;
  }
  EXPECT_EQ(worldfiles::musicGroupOf("music/a.vop"), "audio/music/a");
  EXPECT_EQ(worldfiles::musicGroupOf("music/.vop"), "");
  EXPECT_EQ(worldfiles::musicGroupOf("music/field/b.vop"), "audio/music/field/b");
  EXPECT_EQ(worldfiles::musicGroupOf("sound/abc.vop"), "");
  EXPECT_EQ(worldfiles::musicGroupOf("music/abc.ogg"), "");
}

// A release with a tile group (installed at once) and a music group (not part
// of the first download); the scene's data folder is the store's folder.
struct WorldFilesRig {
  WorldFilesRig() {
    vantrel::test::ReleaseSpec spec;
    spec.version = 5;
    vantrel::test::GroupSpec tiles{"tiles/12_7", 0, "", false, std::nullopt, {}, {}};
    tiles.files = {{"world/tile_12_7.bin", bytesOf(7, 900), -1}};
    vantrel::test::GroupSpec older{"tiles/3_4", 1, "", true, std::nullopt, {}, {}};
    older.files = {{"world/tile_3_4.bin", bytesOf(8, 700), -1}};
    vantrel::test::GroupSpec music{"audio/music/x", 1, "", true, std::nullopt, {}, {}};
    music.files = {{"audio/music/x.ogg", bytesOf(9, 1500), -1}};
    vantrel::test::GroupSpec arena{"audio/music/battle-royale", 1, "", true, std::nullopt, {}, {}};
    arena.files = {{"audio/music/battle-royale.ogg", bytesOf(10, 800), -1}};
    vantrel::test::GroupSpec cave{"dungeon/32771", 1, "", true, std::nullopt, {}, {}};
    cave.files = {{"world/d_32771.vwpk", bytesOf(11, 600), -1}};
    spec.groups = {tiles, older, music, arena, cave};
    release = vantrel::test::buildRelease(spec);
    musicBlob = vantrel::assets::fixture::chunkWires(release, "audio/music/x.ogg").at(0);
    arenaBlob = vantrel::assets::fixture::chunkWires(release, "audio/music/battle-royale.ogg").at(0);
    rig.host.publish(release);
    // The music group is not served until the test says so.
    rig.host.scriptBlob(musicBlob, {vantrel::test::BlobAnswer::status(503)});
    rig.host.scriptBlob(arenaBlob, {vantrel::test::BlobAnswer::status(503)});
    scene->dataDir = rig.dir.path().string();
    scene->clock = [this] { return t; };
    scene->assetBoot.store = std::make_unique<AssetStore>(rig.config());
    AssetStore& store = *scene->assetBoot.store;
    EXPECT_EQ(vantrel::assets::fixture::openAndSync(store).outcome, vantrel::assets::Outcome::Ok);
    store.requestTier(0, Priority::Critical);
    EXPECT_TRUE(waitFor([&] { return store.isTierReady(0); }));
    scene->assetBoot.phase.store(AssetBoot::Ready);
  }
  ~WorldFilesRig() {
    if (scene->assetBoot.store) scene->assetBoot.store->stop();
  }
  AssetStore& store() { return *scene->assetBoot.store; }
  bool storeIdle() {
    const AssetStore::Progress p = store().progress();
    return p.activeTasks == 0 && p.queuedForeground == 0;
  }
  worldfiles_fs::path worldFile(const char* name) { return rig.dir.path() / "world" / name; }

  StoreRig rig;
  vantrel::test::BuiltRelease release;
  std::string musicBlob;
  std::string arenaBlob;
  std::unique_ptr<WorldScene> scene = std::make_unique<WorldScene>();
  double t = 100.0;
};

size_t countLines(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

TEST(WorldFiles, RecordedFileMissingOnTheDeviceIsFetchedAgain) {
  LogCapture log;
  WorldFilesRig rig;
  const std::string missingLine =
      "world file tile_12_7.bin was recorded but is missing on the device: re-requested";
  ASSERT_TRUE(rig.store().isInstalled("world/tile_12_7.bin"));
  EXPECT_TRUE(rig.scene->worldFileAvailable("tile_12_7.bin"));

  std::error_code ec;
  worldfiles_fs::remove(rig.worldFile("tile_12_7.bin"), ec);
  EXPECT_FALSE(rig.scene->worldFileAvailable("tile_12_7.bin"));
  EXPECT_EQ(countLines(log.lines("VantrelWorld"), missingLine), 1u);
  // The store dropped its install record: the group misses bytes again, and
  // later checks find a listed file that is neither installed nor present.
  EXPECT_FALSE(rig.store().isInstalled("world/tile_12_7.bin"));
  EXPECT_GT(rig.store().missingBytes("tiles/12_7"), 0u);
  EXPECT_FALSE(rig.scene->worldFileAvailable("tile_12_7.bin"));

  // The renderer asks for the file's group: the store downloads it again.
  rig.scene->requestWorldFileGroup("tile_12_7.bin");
  ASSERT_TRUE(waitFor([&] { return rig.store().missingBytes("tiles/12_7") == 0; }));
  EXPECT_TRUE(rig.scene->worldFileAvailable("tile_12_7.bin"));
  EXPECT_EQ(countLines(log.lines("VantrelWorld"), missingLine), 1u);
}

TEST(WorldFiles, OlderInstallKeptOutRefusedFetchedOnceUnlistedAndUnflat) {
  LogCapture log;
  WorldFilesRig rig;
  // A file of an older install: on the device, listed, not recorded as installed.
  vantrel::assets::fixture::writeFile(rig.worldFile("tile_3_4.bin"), "old bytes");
  EXPECT_FALSE(rig.scene->worldFileAvailable("tile_3_4.bin"));
  EXPECT_FALSE(rig.scene->worldFileAvailable("tile_3_4.bin"));
  EXPECT_EQ(
      countLines(log.lines("VantrelWorld"),
                 "world file tile_3_4.bin on the device is not the release's copy (older install): kept out "
                 "until its group is downloaded"),
      1u);
  // A file the release does not list is the device's own.
  vantrel::assets::fixture::writeFile(rig.worldFile("local.bin"), "x");
  EXPECT_TRUE(rig.scene->worldFileAvailable("local.bin"));
  EXPECT_FALSE(rig.scene->worldFileAvailable("nothing.bin"));
  // A name that is not flat is never available, even when the path exists.
  vantrel::assets::fixture::writeFile(rig.rig.dir.path() / "outside.bin", "x");
  EXPECT_FALSE(rig.scene->worldFileAvailable("../outside.bin"));
  std::vector<uint8_t> bytes;
  EXPECT_FALSE(rig.scene->readWorldFile("../outside.bin", bytes));

  // A refused file: its install record dropped and its group fetched again,
  // once; a later refusal of the same name leaves the record alone.
  const std::string refusedLine =
      "world file tile_12_7.bin was refused by the renderer: install record dropped, downloaded again";
  rig.scene->onWorldFileRefused("tile_12_7.bin");
  EXPECT_EQ(countLines(log.lines("VantrelWorld"), refusedLine), 1u);
  ASSERT_TRUE(waitFor([&] { return rig.store().isInstalled("world/tile_12_7.bin") && rig.storeIdle(); }));
  rig.scene->onWorldFileRefused("tile_12_7.bin");
  EXPECT_TRUE(rig.store().isInstalled("world/tile_12_7.bin"));
  EXPECT_EQ(rig.store().missingBytes("tiles/12_7"), 0u);
  EXPECT_EQ(countLines(log.lines("VantrelWorld"), refusedLine), 1u);
}

TEST(WorldFiles, WebWorldOnlyWhenForced) {
  struct PropertyReset {
    ~PropertyReset() { vantrel::systemPropertySet("debug.vantrel.webworld", ""); }
  } reset;
  vantrel::systemPropertySet("debug.vantrel.webworld", "1");
  WorldScene plain;
  plain.dataDir = "/data";
  EXPECT_FALSE(plain.webWorldEnabled());
  EXPECT_EQ(plain.worldDir(), "/data/world");
  vantrel::systemPropertySet("debug.vantrel.webworld", "force");
  WorldScene forced;
  forced.dataDir = "/data";
  EXPECT_TRUE(forced.webWorldEnabled());
  EXPECT_EQ(forced.worldDir(), "/data/world_web");
  // Read once: a later change does not switch it off.
  vantrel::systemPropertySet("debug.vantrel.webworld", "");
  EXPECT_TRUE(forced.webWorldEnabled());
}

TEST(ZoneMusic, AsksOnceASecondLogsOnceAndRetriesWhenServed) {
  LogCapture log;
  WorldFilesRig rig;
  auto engine = std::make_unique<AudioEngine>();
  engine->trackPaths = {"music/town.vop", "music/x.vop"};
  engine->currentTrack = 0;
  engine->requestedTrack = 1;
  engine->waitingTrack = 1;
  AudioEngine* music = engine.get();
  rig.scene->sound.attachEngine(std::move(engine));
  const auto blobRequests = [&] { return rig.rig.blobRequests(rig.musicBlob); };

  rig.scene->updateZoneMusic(rig.t);
  ASSERT_TRUE(waitFor([&] { return blobRequests() >= 1u; }));
  rig.scene->updateZoneMusic(rig.t + 0.5);  // within the second: nothing
  ASSERT_TRUE(waitFor([&] { return rig.storeIdle(); }));
  const size_t firstTry = blobRequests();
  rig.scene->updateZoneMusic(rig.t + 1.0);  // still missing: asked again
  ASSERT_TRUE(waitFor([&] { return blobRequests() > firstTry; }));
  EXPECT_EQ(countLines(log.lines("VantrelWorld"), "zone music: asking for audio/music/x"), 1u);
  EXPECT_EQ(music->waitingTrack, 1);

  // Served now: the next request completes the group, and the check after it
  // tells the engine to retry its waiting track, once.
  rig.rig.host.scriptBlob(rig.musicBlob, {vantrel::test::BlobAnswer::ranges()});
  ASSERT_TRUE(waitFor([&] { return rig.storeIdle(); }));
  rig.scene->updateZoneMusic(rig.t + 2.0);
  ASSERT_TRUE(waitFor([&] { return rig.store().missingBytes("audio/music/x") == 0; }));
  rig.scene->updateZoneMusic(rig.t + 3.0);
  EXPECT_EQ(music->waitingTrack, -1);
  EXPECT_EQ(countLines(log.lines("VantrelWorld"), "zone music: asking for audio/music/x"), 1u);
  EXPECT_TRUE(rig.scene->zoneMusicAsked.empty());
}

TEST(BattleRoyaleMusic, AskedAtMostEveryTwoSecondsThenPlayed) {
  WorldFilesRig rig;
  WorldScene& scene = *rig.scene;
  scene.musicOverride = "";
  scene.brView = true;
  scene.battleRoyaleModel.musicRunning = true;
  scene.soundStep(0.016f, false);
  EXPECT_DOUBLE_EQ(scene.battleRoyaleMusicAskedAt, rig.t);
  EXPECT_EQ(scene.sound.frame().music, "");  // the normal music meanwhile
  ASSERT_TRUE(waitFor([&] { return rig.rig.blobRequests(rig.arenaBlob) >= 1u; }));
  rig.t += 1.5;
  scene.soundStep(0.016f, false);
  EXPECT_DOUBLE_EQ(scene.battleRoyaleMusicAskedAt, rig.t - 1.5);
  rig.t += 0.6;
  ASSERT_TRUE(waitFor([&] { return rig.storeIdle(); }));
  scene.soundStep(0.016f, false);
  EXPECT_DOUBLE_EQ(scene.battleRoyaleMusicAskedAt, rig.t);
  EXPECT_EQ(scene.sound.frame().music, "");
  ASSERT_TRUE(waitFor([&] { return rig.storeIdle(); }));
  rig.rig.host.scriptBlob(rig.arenaBlob, {vantrel::test::BlobAnswer::ranges()});
  rig.t += 2.1;
  scene.soundStep(0.016f, false);
  ASSERT_TRUE(waitFor([&] { return rig.store().missingBytes("audio/music/battle-royale") == 0; }));
  scene.soundStep(0.016f, false);
  EXPECT_EQ(scene.sound.frame().music, "battle-royale");
  // The match over: the view's music ends with it.
  scene.battleRoyaleModel.musicRunning = false;
  scene.soundStep(0.016f, false);
  EXPECT_EQ(scene.sound.frame().music, "");
}

TEST(CaveRender, AsksForTheCaveGroupUntilTheRendererHoldsTheCave) {
  LogCapture log;
  WorldFilesRig rig;
  WorldScene& scene = *rig.scene;
  scene.worldGpuReady = true;
  ASSERT_GT(rig.store().missingBytes("dungeon/32771"), 0u);
  // Entering cave 3 runs the check: the renderer does not hold the cave yet,
  // so its group (the cave's region code) is asked for.
  ASSERT_TRUE(scene.enterRegion(0x8003));
  EXPECT_DOUBLE_EQ(scene.caveCheckAt, rig.t);
  ASSERT_TRUE(waitFor([&] { return rig.store().missingBytes("dungeon/32771") == 0; }));
  EXPECT_TRUE(scene.caveRenderPending);
  EXPECT_FALSE(scene.caveRendered);
  EXPECT_EQ(countLines(log.lines("VantrelWorld"), "cave 3 rendered"), 0u);

  scene.worldRenderer.addDungeonForTesting(3);
  rig.t += 1.0;
  scene.checkCaveRendered();
  EXPECT_TRUE(scene.caveRendered);
  EXPECT_FALSE(scene.caveRenderPending);
  EXPECT_TRUE(scene.worldRenderer.inDungeon());
  scene.checkCaveRendered();  // nothing pending: no second line
  EXPECT_EQ(countLines(log.lines("VantrelWorld"), "cave 3 rendered"), 1u);
}

TEST(CaveRender, NothingBeforeTheWorldIsLoaded) {
  WorldFilesRig rig;
  WorldScene& scene = *rig.scene;
  scene.worldRenderer.addDungeonForTesting(3);
  ASSERT_TRUE(scene.enterRegion(0x8003));
  scene.checkCaveRendered();
  EXPECT_TRUE(scene.caveRenderPending) << "the renderer holds the cave, but the world is not loaded";
  EXPECT_FALSE(scene.caveRendered);
  EXPECT_FALSE(scene.worldRenderer.inDungeon());
}

TEST(ZoneMusic, InstalledGroupNeitherLogsNorRetries) {
  LogCapture log;
  WorldFilesRig rig;
  rig.rig.host.scriptBlob(rig.musicBlob, {vantrel::test::BlobAnswer::ranges()});
  rig.store().requestGroup("audio/music/x", Priority::Interactive);
  ASSERT_TRUE(waitFor([&] { return rig.store().missingBytes("audio/music/x") == 0; }));
  auto engine = std::make_unique<AudioEngine>();
  engine->trackPaths = {"music/x.vop"};
  engine->currentTrack = 0;
  engine->waitingTrack = 0;
  AudioEngine* music = engine.get();
  rig.scene->sound.attachEngine(std::move(engine));
  rig.scene->updateZoneMusic(rig.t);
  EXPECT_EQ(music->waitingTrack, 0);
  EXPECT_EQ(countLines(log.lines("VantrelWorld"), "zone music: asking for audio/music/x"), 0u);
}

}  // namespace
}  // namespace vantrel_app
