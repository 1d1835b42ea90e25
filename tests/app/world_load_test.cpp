// The world data load on a minimal data folder: the stages and their lines,
// the failures, the blocking mode's bounded waits, the properties it reads,
// the navigation files, the memory reporters and the actor hooks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>

#include "app/world/world_scene.h"
#include "assets/remote_config_service.h"
#include "core/memory.h"
#include "core/props.h"
#include "log_capture.h"
#include "tests/support/world_data_folder.h"
#include "ui/src/system/game_feeds.h"
#include "ui_folder.h"

using namespace vantrel_app;
namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kWorldLoadSteps = {
    "world init",         "graphics + nav", "actors init", "custom models",
    "actor wiring",       "fx init",        "fx wiring",   "glow / equipment / drops",
    "origin + start flow"};

// A gate the actor table reader waits at until the test opens it.
struct TableReaderGate {
  std::mutex mutex;
  std::condition_variable cv;
  bool open = false;
  void wait() {
    std::unique_lock<std::mutex> lock(mutex);
    cv.wait(lock, [this] { return open; });
  }
  void release() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      open = true;
    }
    cv.notify_all();
  }
};

class WorldLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    static int serial = 0;
    root_ = fs::path(::testing::TempDir()) /
            ("world-load-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    fs::remove_all(root_);
    data = root_ / "data";
    vantrel::resetPropertiesForTesting();
    vantrel::assets::RemoteConfigService::instance().adoptForTesting(nullptr);
    log = std::make_unique<LogCapture>();
  }

  void TearDown() override {
    gate.release();
    scene.reset();
    uiRenderer.reset();
    log.reset();
    vantrel::resetPropertiesForTesting();
    fs::remove_all(root_);
  }

  // A scene over the data folder written with `options` (desktop layout).
  void makeScene(const vantrel::test::WorldDataOptions& options = {}, bool withUi = false) {
    vantrel::test::writeWorldDataFolder(data, options);
    scene = std::make_unique<WorldScene>();
    scene->dataDir = data.string();
    scene->context.dataDir = data.string();
    scene->context.uiMode = 1;
    scene->clock = [this] { return t; };
    if (withUi) {
      copyUiBaseFonts(data / "ui");
      if (!uiRenderer) uiRenderer = std::make_unique<NoopRendererForUi>();
      ASSERT_TRUE(scene->ui.init((data / "ui").string(), 1280, 800, 0, 0, 0, 0));
      scene->uiStarted = true;
    }
  }

  // Calls the staged load until it answers 0 or 1 (a few seconds at most).
  int runStaged(int* calls = nullptr) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int result = -1;
    int n = 0;
    while (std::chrono::steady_clock::now() < deadline) {
      result = scene->loadWorldGpuStaged(true);
      ++n;
      if (result != -1) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (calls) *calls = n;
    return result;
  }

  std::vector<std::string> world() const { return log->lines("VantrelWorld"); }
  std::vector<std::string> steps() const {
    std::vector<std::string> out;
    for (const std::string& line : world()) {
      if (line.rfind("loadWorldGpu: ", 0) == 0 && line.size() > 17 &&
          line.compare(line.size() - 3, 3, " ms") == 0) {
        const std::string rest = line.substr(14, line.size() - 17);
        out.push_back(rest.substr(0, rest.rfind(' ')));
      }
    }
    return out;
  }
  static bool has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  // The reader gate outlives the scene, whose actor renderer joins the reader.
  TableReaderGate gate;
  fs::path root_;
  fs::path data;
  double t = 100.0;
  std::unique_ptr<LogCapture> log;
  std::unique_ptr<WorldScene> scene;
  std::unique_ptr<NoopRendererForUi> uiRenderer;
};

TEST_F(WorldLoad, StagedLoadRunsEveryStepOncePerFrameAndThenAnswersAtOnce) {
  struct Case {
    const char* name;
    bool catalog;
    const char* windows;
  };
  const Case cases[] = {{"catalog", true, "game windows attached"},
                        {"no catalog", false, "game windows unavailable (catalog missing)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vantrel::test::WorldDataOptions options;
    options.gameCatalog = c.catalog;
    options.itemGlow = "G\tITEM_A\tglow\t100\t-\t0\t0\t0\t0\t0\t0\n";
    fs::remove_all(data);
    makeScene(options, true);
    int calls = 0;
    ASSERT_EQ(runStaged(&calls), 1);
    EXPECT_GE(calls, 5);  // one stage per call
    EXPECT_EQ(steps(), kWorldLoadSteps);
    const std::vector<std::string> lines = world();
    EXPECT_TRUE(has(lines, c.windows));
    EXPECT_TRUE(has(lines, "item glow table loaded 1"));
    EXPECT_TRUE(has(lines, "equipment ambient effects loaded 0"));
    EXPECT_TRUE(scene->worldGpuReady);
    EXPECT_TRUE(scene->actorsReady);
    EXPECT_TRUE(scene->fxReady);
    EXPECT_EQ(scene->worldLoadStage, 0);
    EXPECT_EQ(scene->tablesPrefetch, nullptr);
    EXPECT_EQ(scene->ui.gameAttached(), c.catalog);
    ASSERT_TRUE(vantrel::ui::imbueFeed().refresh);
    EXPECT_EQ(vantrel::ui::weaponSwapFeed().characterKey(), "*");

    const size_t before = world().size();
    EXPECT_EQ(scene->loadWorldGpuStaged(true), 1);
    EXPECT_EQ(world().size(), before);  // nothing ran again
    scene.reset();
    EXPECT_FALSE(vantrel::ui::imbueFeed().refresh);  // the scene took its hooks back
    log.reset();
    log = std::make_unique<LogCapture>();
  }
}

TEST_F(WorldLoad, ASlowActorTableKeepsStageOneWaiting) {
  makeScene();
  scene->actorRenderer.beforeTableRead = [this] { gate.wait(); };
  EXPECT_EQ(scene->loadWorldGpuStaged(true), -1);
  EXPECT_EQ(scene->worldLoadStage, 1);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(scene->loadWorldGpuStaged(true), -1);
  EXPECT_EQ(scene->worldLoadStage, 1);
  EXPECT_EQ(steps(), (std::vector<std::string>{"world init", "graphics + nav"}));
  gate.release();
  EXPECT_EQ(runStaged(), 1);
  EXPECT_EQ(steps(), kWorldLoadSteps);
}

TEST_F(WorldLoad, MissingFoldersFailAndTheNextCallStartsOver) {
  struct Case {
    const char* name;
    bool world;
    bool actor;
    bool webWorld;
    std::string line;
  };
  const std::string d = data.string();
  const Case cases[] = {
      {"no world", false, true, false, "world data missing (" + d + "/world)"},
      {"web world", false, true, true, "world data missing (" + d + "/world_web)"},
      {"no actor", true, false, false, "actor data missing (" + d + "/actor)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(data);
    vantrel::resetPropertiesForTesting();
    if (c.webWorld) vantrel::systemPropertySet("debug.vantrel.webworld", "force");
    vantrel::test::WorldDataOptions options;
    options.world = c.world;
    options.actor = c.actor;
    makeScene(options);
    EXPECT_EQ(runStaged(), 0);
    EXPECT_TRUE(has(world(), c.line));
    EXPECT_EQ(scene->worldLoadStage, 0);
    EXPECT_FALSE(scene->worldGpuReady);
    EXPECT_FALSE(scene->worldRenderer.isInitialized());
    // The folder comes back: the next call starts at stage 0 and completes.
    vantrel::test::writeWorldDataFolder(c.webWorld ? data / "w" : data);
    if (c.webWorld) fs::rename(data / "w" / "world", data / "world_web");
    EXPECT_EQ(runStaged(), 1);
    EXPECT_TRUE(scene->worldGpuReady);
  }
  // "1" does not switch web world files on.
  vantrel::resetPropertiesForTesting();
  vantrel::systemPropertySet("debug.vantrel.webworld", "1");
  WorldScene other;
  other.dataDir = "/d";
  EXPECT_EQ(other.worldDir(), "/d/world");
}

TEST_F(WorldLoad, EffectsFailingStillLoadTheWorld) {
  vantrel::test::WorldDataOptions options;
  options.fx = false;
  options.itemGlow = "G\tITEM_A\tglow\t100\t-\t0\t0\t0\t0\t0\t0\n";
  makeScene(options);
  ASSERT_EQ(runStaged(), 1);
  EXPECT_TRUE(scene->worldGpuReady);
  EXPECT_FALSE(scene->fxReady);
  EXPECT_TRUE(scene->glowTable.rows().empty());  // no tables without effects
  const std::vector<std::string> lines = world();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.rfind("item glow table loaded", 0) == 0; }),
            0);
  EXPECT_EQ(steps(), kWorldLoadSteps);
}

TEST_F(WorldLoad, SkillEffectTableMissingIsLogged) {
  vantrel::test::WorldDataOptions options;
  options.skillFx = false;
  makeScene(options);
  ASSERT_EQ(runStaged(), 1);
  EXPECT_TRUE(has(log->lines("VantrelFx"),
                  "skillfx.tsv missing: only system effects (level up, rings) are available"));
  EXPECT_TRUE(scene->fxReady);
}

TEST_F(WorldLoad, BlockingModeRunsEverythingInOneCallWithBoundedWaits) {
  vantrel::test::WorldDataOptions options;
  options.equipEffects = "A PART\tfx\t-\t0\t0\t0\t0\t0\t0\t0\t0\t0\n";
  makeScene(options, true);
  EXPECT_EQ(scene->loadWorldGpuStaged(false), 1);
  EXPECT_EQ(steps(), kWorldLoadSteps);
  EXPECT_TRUE(has(world(), "equipment ambient effects loaded 1"));
  EXPECT_TRUE(has(world(), "game windows attached"));
  EXPECT_TRUE(scene->actorsReady);

  // A reader that does not finish: the bound expires, is logged, and the load goes on.
  scene.reset();
  log.reset();
  log = std::make_unique<LogCapture>();
  makeScene(options);
  scene->actorRenderer.beforeTableRead = [this] { gate.wait(); };
  scene->blockingWaitSeconds = 0.2;
  EXPECT_EQ(scene->loadWorldGpuStaged(false), 1);
  EXPECT_TRUE(has(world(), "loadWorldGpu: actor table still loading after 0 s, going on"));
  EXPECT_EQ(steps(), kWorldLoadSteps);
}

TEST_F(WorldLoad, VisualsAreRecreatedWhenTheWorldWasEnteredBefore) {
  makeScene();
  scene->reenterWorld = true;
  scene->inWorld = true;
  scene->ownId = 77;
  ASSERT_EQ(scene->loadWorldGpuStaged(false), 1);
  EXPECT_FALSE(scene->reenterWorld);
  EXPECT_NE(scene->ownActorId, 0);
  EXPECT_TRUE(has(world(), "visuals recreated (own actor " + std::to_string(scene->ownActorId) + ")"));
  EXPECT_EQ(scene->fxDirector.ownEntity, 77);
  EXPECT_TRUE(scene->fxDirector.effects.isPreloaded("system/system_levelup"));
}

TEST_F(WorldLoad, PropertiesOfTheRenderer) {
  struct PoolCase {
    const char* value;
    int pool;
  };
  for (const PoolCase& c : {PoolCase{"8", 16}, PoolCase{"5000", 1024}, PoolCase{"0", 256},
                            PoolCase{"abc", 256}, PoolCase{"300", 300}}) {
    fs::remove_all(data);
    vantrel::resetPropertiesForTesting();
    vantrel::systemPropertySet("debug.vantrel.tilepool", c.value);
    makeScene();
    ASSERT_EQ(runStaged(), 1);
    EXPECT_EQ(scene->worldRenderer.tilePoolSize(), c.pool) << c.value;
  }

  struct CapCase {
    const char* name;
    int uiMode;
    const char* cap;
    bool lowPower;
    float range;
    float margin;
  };
  const CapCase caps[] = {
      // Without a cap text the view settings decide: the desktop's radius for
      // "backgroundSightRange" 3 (1400), the touch layout's capped 900.
      {"desktop, none", 1, "", false, 1400.0f, 100.0f},
      {"touch, none", 0, "", false, 900.0f, 100.0f},
      {"800", 1, "800", false, 800.0f, 100.0f},
      {"800, low power", 1, "800", true, 800.0f, 50.0f},
  };
  for (const CapCase& c : caps) {
    fs::remove_all(data);
    vantrel::resetPropertiesForTesting();
    if (*c.cap) vantrel::systemPropertySet("debug.vantrel.bgcap", c.cap);
    makeScene();
    scene->context.uiMode = c.uiMode;
    scene->batterySaver = c.lowPower;
    ASSERT_EQ(runStaged(), 1);
    EXPECT_FLOAT_EQ(scene->worldRenderer.staticViewRange(), c.range) << c.name;
    EXPECT_FLOAT_EQ(scene->worldRenderer.staticViewHysteresis(), c.margin) << c.name;
    // The view settings' constrained profile is what stays after the load.
    EXPECT_EQ(scene->worldRenderer.reducedDetail(), c.uiMode != 1) << c.name;
  }

  struct TextCase {
    const char* key;
    const char* value;
    bool shadows;
    bool fetch;
  };
  const TextCase texts[] = {
      {"debug.vantrel.features", "shadow=1,water=0", true, true},
      {"debug.vantrel.features", "shadow=0", false, true},
      {"debug.vantrel.bcterrain", "0", false, false},
      {"debug.vantrel.bcterrain", "00", false, true},
      {"debug.vantrel.bcterrain", "false", false, true},
  };
  for (const TextCase& c : texts) {
    fs::remove_all(data);
    vantrel::resetPropertiesForTesting();
    vantrel::systemPropertySet(c.key, c.value);
    makeScene();
    ASSERT_EQ(runStaged(), 1);
    EXPECT_EQ(scene->shadowsOn, c.shadows) << c.key << "=" << c.value;
    EXPECT_EQ(static_cast<bool>(scene->worldRenderer.fileHooks().fetchFile), c.fetch)
        << c.key << "=" << c.value;
    EXPECT_TRUE(scene->worldRenderer.fileHooks().isFileReady);
    if (std::string(c.key) == "debug.vantrel.features") {
      EXPECT_EQ(scene->worldRenderer.featureText(), c.value);
    }
  }
  // Without a shared file cache the fetch hook has nothing to fetch from.
  std::string bytes;
  EXPECT_FALSE(scene->worldRenderer.fileHooks().fetchFile("common.vwpk", bytes));
}

TEST_F(WorldLoad, NavigationFilesOfTheField) {
  struct Case {
    const char* name;
    std::vector<uint8_t> census;
    std::vector<uint8_t> blob;
    bool loaded;
    std::string line;
  };
  const Case cases[] = {
      {"nothing", {}, {}, false, "nav.vnav missing: prediction runs without collision"},
      {"census of 10 with 3",
       vantrel::test::navCensusBytes(10, {{1, 2}, {3, 4}, {5, 6}}),
       {},
       true,
       "nav streaming: 10 regions in the census, 0 editor blocked areas"},
      {"7-byte census", std::vector<uint8_t>(7, 1), vantrel::test::emptyNavBlob(188, 95, false), true,
       "nav loaded: 0 regions, origin 188,95"},
      {"bad blob", {}, {'N', 'O', 'P', 'E', 1, 0, 0, 0}, false, "nav blob: bad magic"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(data);
    vantrel::test::WorldDataOptions options;
    options.navCensus = c.census;
    options.navBlob = c.blob;
    makeScene(options);
    ASSERT_EQ(runStaged(), 1);  // the world loads in every case
    EXPECT_EQ(scene->navLoaded, c.loaded);
    EXPECT_TRUE(has(world(), c.line));
  }
  // The streamer's census and its file hook: read, or asked for (no store: nothing requested).
  fs::remove_all(data);
  vantrel::test::WorldDataOptions options;
  options.navCensus = vantrel::test::navCensusBytes(10, {{1, 2}, {3, 4}, {5, 6}});
  makeScene(options);
  std::ofstream(data / "world" / "nr_1_2.vnav") << "x";
  ASSERT_TRUE(scene->loadNav((data / "world" / "nav.vnav").string()));
  ASSERT_NE(scene->navStreamer, nullptr);
  EXPECT_EQ(scene->navStreamer->census().size(), 3u);
  std::vector<uint8_t> bytes;
  EXPECT_EQ(scene->navStreamer->fileHook()("nr_1_2.vnav", &bytes), vantrel::nav::NavStreamer::Ready);
  EXPECT_EQ(bytes, std::vector<uint8_t>{'x'});
  EXPECT_EQ(scene->navStreamer->fileHook()("nr_3_4.vnav", &bytes), vantrel::nav::NavStreamer::Requested);
}

TEST_F(WorldLoad, CaveNavigation) {
  makeScene();
  scene->caveId = 5;
  EXPECT_FALSE(scene->ensureCaveNav());  // missing: asked for, nothing logged
  const std::vector<uint8_t> field = vantrel::test::emptyNavBlob(1, 2, false);
  std::ofstream(data / "world" / "dn_32773.vnav", std::ios::binary)
      .write(reinterpret_cast<const char*>(field.data()), static_cast<std::streamsize>(field.size()));
  EXPECT_FALSE(scene->ensureCaveNav());
  EXPECT_TRUE(has(world(), "cave nav dn_32773.vnav: "));
  const std::vector<uint8_t> cave = vantrel::test::emptyNavBlob(1, 2, true, 3);
  std::ofstream(data / "world" / "dn_32773.vnav", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(cave.data()), static_cast<std::streamsize>(cave.size()));
  EXPECT_TRUE(scene->ensureCaveNav());
  EXPECT_TRUE(scene->caveNavLoaded);
  EXPECT_TRUE(scene->caveNav.isDungeon());
  EXPECT_TRUE(has(world(), "cave nav dn_32773.vnav loaded (" + std::to_string(cave.size()) + " bytes)"));
}

TEST_F(WorldLoad, MemoryCategoriesOnceAndTheActorTrimmer) {
  makeScene();
  ASSERT_EQ(runStaged(), 1);
  auto& registry = vantrel::mem::MemoryRegistry::instance();
  const auto count = [&registry](const std::string& name) {
    const std::vector<vantrel::mem::MemoryEntry> entries = registry.snapshot();
    return std::count_if(entries.begin(), entries.end(),
                         [&](const vantrel::mem::MemoryEntry& e) { return e.name == name; });
  };
  const auto value = [&registry](const std::string& name) -> int64_t {
    for (const vantrel::mem::MemoryEntry& e : registry.snapshot())
      if (e.name == name) return e.bytes;
    return -1;
  };
  scene->registerMemory();
  EXPECT_EQ(count("world.tile_pool"), 1);
  EXPECT_EQ(count("bgfx.transient_cap_cpu"), 1);
  vantrel::world::WorldStats stats;
  stats.tilePoolMb = 64;
  stats.geometryGpuBytes = 1234;
  scene->worldRenderer.setStatsForTesting(stats);
  EXPECT_EQ(value("world.tile_pool"), 64LL * 1048576);
  EXPECT_EQ(value("world.geom_gpu"), 1234);
  scene->worldGpuReady = false;
  EXPECT_EQ(value("world.tile_pool"), 0);
  EXPECT_EQ(value("cnt.textures") % 1048576, 0);

  const auto& trimmers = vantrel::mem::trimmers().items;
  const auto actor = std::find_if(trimmers.begin(), trimmers.end(),
                                  [](const vantrel::mem::Trimmer& tr) { return tr.name == "actor"; });
  ASSERT_NE(actor, trimmers.end());
  EXPECT_EQ(actor->order, 20);
  EXPECT_EQ(actor->minPressure, static_cast<int>(vantrel::mem::Pressure::Moderate));
  actor->trim(vantrel::mem::Pressure::Low);
  EXPECT_EQ(scene->actorRenderer.textureBudget(),
            vantrel::mem::MemoryWatch::profile().actorTextureBudget / 2);
  actor->restore();
  EXPECT_EQ(scene->actorRenderer.textureBudget(), vantrel::mem::MemoryWatch::profile().actorTextureBudget);

  vantrel::mem::MemoryProfile profile;
  profile.actorTextureBudget = 400ull << 20;
  profile.actorTextureFloor = 90ull << 20;
  using P = vantrel::mem::Pressure;
  EXPECT_EQ(WorldScene::actorTextureBudgetFor(P::Moderate, profile), 300ull << 20);
  EXPECT_EQ(WorldScene::actorTextureBudgetFor(P::Low, profile), 200ull << 20);
  EXPECT_EQ(WorldScene::actorTextureBudgetFor(P::Critical, profile), 90ull << 20);
  EXPECT_EQ(WorldScene::actorTextureBudgetFor(P::Background, profile), 90ull << 20);
  EXPECT_EQ(WorldScene::actorTextureBudgetFor(P::None, profile), 400ull << 20);

  // The scene takes its reporters and trimmer back when it goes.
  scene->worldGpuReady = true;
  scene.reset();
  EXPECT_EQ(value("world.tile_pool"), 0);
  EXPECT_EQ(std::count_if(trimmers.begin(), trimmers.end(),
                          [](const vantrel::mem::Trimmer& tr) { return tr.name == "actor"; }),
            0);
}

TEST_F(WorldLoad, ActorHooksResolveEntitiesToActors) {
  makeScene();
  ASSERT_EQ(runStaged(), 1);
  ASSERT_TRUE(scene->fxReady);
  const FxActorHooks& hooks = scene->fxDirector.actorHooks;
  scene->ownId = 10;
  scene->ownActorId = scene->actorRenderer.spawnActor("char_m");
  scene->actorRenderer.actor(scene->ownActorId)->clipKinds = {38, 2};
  scene->remoteEntities.entities[20] = RemoteEntities::Info{20, "mob", "wolf", false, 0};
  scene->remoteEntities.entities[21] = RemoteEntities::Info{21, "mobs", "x", false, 0};
  scene->remoteEntities.entities[22] = RemoteEntities::Info{22, "player", "p", false, 0};

  // Hook 4: clip 38 of the own character while the pick-up holds.
  scene->ownPickupUntil = t + 1.0;
  EXPECT_TRUE(hooks.playClip(10, 38));
  EXPECT_EQ(scene->actorRenderer.actor(scene->ownActorId)->clipsPlayed, 0);
  t += 2.0;
  EXPECT_TRUE(hooks.playClip(10, 38));
  EXPECT_EQ(scene->actorRenderer.actor(scene->ownActorId)->clipsPlayed, 1);
  EXPECT_FALSE(hooks.playClip(20, 38));  // no actor
  EXPECT_FALSE(hooks.playClip(99, 2));

  // Hook 11: only the kind text "mob", no actor needed.
  EXPECT_TRUE(hooks.isMob(20));
  EXPECT_FALSE(hooks.isMob(21));
  EXPECT_FALSE(hooks.isMob(22));
  EXPECT_FALSE(hooks.isMob(99));

  // Hook 10: berserk mode (the own character's from the game state).
  EXPECT_FALSE(hooks.isReady(10));
  scene->gameState.ownHwan.active = true;
  EXPECT_TRUE(hooks.isReady(10));
  EXPECT_FALSE(hooks.isReady(20));
  EXPECT_EQ(hooks.currentClip(20), "");
  // Hook 19: plays only while the actor is free (clip 38 still runs).
  EXPECT_FALSE(hooks.hasClip(10, 2));
  scene->actorRenderer.actor(scene->ownActorId)->lastClip = -1;
  EXPECT_TRUE(hooks.hasClip(10, 2));
  EXPECT_TRUE(hooks.ownStateAllows(20));
  EXPECT_FALSE(hooks.ownStateAllows(22));
  hooks.cameraShake(0.5f, 2.0f);
  EXPECT_TRUE(scene->shake.active);
  EXPECT_FLOAT_EQ(scene->shake.amplitude, 0.5f);
  EXPECT_FLOAT_EQ(scene->shake.duration, 2.0f);

  // The prop backend is bound to the same resolver.
  EXPECT_NE(scene->fxDirector.actorProps.addPropFromEntity(10), 0u);
  EXPECT_EQ(scene->fxDirector.actorProps.addPropFromEntity(20), 0u);
}

TEST_F(WorldLoad, HwanGaugeBoneFallsBackAboveTheOwnCharacter) {
  makeScene();
  ASSERT_EQ(runStaged(), 1);
  float out[3] = {0, 0, 0};
  EXPECT_FALSE(scene->hwanGauge.ownBone(out));  // no own actor
  scene->ownActorId = scene->actorRenderer.spawnActor("char_m");
  vantrel::render::ActorInstance* own = scene->actorRenderer.actor(scene->ownActorId);
  own->x = 1.0f;
  own->y = 2.0f;
  own->z = 3.0f;
  ASSERT_TRUE(scene->hwanGauge.ownBone(out));
  EXPECT_FLOAT_EQ(out[0], 1.0f);
  EXPECT_FLOAT_EQ(out[1], 12.0f);
  EXPECT_FLOAT_EQ(out[2], 3.0f);
  own->bones["Bip01"] = vantrel::render::Matrix4{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 5, 0, 1};
  ASSERT_TRUE(scene->hwanGauge.ownBone(out));
  EXPECT_FLOAT_EQ(out[1], 7.0f);
}

TEST_F(WorldLoad, SoundGroupsWaitForTheStore) {
  makeScene();
  scene->requestSoundGroup("sfx1/monster/a/b.vop");
  ASSERT_FALSE(scene->requestedSoundGroups.empty());
  const std::set<std::string> queued = scene->requestedSoundGroups;
  scene->requestSoundGroups();  // no store yet: put back for a later frame
  EXPECT_EQ(scene->requestedSoundGroups, queued);
  EXPECT_EQ(scene->knownSoundGroups, queued);
}

}  // namespace
