// The world scene's start: init with its boot steps and services, the graphics
// and UI set-up and its once-per-scene steps, the UI's hooks, and the boot
// screen up to the hand-over to the login pages or the development connection.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/boot/boot_steps.h"
#include "app/boot/release_channel.h"
#include "app/desktop/message_box.h"
#include "app/world/world_scene.h"
#include "assets/remote_config_service.h"
#include "core/memory_watch.h"
#include "core/platform.h"
#include "core/props.h"
#include "game/text/string_table.h"
#include "log_capture.h"
#include "render/actors/actor_renderer.h"
#include "scene_test_windows.h"
#include "tests/app/bundled_release.h"
#include "tests/support/https_server.h"
#include "tests/support/realtime_game_server.h"
#include "tests/support/test_pki.h"
#include "tests/support/world_data_folder.h"
#include "ui/src/system/ui_system_impl.h"
#include "ui/src/system/world_map_feed.h"
#include "ui/src/windows/bug_reporter.h"
#include "ui_folder.h"

using namespace vantrel_app;
namespace fs = std::filesystem;
using vantrel::assets::RemoteConfigService;
using vantrel::assets::remoteconfig::Config;

namespace {

// Starts a scene on a data folder of its own with a test clock, capturing the
// log, the message boxes and the quit requests.
class SceneStart : public ::testing::Test {
 protected:
  void SetUp() override {
    static int serial = 0;
    root_ = fs::path(::testing::TempDir()) /
            ("scene-start-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    fs::remove_all(root_);
    data = root_ / "data";
    vantrel::test::writeWorldDataFolder(data);
    copyUiBaseFonts(data / "ui");
    renderer = std::make_unique<NoopRendererForUi>();
    vantrel::resetPropertiesForTesting();
    RemoteConfigService::instance().adoptForTesting(nullptr);
    resetBootSteps();
    vantrel::desktop::setMessageBoxHandler([this](vantrel::desktop::MessageIcon, const std::string&,
                                                  const std::string& text) { boxes.push_back(text); });
    vantrel::setQuitAction([this] { ++quits; });
    log = std::make_unique<LogCapture>();
  }

  void TearDown() override {
    if (scene) scene->shutdown();
    scene.reset();
    renderer.reset();
    log.reset();
    vantrel::setQuitAction({});
    vantrel::desktop::setMessageBoxHandler({});
    vantrel::resetPropertiesForTesting();
    RemoteConfigService::instance().adoptForTesting(nullptr);
    vantrel::mem::MemoryWatch::stopSampler();
    ::unsetenv("VANTREL_TEST_CA_BUNDLE");
    fs::remove_all(root_);
  }

  static void resetBootSteps() {
    BootStepTimer& timer = BootStepTimer::instance();
    std::lock_guard<std::mutex> lock(timer.mutex);
    timer.loggedSteps.clear();
    timer.lastStep = "process start";
    timer.startTime = timer.lastTime = 0.0;
    timer.pendingLevel = 0;
    timer.done.store(false);
  }

  SceneContext context() const {
    SceneContext c;
    c.width = 1280;
    c.height = 800;
    c.dataDir = data.string();
    c.uiScale = 1.5f;
    c.locale = "en";
    c.rendererKind = 4;
    c.platformHost = const_cast<char*>("host");
    c.uiMode = 1;
    return c;
  }

  // A fresh scene with the test clock at `t`, initialised with `c`.
  bool start(const SceneContext& c) {
    scene = std::make_unique<WorldScene>();
    scene->clock = [this] { return t; };
    return scene->init(c);
  }
  bool start() { return start(context()); }

  std::vector<std::string> world() const { return log->lines("VantrelWorld"); }
  // The boot steps of the main thread (the asset store thread's interleave with them).
  std::vector<std::string> bootSteps() const {
    std::vector<std::string> out;
    for (const std::string& step : allBootSteps())
      if (step.rfind("asset store", 0) != 0) out.push_back(step);
    return out;
  }
  std::vector<std::string> allBootSteps() const {
    std::vector<std::string> out;
    for (const std::string& line : log->lines("VantrelBoot"))
      if (line.rfind("boot step: ", 0) == 0) out.push_back(line.substr(11, line.find(" (+") - 11));
    return out;
  }
  static std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
  }
  static bool has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  static int startingWith(const std::vector<std::string>& lines, const std::string& prefix) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
  }

  // Runs frames `step` seconds of scene time apart until `done`, for at most
  // `realSeconds` of real time (the gateway probe answers on a thread of its own).
  template <typename Pred>
  bool runUntil(Pred done, double realSeconds = 20.0, double step = 0.05) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
      t += step;
      scene->update(static_cast<float>(step));
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }

  // Puts the scene's session in the world of a loopback game server over TLS,
  // so that what the hooks send really goes out.
  bool enterLoopbackWorld() {
    const fs::path ca = root_ / "game-ca.pem";
    std::ofstream(ca) << vantrel::test::trustedIdentity().caPem;
    ::setenv("VANTREL_TEST_CA_BUNDLE", ca.c_str(), 1);
    vantrel::test::RealtimeGameServer::Options options;
    options.answerEnterWorld = true;
    gameServer = std::make_unique<vantrel::test::RealtimeGameServer>(options);
    ConnectTarget target;
    target.realtimeUrl = gameServer->url();
    target.tokenProvider = [] { return std::string("T"); };
    target.characterId = 42;
    target.language = "en";
    scene->session.connect(target);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!scene->session.inWorld && std::chrono::steady_clock::now() < deadline) {
      scene->session.pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return scene->session.inWorld;
  }

  fs::path root_;
  fs::path data;
  std::unique_ptr<vantrel::test::RealtimeGameServer> gameServer;
  double t = 500.0;
  std::unique_ptr<WorldScene> scene;
  std::unique_ptr<LogCapture> log;
  std::unique_ptr<NoopRendererForUi> renderer;
  std::vector<std::string> boxes;
  int quits = 0;
};

const std::vector<std::string> kInitSteps = {"scene init: gpu + ui",
                                             "ui ready",
                                             "scene init: gpu + ui returned",
                                             "scene init: remote config start",
                                             "scene init: update check start",
                                             "scene init: update guard start",
                                             "scene init: asset boot start",
                                             "asset boot: texture streamer start",
                                             "asset boot: texture streamer started, store thread spawn",
                                             "asset boot: store thread spawned",
                                             "scene init: done (frame loop next)"};

// ---- init ----

TEST_F(SceneStart, BootStepsServicesAndLinesOfAStart) {
  ASSERT_TRUE(start());
  EXPECT_EQ(bootSteps(), kInitSteps);
  const auto lines = world();
  EXPECT_TRUE(has(lines, "UI ready, locale en, dp ratio 1.50, keyboard bridge ready"));
  const long ram = static_cast<long>(vantrel::mem::meminfoMiB("MemTotal"));
  EXPECT_TRUE(has(lines, "gpu renderer: , RAM " + std::to_string(ram) + " MB, " +
                             std::to_string(std::thread::hardware_concurrency()) + " cores"));
  EXPECT_TRUE(has(lines, "release channel https://assets.vantrel.game/native/release/"));
  EXPECT_EQ(startingWith(lines, "BuildInfo apk="), 1);
  EXPECT_TRUE(scene->uiStarted);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(quits, 0);

  // The services init starts, with what it gave them.
  EXPECT_EQ(scene->phase, WorldPhase::Boot);
  EXPECT_FALSE(scene->devLogin);
  EXPECT_EQ(scene->serverAddress, "127.0.0.1:18084");
  const AssetBoot::Config& boot = scene->assetBoot.config();
  EXPECT_EQ(boot.dataDir, data.string());
  EXPECT_EQ(boot.assetBaseUrl, "https://assets.vantrel.game/native/release/");
  EXPECT_TRUE(boot.fallbackBaseUrls.empty());
  EXPECT_EQ(boot.appVersionCode, scene->versionCode);
  EXPECT_EQ(boot.textureBaseUrl, "https://assets.vantrel.game/game-assets/dediva/etc2/");
  EXPECT_FALSE(boot.bundled);
  EXPECT_EQ(scene->assetBoot.networkType.load(), 1);
  EXPECT_EQ(scene->updateCheck.config().kind, "linux-x86_64");
  EXPECT_GE(scene->updateCheck.offer().state, 1);  // started; the check may already be over
  EXPECT_EQ(scene->updateCheckParams.baseUrl, boot.assetBaseUrl);
  EXPECT_TRUE(scene->packCheck.started());
  EXPECT_EQ(scene->packCheck.config().baseUrl, boot.assetBaseUrl);
  // A restart into a newer pack marks the exit in the session store's record.
  ASSERT_TRUE(scene->packCheck.config().writePageExit);
  scene->packCheck.config().writePageExit(data.string(), "update", 1765958400123);
  EXPECT_EQ(SessionStore(data.string()).takeExitReason(1765958400123 + 1000), "update");
  EXPECT_EQ(scene->sound.audioFolder, data.string() + "/audio");
  EXPECT_TRUE(scene->session.captchaRequestHandler);
  EXPECT_EQ(scene->session.gameState, &scene->gameState);

  // The first frame shows the boot page. The boot's own store thread stops
  // first (it would soon report the build's unreachable asset host); the test
  // stands in for a sync that is still running.
  scene->assetBoot.stop();
  scene->assetBoot.setPhase(AssetBoot::Syncing);
  scene->update(0.016f);
  EXPECT_EQ(bootSteps().back(), "boot screen shown");
  EXPECT_EQ(scene->ui.currentScreen(), "boot");
  EXPECT_EQ(scene->ui.screenAttribute("blogo", "name"), "engine");
  EXPECT_EQ(scene->ui.screenAttribute("bart", "name"), "bootart");
  EXPECT_EQ(scene->ui.screenText("bfoot"), "Ver " + scene->versionName + "  -  Vantrel");
  for (const char* hidden : {"bnote", "bmsg", "bgo", "bretry"})
    EXPECT_FALSE(scene->ui.screenVisible(hidden)) << hidden;
  EXPECT_EQ(scene->ui.screenProperty("bfill", "width"), "0%");
}

TEST_F(SceneStart, AFailedUiStartStillStartsEverythingThenEndsTheRun) {
  fs::remove_all(data / "ui");
  std::ofstream(data / "ui") << "not a folder";  // the shipped files cannot be unpacked either
  EXPECT_FALSE(start());
  const auto lines = world();
  EXPECT_TRUE(has(lines, "UiSystem init failed (data dir " + data.string() + "/ui)"));
  std::vector<std::string> expected = kInitSteps;
  expected.erase(expected.begin() + 1);  // no "ui ready"
  EXPECT_EQ(bootSteps(), expected);
  EXPECT_TRUE(scene->packCheck.started());
  EXPECT_GE(scene->updateCheck.offer().state, 1);  // started; the check may already be over
  // The player is told, with the place of the log, and the run ends with its own code.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find(data.string() + "/ui"), std::string::npos) << boxes[0];
  EXPECT_NE(boxes[0].find("vantrel.log"), std::string::npos) << boxes[0];
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(vantrel::requestedExitCode(), 4);
  EXPECT_TRUE(scene->uiStartFailed);
  EXPECT_TRUE(scene->ui.hooks().openUrl == nullptr);  // no hooks without a UI
}

TEST_F(SceneStart, ADevelopmentLoginRunsOnWithoutTheUi) {
  fs::remove_all(data / "ui");
  vantrel::systemPropertySet("debug.vantrel.server", "127.0.0.1:1");
  EXPECT_FALSE(start(context()));
  EXPECT_TRUE(scene->devLogin);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(quits, 0);
  EXPECT_FALSE(scene->uiStartFailed);
}

TEST_F(SceneStart, BundledSwitchNeedsTheBundleManifest) {
  vantrel::systemPropertySet("debug.vantrel.bundled", "1");
  vantrel::systemPropertySet("debug.vantrel.audit", "now");
  ASSERT_TRUE(start());
  EXPECT_EQ(scene->updateCheck.config().kind, "linux-x86_64");
  EXPECT_FALSE(scene->assetBoot.config().bundled);
  EXPECT_EQ(scene->assetBoot.config().auditMode, "");
  EXPECT_EQ(startingWith(world(), "bundled mode: "), 0);
  // Without a release beside the program the asset boot goes to the network.
  EXPECT_NE(scene->assetBoot.status().phase, AssetBoot::Ready);

  // A complete release in the data folder, trusted and on a reachable host.
  scene->shutdown();
  vantrel::test::BundledReleaseFolder bundle;
  ASSERT_TRUE(bundle.install(data, vantrel::test::smallBundledRelease(42)));
  for (const auto& [key, value] : bundle.programEnvironment(root_ / "bundle-ca.pem"))
    ::setenv(key.c_str(), value.c_str(), 1);
  vantrel::systemPropertySet("debug.vantrel.assets", bundle.host.baseUrl());
  resetBootSteps();
  ASSERT_TRUE(start());
  EXPECT_TRUE(scene->assetBoot.config().bundled);
  EXPECT_EQ(scene->assetBoot.config().auditMode, "now");
  EXPECT_EQ(startingWith(world(), "bundled mode: " + data.string() + " (release v42"), 1);
  // The bundled release is tier 0 on the device: ready without a download.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (scene->assetBoot.status().phase != AssetBoot::Ready && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(scene->assetBoot.status().phase, AssetBoot::Ready);
  const auto steps = allBootSteps();
  const auto asked = std::find(steps.begin(), steps.end(), "scene init: asset boot start");
  const auto ready = std::find(steps.begin(), steps.end(), "asset store: tier 0 ready (bundled)");
  ASSERT_NE(ready, steps.end());
  EXPECT_LT(asked, ready);
  scene->shutdown();
  scene.reset();
  ::unsetenv("VANTREL_TEST_TRUSTED_KEY");
}

TEST_F(SceneStart, DevelopmentAddressesAreWarnedAbout) {
  vantrel::systemPropertySet("debug.vantrel.gateway", "https://gw.test");
  vantrel::systemPropertySet("debug.vantrel.server", "10.1.2.3:7000");
  vantrel::systemPropertySet("debug.vantrel.autouser", "tester");
  vantrel::systemPropertySet("debug.vantrel.autochar", "1");
  ASSERT_TRUE(start());
  EXPECT_FALSE(scene->devLogin);
  EXPECT_EQ(scene->gatewayUrl, "https://gw.test");
  EXPECT_EQ(scene->realtimeUrl, "ws://10.1.2.3:7000/realtime");
  EXPECT_EQ(scene->autoUser, "tester");
  EXPECT_TRUE(scene->autoCharacter);
  const auto warnings = log->lines("VantrelWorld");
  EXPECT_EQ(startingWith(warnings, "realtime ws://10.1.2.3:7000/realtime: clear-text addresses"), 1);
}

// ---- Release channel ----

TEST(ReleaseChannel, OverrideDocumentAndHostCheck) {
  struct Case {
    const char* title;
    const char* override_;
    const char* pack;
    std::vector<std::string> fallbackHosts;
    const char* base;
    bool mirror;
    const char* line;
  } cases[] = {
      {"override without a slash",
       "https://a.test/x",
       "https://cdn.example/p/",
       {"cdn.example"},
       "https://a.test/x/",
       false,
       "release channel https://a.test/x/ (debug.vantrel.assets)"},
      {"no document value",
       "",
       "",
       {},
       "https://assets.vantrel.game/native/release/",
       false,
       "release channel https://assets.vantrel.game/native/release/"},
      {"accepted pack base",
       "",
       "https://release.vantrel.game/p/",
       {},
       "https://release.vantrel.game/p/",
       true,
       "release channel https://release.vantrel.game/p/ (fallback: the asset mirror)"},
      {"fallback host",
       "",
       "https://cdn.example/p/",
       {"cdn.example"},
       "https://cdn.example/p/",
       true,
       "release channel https://cdn.example/p/ (fallback: the asset mirror)"},
      {"mixed-case host",
       "",
       "https://Release.Vantrel.Game/p/",
       {},
       "https://Release.Vantrel.Game/p/",
       true,
       "release channel https://Release.Vantrel.Game/p/ (fallback: the asset mirror)"},
      {"no trailing slash", "", "https://release.vantrel.game/p", {}, nullptr, false, nullptr},
      {"http", "", "http://release.vantrel.game/p/", {}, nullptr, false, nullptr},
      {"a port", "", "https://release.vantrel.game:8443/p/", {}, nullptr, false, nullptr},
      {"a user part", "", "https://u@release.vantrel.game/p/", {}, nullptr, false, nullptr},
      {"another host", "", "https://cdn.example/p/", {"other.example"}, nullptr, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    LogCapture log;
    Config document;
    document.assets.packBaseUrl = c.pack;
    document.assets.fallbackHosts = c.fallbackHosts;
    AssetBoot::Config config;
    config.fallbackBaseUrls = {"stale"};
    chooseReleaseChannel(c.override_, &document, config);
    const auto lines = log.lines("VantrelWorld");
    if (c.base) {
      EXPECT_EQ(config.assetBaseUrl, c.base);
      EXPECT_EQ(config.fallbackBaseUrls,
                c.mirror ? std::vector<std::string>{"https://assets.vantrel.game/native/release/"}
                         : std::vector<std::string>{});
      EXPECT_EQ(lines, std::vector<std::string>{c.line});
    } else {
      // Refused: logged, and the built-in channel without a mirror.
      EXPECT_EQ(config.assetBaseUrl, "https://assets.vantrel.game/native/release/");
      EXPECT_TRUE(config.fallbackBaseUrls.empty());
      EXPECT_EQ(lines, (std::vector<std::string>{
                           std::string("remote config packBaseUrl ") + c.pack + " refused (host not allowed)",
                           "release channel https://assets.vantrel.game/native/release/"}));
    }
  }
}

// ---- Graphics and UI set-up ----

TEST_F(SceneStart, ASecondSetUpAfterASurfaceLossRunsTheOnceStepsOnce) {
  ASSERT_TRUE(start());
  const std::shared_ptr<HelpRequestSender> firstHelp = scene->helpSender;
  scene->surfaceLost();
  EXPECT_FALSE(scene->uiStarted);
  ASSERT_TRUE(scene->surfaceCreated(context()));
  EXPECT_EQ(startingWith(world(), "gpu renderer: "), 1);
  EXPECT_EQ(startingWith(world(), "UI ready, "), 2);
  EXPECT_EQ(scene->voiceMedia.starts(), 1);
  EXPECT_EQ(scene->settingsRevision, 2);
  // The UI is offered the same text input and picker again, and a new hook record.
  // The UI hands out its tracking wrapper, which forwards to the platform's input.
  ASSERT_NE(scene->ui.textInput(), nullptr);
  EXPECT_EQ(scene->ui.impl().trackedInput.platform(), &scene->textInput);
  EXPECT_EQ(scene->ui.imagePicker(), &scene->imagePicker);
  EXPECT_NE(scene->helpSender, firstHelp);
  EXPECT_TRUE(scene->ui.hooks().openUrl);
}

TEST_F(SceneStart, WithoutAPlatformHostNoTextInputOrPicker) {
  SceneContext c = context();
  c.platformHost = nullptr;
  ASSERT_TRUE(start(c));
  EXPECT_EQ(scene->ui.textInput(), nullptr);
  EXPECT_EQ(scene->ui.imagePicker(), nullptr);
  EXPECT_TRUE(has(world(), "UI ready, locale en, dp ratio 1.50, keyboard bridge missing"));
}

TEST_F(SceneStart, GraphicsPresetOfAFirstTouchStart) {
  auto document = std::make_shared<Config>();
  vantrel::assets::remoteconfig::ConfigValue low;
  low.text = "low";
  document->values["graphicsDefaultPreset"]["default"] = low;
  struct Case {
    const char* title;
    int uiMode;
    bool settingsFile;
    bool applied;
  } cases[] = {{"touch, first start", 0, false, true},
               {"desktop layout", 1, false, false},
               {"touch with a settings file", 0, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    fs::remove(data / "settings.cfg");
    if (c.settingsFile) std::ofstream(data / "settings.cfg") << "musicVolume=40\n";
    RemoteConfigService::instance().adoptForTesting(document);
    SceneContext ctx = context();
    ctx.uiMode = c.uiMode;
    ASSERT_TRUE(start(ctx));
    // Preset 0 ("low") differs from the defaults of both layouts; the store saves it.
    const vantrel::game::Settings& s = scene->ui.settingsStore().current();
    EXPECT_EQ(s.graphics == 0, c.applied) << s.graphics;
    EXPECT_EQ(scene->settings.graphics == 0, c.applied);
    if (c.applied) {
      EXPECT_TRUE(fs::exists(data / "settings.cfg"));
    }
    scene->shutdown();
  }
}

TEST_F(SceneStart, LanguageOfTheUi) {
  fs::create_directories(data / "ui" / "strings");
  for (const char* code : {"fr", "de"}) {
    const std::vector<uint8_t> pack = vantrel::game::encodeStringPack({{"k", code}});
    std::ofstream(data / "ui" / "strings" / (std::string(code) + ".vst"), std::ios::binary)
        .write(reinterpret_cast<const char*>(pack.data()), std::streamsize(pack.size()));
  }
  SceneContext c = context();
  c.locale = "fr";
  ASSERT_TRUE(start(c));
  EXPECT_EQ(scene->ui.language(), "fr");  // a first start follows the locale
  scene->shutdown();

  std::ofstream(data / "settings.cfg") << "language=de\n";
  ASSERT_TRUE(start(c));
  EXPECT_EQ(scene->ui.language(), "de");  // the player's settings win
}

TEST_F(SceneStart, DiagnosticSwitchesReadTheFirstCharacterOrTheExactText) {
  struct Case {
    const char* focus;
    const char* pet;
    const char* label;
    bool focusOn;
    bool petOn;
    bool labelOn;
  } cases[] = {{"1x", "", "1x", true, true, false},
               {"", "1", "1", false, true, true},
               {"0", "0abc", "", false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.focus);
    vantrel::resetPropertiesForTesting();
    if (*c.focus) vantrel::systemPropertySet("debug.vantrel.focuslog", c.focus);
    if (*c.pet) vantrel::systemPropertySet("debug.vantrel.petanimspeed", c.pet);
    if (*c.label) vantrel::systemPropertySet("debug.vantrel.labeldiag", c.label);
    ASSERT_TRUE(start());
    EXPECT_EQ(vantrel::ui::UiSystem::focusTraceSink() != nullptr, c.focusOn);
    EXPECT_EQ(vantrel::render::petAnimationSpeedSwitch().load(), c.petOn);
    EXPECT_EQ(scene->labelDiagnostics, c.labelOn);
    scene->shutdown();
  }
  vantrel::ui::UiSystem::setFocusTraceSink(nullptr);
  vantrel::render::petAnimationSpeedSwitch().store(true);
}

TEST_F(SceneStart, PartyVoiceTakesItsSettingsOnce) {
  std::ofstream(data / "settings.cfg") << "partyVoiceMicGain=350\npartyVoiceMicDevice=usb-mic\n"
                                          "partyVoicePeers=Alice|1|0.50;bob|0|0.25\n";
  ASSERT_TRUE(start());
  const auto& voice = scene->gameState.partyVoice;
  // 350 % gives the highest gain, 2; the backend receives it and the device.
  EXPECT_EQ(voice.inputGain, 2.0);
  EXPECT_EQ(scene->voiceMedia.inputGain(), 2.0);
  EXPECT_EQ(voice.microphoneDevice, "usb-mic");
  EXPECT_EQ(scene->voiceMedia.microphoneDevice(), "usb-mic");
  EXPECT_EQ(voice.mediaBackend(), &scene->voiceMedia);
  ASSERT_EQ(voice.prefs.size(), 2u);
  EXPECT_TRUE(voice.prefs.at("alice").muted);
  EXPECT_DOUBLE_EQ(voice.prefs.at("bob").volume, 0.25);
}

TEST_F(SceneStart, SettingsChangesReachTheScene) {
  ASSERT_TRUE(start());
  scene->frameCapCheckedAt = 100.0;
  vantrel::game::Settings next = scene->ui.settingsStore().current();
  next.musicVolume = 12;
  scene->ui.settingsStore().update(next);
  EXPECT_EQ(scene->settings.musicVolume, 12);
  EXPECT_EQ(scene->settingsRevision, 2);
  EXPECT_EQ(scene->frameCapCheckedAt, -10.0);
}

TEST_F(SceneStart, SoundHooksOfTheDirector) {
  ASSERT_TRUE(start());
  std::vector<uint8_t> bytes{1, 2, 3};
  // Without the module "websound" (default off) no file is fetched.
  EXPECT_FALSE(scene->sound.fetch("sfx0/monster/roar.vop", bytes));
  EXPECT_EQ(bytes.size(), 3u);
  scene->sound.onMiss("sfx1/ui/click.vop");
  scene->sound.onMiss("sfx1/click.vop");
  scene->sound.onMiss("sfx1/monster/a.vop");
  std::lock_guard<std::mutex> lock(scene->soundGroupMutex);
  EXPECT_EQ(scene->requestedSoundGroups, (std::set<std::string>{"audio/sfx/monster", "audio/sfx/ui"}));
}

// ---- The UI's hooks ----

TEST_F(SceneStart, HookSlotsOfTheConsoleAndThePosition) {
  ASSERT_TRUE(start());
  const vantrel::ui::UiHooks& h = scene->ui.hooks();
  // Slots 48 and 49 stay empty.
  EXPECT_FALSE(h.reserved48 || h.reserved49);
  // Slot 16: the console's monster list, appended in list order.
  scene->gmMonsterCatalogue = {{"MOB_A", "Wolf", 3, 4}, {"MOB_B", "Bear", 5, 6}};
  std::vector<vantrel::ui::GmMob> mobs{{"KEPT", "", 0, 0}};
  h.gmMobList(mobs);
  ASSERT_EQ(mobs.size(), 3u);
  EXPECT_EQ(mobs[1].code, "MOB_A");
  EXPECT_EQ(mobs[2].name, "Bear");
  EXPECT_EQ(mobs[2].value2, 6);

  // Slot 10: 0 outside the world even for an administrator; re-read at most once a second.
  EXPECT_EQ(h.gmLevel(), 0);
  scene->inWorld = true;
  EXPECT_EQ(h.gmLevel(), 0);  // the login flow has no role yet, cached for a second
  // Slot 14: x = -10 in the origin region 0 lies in region 255 (x index -1) at 1910.
  scene->localPlayer.x = -10.0;
  scene->localPlayer.y = 7.0;
  scene->localPlayer.z = 3850.0;
  int region = 0;
  double x = 0, y = 0, z = 0;
  ASSERT_TRUE(h.ownRegionPosition(region, x, y, z));
  EXPECT_EQ(region, (2 << 8) | 255);
  EXPECT_DOUBLE_EQ(x, 1910.0);
  EXPECT_DOUBLE_EQ(y, 7.0);
  EXPECT_DOUBLE_EQ(z, 10.0);
  scene->inWorld = false;
  EXPECT_FALSE(h.ownRegionPosition(region, x, y, z));

  // Slot 20: an id never issued is done with status 0 and an empty body.
  int status = -1;
  std::string body = "x";
  EXPECT_TRUE(h.gmHttpResult(5, status, body));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(body, "");
  // Slot 19 without a token sends nothing.
  EXPECT_EQ(h.gmHttpRequest("GET", "/api/admin/x", ""), 0);
  // Slot 8 without a token is refused.
  EXPECT_FALSE(h.sendHelpRequest("op", "bug", "", "e", "c", ""));
  EXPECT_EQ(h.helpRequestStatus(), 0);
}

TEST_F(SceneStart, HookSlotsOfTargetsNamesAndSounds) {
  ASSERT_TRUE(start());
  const vantrel::ui::UiHooks& h = scene->ui.hooks();
  scene->ownId = 7;
  scene->remoteEntities.entities[21] = {21, "player", "Bea", false, 1921};
  scene->remoteEntities.entities[22] = {22, "mob", "Wolf", false, 900};
  scene->remoteEntities.entities[23] = {23, "mob", "Dead wolf", true, 900};
  scene->remoteEntities.entities[24] = {24, "player", "Eu", false, 14900};

  // Slot 34: portraits from the model reference id.
  EXPECT_EQ(h.portraitName(21), "face_ch_w2");
  EXPECT_EQ(h.portraitName(24), "face_eu_w13");
  EXPECT_EQ(h.portraitName(22), "");
  EXPECT_EQ(h.portraitName(99), "");

  // Slots 12, 31, 32: the current target by kind.
  struct Case {
    int64_t target;
    uint32_t player;
    uint32_t mob;
    int gmKind;
  } cases[] = {{21, 21, 0, 2}, {22, 0, 22, 1}, {23, 0, 0, 1}, {7, 0, 0, 2}, {0, 0, 0, 0}, {99, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    scene->combat.targetId = c.target;
    EXPECT_EQ(h.targetPlayerId(), c.player);
    EXPECT_EQ(h.targetMobId(), c.mob);
    EXPECT_EQ(h.gmTarget().kind, c.gmKind);
  }

  // Slot 27 outside the world does nothing; inside it targets, and the touch HUD refreshes.
  scene->combat.targetId = 0;
  h.selectTarget(22);
  EXPECT_EQ(scene->combat.targetId, 0);
  scene->inWorld = true;
  h.selectTarget(22);
  EXPECT_EQ(scene->combat.targetId, 22);
  EXPECT_EQ(scene->ui.targetChangeCount(), 0u);  // desktop layout
  h.targetSelf();
  EXPECT_EQ(scene->combat.targetId, 7);
  h.clearTarget();
  EXPECT_EQ(scene->combat.targetId, 0);

  // Slot 40: the quest window also plays its own sound, on opening only.
  h.windowShown(vantrel::ui::WindowId::Quests, true);
  h.windowShown(vantrel::ui::WindowId::Quests, false);
  h.windowShown(vantrel::ui::WindowId::Bag, true);
  EXPECT_EQ(
      std::vector<std::string>(scene->sound.cues().begin(), scene->sound.cues().end()),
      (std::vector<std::string>{"SND_WINDOW_OPEN", "SND_QUEST", "SND_WINDOW_CLOSE", "SND_WINDOW_OPEN"}));

  // Slot 33: outside a match anyone but the own character is of another team.
  EXPECT_TRUE(h.isEnemyTeam(21));
  EXPECT_FALSE(h.isEnemyTeam(7));
  // Slot 45: -1 until the snapshots report the flag.
  EXPECT_FALSE(h.stateFlagClear());
  scene->snapshotStateFlag = 0;
  EXPECT_TRUE(h.stateFlagClear());
  // Slot 13.
  EXPECT_EQ(h.ownEntityId(), 7u);
}

TEST_F(SceneStart, HookSlotsOfResurrectionAndSkills) {
  ASSERT_TRUE(start());
  const vantrel::ui::UiHooks& h = scene->ui.hooks();
  std::vector<std::pair<uint16_t, std::string>> sent;
  scene->session.sendObserver = [&](uint16_t code, const std::string& json) {
    sent.emplace_back(code, json);
  };
  ASSERT_TRUE(enterLoopbackWorld());
  scene->inWorld = true;

  h.resurrect(5);  // not a choice of the dialog
  h.resurrect(-1);
  EXPECT_TRUE(sent.empty());
  h.resurrect(0);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].second, R"({"choice":"point"})");
  EXPECT_TRUE(has(world(), "resurrect requested (point)"));

  // Slot 11: an administrator command goes out as message 140.
  EXPECT_TRUE(h.sendGmCommand(R"({"cmd":"x"})"));
  EXPECT_EQ(sent.back().first, 140);

  // Slots 36 and 37.
  scene->worldFlows.leadingFlag = true;
  h.useSkill(33, "SKILL_A");
  EXPECT_FALSE(scene->worldFlows.leadingFlag);
  EXPECT_EQ(scene->combat.lastPressedSkill, 33u);
  EXPECT_EQ(scene->combat.lastPressTarget, 0);
  scene->combat.queuedSlot = 2;  // a queued press keeps the current target
  h.useSkillOn(34, "SKILL_B", 50);
  EXPECT_EQ(scene->combat.targetId, 0);
  EXPECT_EQ(scene->combat.lastPressTarget, 50);
  scene->combat.queuedSlot = -1;
  h.useSkillOn(35, "SKILL_B", 50);
  EXPECT_EQ(scene->combat.targetId, 50);
  h.useSkillOn(36, "SKILL_B", 0);  // no target: nothing
  EXPECT_EQ(scene->combat.lastPressedSkill, 35u);
}

TEST_F(SceneStart, HudButtonVerbs) {
  ASSERT_TRUE(start());
  SceneTestWindows windows(scene->ui, {vantrel::ui::WindowId::Imbue});
  const vantrel::ui::UiHooks& h = scene->ui.hooks();
  h.hudButton("battery");
  EXPECT_TRUE(scene->batterySaver);
  EXPECT_EQ(scene->frameCapCheckedAt, -10.0);
  h.hudButton("battery");
  EXPECT_FALSE(scene->batterySaver);
  EXPECT_EQ(scene->ui.notices(), (std::vector<std::string>{"30 FPS", "Max FPS"}));
  // Outside the world the imbue picker is any other word.
  h.hudButton("imbue-picker");
  EXPECT_FALSE(scene->ui.isOpen(vantrel::ui::WindowId::Imbue));
  EXPECT_TRUE(has(world(), "HUD button: imbue-picker"));
  scene->inWorld = true;
  h.hudButton("imbue-picker");
  EXPECT_TRUE(scene->ui.isOpen(vantrel::ui::WindowId::Imbue));
  h.hudButton("no-such-verb");
  EXPECT_TRUE(has(world(), "HUD button: no-such-verb"));
  // Only "wswap:0" to "wswap:3" swap weapons; every other such word goes on.
  struct SwapCase {
    const char* word;
    bool swaps;
  };
  for (const SwapCase& c : {SwapCase{"wswap:", false}, SwapCase{"wswap:2", true}, SwapCase{"wswap:z", false},
                            SwapCase{"wswap:4", false}, SwapCase{"wswap:12", false}}) {
    h.hudButton(c.word);
    EXPECT_EQ(has(world(), std::string("HUD button: ") + c.word), !c.swaps) << c.word;
  }
  EXPECT_EQ(std::count(scene->sound.cues().begin(), scene->sound.cues().end(), "SND_BUTTON_CLICK"), 10);

  // The quest walk starts only while the own character lives.
  scene->combat.dead = true;
  h.hudButton("quest-walk:12");
  EXPECT_TRUE(scene->worldFlows.questWalks.empty());
  scene->combat.dead = false;
  h.hudButton("quest-walk:12");
  h.hudButton("quest-walk:99999999999");
  EXPECT_EQ(scene->worldFlows.questWalks, (std::vector<int>{12, INT32_MAX}));

  // The trace button takes its two flags from the follow mode.
  for (uint8_t mode : {0, 1, 2, 3}) {
    scene->traceMode = mode;
    h.hudButton("trace");
    EXPECT_EQ(scene->worldFlows.traceOn, mode != 0) << int(mode);
    EXPECT_EQ(scene->worldFlows.traceFollow, mode == 1 || mode == 2) << int(mode);
  }
}

TEST_F(SceneStart, AttackKeyBusyAndCancelSlots) {
  ASSERT_TRUE(start());
  const vantrel::ui::UiHooks& h = scene->ui.hooks();
  scene->inWorld = true;
  scene->ownId = 7;
  // Slot 21: no candidate and no target tells the player so.
  const size_t before = scene->ui.notices().size();
  h.attackKey();
  EXPECT_EQ(scene->ui.notices().size(), before + 1);
  EXPECT_FALSE(scene->combat.pendingAttack);
  // The current target, a monster within reach, is kept and attacked.
  scene->localPlayer.x = 0.0;
  scene->localPlayer.z = 0.0;
  RemoteEntities::Info monster;
  monster.id = 22;
  monster.kind = "mob";
  monster.x = 10.0;
  monster.z = 10.0;
  monster.hp = 50.0;
  scene->remoteEntities.entities[22] = monster;
  scene->combat.targetId = 22;
  h.attackKey();
  EXPECT_TRUE(scene->combat.pendingAttack);
  EXPECT_EQ(scene->combat.targetId, 22);
  EXPECT_EQ(scene->ui.notices().size(), before + 1);
  // Outside the world the key only clicks.
  scene->combat.pendingAttack = false;
  scene->inWorld = false;
  h.attackKey();
  EXPECT_FALSE(scene->combat.pendingAttack);
  scene->inWorld = true;

  // Slot 44: dead, the action lock, either busy flag or a follow mode.
  const double t0 = scene->now();
  EXPECT_FALSE(h.ownBusy());
  scene->combat.dead = true;
  EXPECT_TRUE(h.ownBusy());
  scene->combat.dead = false;
  scene->combat.actionLockUntil = t0 + 60.0;
  EXPECT_TRUE(h.ownBusy());
  scene->combat.actionLockUntil = t0;
  EXPECT_FALSE(h.ownBusy());
  scene->busyFlags[1] = true;
  EXPECT_TRUE(h.ownBusy());
  scene->busyFlags[1] = false;
  scene->traceMode = 2;
  EXPECT_TRUE(h.ownBusy());
  scene->traceMode = 0;

  // Slot 46: the pending attack goes, then the walk stops.
  scene->combat.pendingAttack = true;
  scene->worldFlows.setPendingWalk(5);
  h.cancelAction();
  EXPECT_FALSE(scene->combat.pendingAttack);
  EXPECT_FALSE(scene->worldFlows.pendingWalk.has_value());
  EXPECT_EQ(scene->worldFlows.changeCounter, 1);
}

TEST_F(SceneStart, WorldMapFeedHooks) {
  ASSERT_TRUE(start());
  vantrel::ui::WorldMapFeed& feed = vantrel::ui::worldMapFeed();
  std::vector<std::pair<uint16_t, std::string>> sent;
  scene->session.sendObserver = [&](uint16_t code, const std::string& json) {
    sent.emplace_back(code, json);
  };
  ASSERT_TRUE(enterLoopbackWorld());
  SceneTestWindows windows(scene->ui, {vantrel::ui::WindowId::WorldMap});

  // Slot 17: a pick converts the map point and opens the world map.
  int region = -1;
  double px = 0, pz = 0;
  ASSERT_TRUE(scene->ui.hooks().pickMapPoint([&](int r, double x, double z) {
    region = r;
    px = x;
    pz = z;
  }));
  EXPECT_TRUE(scene->ui.isOpen(vantrel::ui::WindowId::WorldMap));
  ASSERT_TRUE(feed.pick.armed);
  EXPECT_EQ(feed.pick.mode, 2);
  EXPECT_TRUE(feed.pick.hook(168.25, 97.5));
  EXPECT_EQ(region, (97 << 8) | 168);
  EXPECT_DOUBLE_EQ(px, 480.0);
  EXPECT_DOUBLE_EQ(pz, 960.0);

  // Closing the map clears its markers; in the world the server is told.
  feed.markers.push_back({1.0, 2.0, 0, "m"});
  const uint32_t counter = feed.changeCounter;
  feed.mapShown(true);
  EXPECT_TRUE(scene->worldMapOpen);
  // Closed outside the world: the requests and markers go, nothing is sent.
  scene->worldMapRequests[0] = {"a"};
  scene->worldMapRequests[1] = {"b"};
  scene->worldMapRequestCount = 2;
  feed.mapShown(false);
  EXPECT_TRUE(scene->worldMapRequests[0].empty() && scene->worldMapRequests[1].empty());
  EXPECT_EQ(scene->worldMapRequestCount, 0);
  EXPECT_TRUE(sent.empty());  // not in the world
  feed.markers.push_back({1.0, 2.0, 0, "m"});
  scene->inWorld = true;
  feed.mapShown(false);
  EXPECT_FALSE(scene->worldMapOpen);
  EXPECT_TRUE(feed.markers.empty());
  EXPECT_GT(feed.changeCounter, counter);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], (std::pair<uint16_t, std::string>{115, R"({"open":false})"}));

  // Party markers: other members standing in the asked region, in map units.
  vantrel::game::PartyMember me, near, far;
  me.entityId = static_cast<int32_t>(scene->ownId = 7);
  me.hasPosition = near.hasPosition = far.hasPosition = true;
  near.entityId = 8;
  near.regionId = 3;
  near.x = 1920.0;
  near.z = -960.0;
  far.entityId = 9;
  far.regionId = 4;
  scene->gameState.party.members = {me, near, far};
  std::vector<std::pair<double, double>> markers;
  feed.partyMarkers(3, markers);
  EXPECT_EQ(markers, (std::vector<std::pair<double, double>>{{129.0, 127.5}}));

  // A world file that is there.
  fs::create_directories(data / "world");
  std::ofstream(data / "world" / "dn_1.vnav") << "x";
  EXPECT_TRUE(feed.worldFileReady("dn_1.vnav", 1));
  EXPECT_FALSE(feed.worldFileReady("dn_2.vnav", 2));
}

TEST_F(SceneStart, ASecondInstallationReplacesTheRecordAndItsServiceObjects) {
  ASSERT_TRUE(start());
  const std::shared_ptr<GmHttp> first = scene->gmHttp;
  std::shared_ptr<HelpRequestSender> firstHelp = scene->helpSender;
  scene->installCallbacks();
  EXPECT_NE(scene->gmHttp, first);
  EXPECT_NE(scene->helpSender, firstHelp);
  EXPECT_NE(scene->gmRoleCache, nullptr);
}

// ---- The boot screen ----

TEST_F(SceneStart, BootScreenButtonsAndTheRetryOfAFailedLoad) {
  ASSERT_TRUE(start());
  // The boot's own store thread stops first: it would report the build's
  // unreachable asset host and take tier 0 back from the load under test.
  scene->assetBoot.stop();
  scene->update(0.016f);
  scene->ui.queueScreenAction("download", "");
  scene->update(0.016f);
  EXPECT_TRUE(scene->assetBoot.meteredAccepted.load());
  EXPECT_FALSE(scene->assetBoot.retryRequested.load());

  // A failed world load keeps the message and the retry button; retry loads again.
  scene->worldLoadFailed = true;
  scene->ui.screenSetText("bmsg", "boot.failed");
  scene->ui.screenSetVisible("bmsg", true);
  scene->update(0.016f);
  EXPECT_TRUE(scene->ui.screenVisible("bmsg"));
  EXPECT_EQ(scene->phase, WorldPhase::Boot);
  scene->ui.queueScreenAction("retry", "");
  scene->assetBoot.setPhase(AssetBoot::Ready);
  scene->update(0.016f);
  EXPECT_TRUE(scene->assetBoot.retryRequested.load());
  EXPECT_FALSE(scene->worldLoadFailed);
  EXPECT_TRUE(scene->assetsSeen);  // the load ran again
  EXPECT_TRUE(runUntil([&] { return scene->worldGpuReady; }, 10.0, 0.016)) << joined(world());
}

TEST_F(SceneStart, WorldDataMissingShowsTheFailureAndRetryLoadsItOnceRestored) {
  fs::rename(data / "world", root_ / "world-aside");
  ASSERT_TRUE(start());
  scene->assetBoot.stop();  // as above: the test stands in for a ready tier 0
  scene->assetBoot.setPhase(AssetBoot::Ready);
  EXPECT_TRUE(runUntil([&] { return scene->worldLoadFailed; }, 10.0, 0.016));
  const std::vector<std::string> lines = world();
  EXPECT_TRUE(has(lines, "world data missing (" + data.string() + "/world)"));
  EXPECT_TRUE(has(lines, "world data could not be loaded after the asset pack finished"));
  EXPECT_EQ(scene->phase, WorldPhase::Boot);
  EXPECT_TRUE(scene->ui.screenVisible("bmsg"));
  EXPECT_TRUE(scene->ui.screenVisible("bretry"));
  EXPECT_EQ(scene->ui.screenText("bmsg"), scene->ui.text("boot.failed"));

  fs::rename(root_ / "world-aside", data / "world");
  scene->ui.queueScreenAction("retry", "");
  EXPECT_TRUE(runUntil([&] { return scene->worldGpuReady; }, 10.0, 0.016)) << joined(world());
  int steps = 0;
  for (const std::string& line : world()) steps += line.rfind("loadWorldGpu: ", 0) == 0 ? 1 : 0;
  EXPECT_EQ(steps, 1 + 9);  // "world init" of the failed run, then the nine of the load
}

TEST_F(SceneStart, LogoLayoutFollowsTheLayoutWidth) {
  ASSERT_TRUE(start());
  scene->update(0.016f);
  // 1280 x 800 pixels at 1.5 pixels per dp: 853.33 x 533.33 dp, the logo 82 % of the width.
  EXPECT_EQ(scene->ui.screenProperty("blogo", "width"), "699.73dp");
  EXPECT_EQ(scene->ui.screenProperty("blogo", "margin-left"), "-349.87dp");
  EXPECT_EQ(scene->ui.screenProperty("blower", "left"), "14.00dp");
  scene->ui.screenSetProperty("blogo", "width", "marker");
  scene->layoutBootLogo(false);  // same width: nothing is laid out again
  EXPECT_EQ(scene->ui.screenProperty("blogo", "width"), "marker");
  scene->layoutBootLogo(true);
  EXPECT_EQ(scene->ui.screenProperty("blogo", "width"), "699.73dp");
  scene->resize(1000, 800);  // a new width re-lays it on the next frame
  scene->update(0.016f);
  EXPECT_EQ(scene->ui.screenProperty("blogo", "width"), "546.67dp");
}

TEST_F(SceneStart, IntroOpacitiesOnThePage) {
  ASSERT_TRUE(start());
  scene->update(0.016f);
  const double began = t;
  t = began + 2.0;
  scene->update(0.016f);
  EXPECT_EQ(scene->ui.screenProperty("blogo", "opacity"), "0.500");
  EXPECT_EQ(scene->ui.screenProperty("bart", "opacity"), "0.000");
  t = began + 7.75;
  scene->update(0.016f);
  EXPECT_EQ(scene->ui.screenProperty("blogo", "opacity"), "0.000");
  EXPECT_EQ(scene->ui.screenProperty("blower", "opacity"), "0.500");
  t = began + 9.0;
  scene->update(0.016f);
  EXPECT_EQ(scene->ui.screenProperty("bart", "opacity"), "1.000");
  EXPECT_TRUE(scene->bootIntroDone);
}

TEST_F(SceneStart, UpdateInProgressOnTheBootScreen) {
  ASSERT_TRUE(start());
  scene->updateBootScreen(1500);
  EXPECT_EQ(scene->ui.currentScreen(), "boot");
  EXPECT_EQ(scene->ui.screenText("bpct"), "100%");
  EXPECT_EQ(scene->ui.screenText("bnote"), "New version available, updating...");
  EXPECT_TRUE(scene->ui.screenVisible("bnote"));
  scene->updateBootScreen(-5);
  EXPECT_EQ(scene->ui.screenText("bpct"), "0%");
  scene->updateBootScreen(456);
  EXPECT_EQ(scene->ui.screenText("bpct"), "45%");
}

TEST_F(SceneStart, HeldBootScreen) {
  ASSERT_TRUE(start());
  scene->relaunchAt = t + 1.0;
  scene->update(0.016f);
  EXPECT_EQ(bootSteps().back(), "boot screen held by the update / remote config gate");
  EXPECT_EQ(scene->ui.currentScreen(), "");
}

TEST_F(SceneStart, DevelopmentLoginGoesStraightToTheConnection) {
  vantrel::systemPropertySet("debug.vantrel.server", "127.0.0.1:18999");
  ASSERT_TRUE(start());
  // The boot's own store thread stops first (it would report the build's
  // unreachable asset host); the test stands in for a ready tier 0.
  scene->assetBoot.stop();
  scene->assetBoot.setPhase(AssetBoot::Ready);
  // No gateway wait, not even the intro: the frames of the staged load, then the connection.
  ASSERT_TRUE(runUntil([&] { return scene->phase == WorldPhase::Connecting; }, 10.0, 0.016));
  EXPECT_EQ(scene->connectStartedAt, t);
  EXPECT_EQ(scene->session.devAddress, "127.0.0.1:18999");
  EXPECT_TRUE(has(world(), "stage: auth (POST /auth/dev)"));
  EXPECT_TRUE(has(world(), "assets ready: phase 3 dev=1 gateway=https://vantrel.game"));
  const auto steps = bootSteps();
  EXPECT_EQ(steps[steps.size() - 2], "assets ready: loading the world data");
  EXPECT_EQ(steps.back(), "world data loaded: login");
  EXPECT_TRUE(scene->worldFlows.catalogLoadStarted);
  EXPECT_FALSE(scene->loginPrepared);
}

TEST_F(SceneStart, GatewayWaitFromTheIntroToTheLoginPages) {
  // The gateway answers GET /auth/login with 404 over TLS with the test CA,
  // which the build trusts through VANTREL_TEST_CA_BUNDLE.
  const fs::path ca = root_ / "ca.pem";
  std::ofstream(ca) << vantrel::test::trustedIdentity().caPem;
  ::setenv("VANTREL_TEST_CA_BUNDLE", ca.c_str(), 1);
  vantrel::test::LoopbackHttpsServer gateway;
  const std::string url = gateway.url("");
  vantrel::systemPropertySet("debug.vantrel.gateway", url);
  ASSERT_TRUE(start());
  // The boot's own store thread stops first (it would report the build's
  // unreachable asset host); the test stands in for a ready tier 0.
  scene->assetBoot.stop();
  scene->assetBoot.setPhase(AssetBoot::Ready);
  scene->update(0.016f);
  const double shown = t;
  // Tier 0 ready and the world loaded: the bar stands at 70 %, the intro plays on.
  EXPECT_EQ(scene->ui.screenProperty("bfill", "width"), "70%");
  EXPECT_TRUE(scene->assetsSeen);
  EXPECT_FALSE(scene->loginPrepared);
  ASSERT_TRUE(runUntil([&] { return scene->loginPrepared; }));
  EXPECT_GE(t - shown, 7.5);
  // The probe answers, the bar is full, the page fades out over 0.3 s.
  ASSERT_TRUE(runUntil([&] { return scene->phase == WorldPhase::Login; }, 20.0, 0.02));
  EXPECT_EQ(scene->ui.screenProperty("bfill", "width"), "100%");
  EXPECT_FALSE(scene->ui.screenVisible("bsrv"));
  EXPECT_GE(t - scene->bootFadeOutStart, 0.3);
  EXPECT_EQ(scene->screenFadeInStart, -1.0);
  EXPECT_TRUE(has(world(), "assets ready: phase 1 dev=0 gateway=" + url));
  EXPECT_EQ(bootSteps().back(), "world data loaded: login");
  EXPECT_TRUE(BootStepTimer::instance().done.load());
  EXPECT_GE(gateway.requestCount(), 1u);
  EXPECT_EQ(gateway.requests()[0].path, "/auth/login");

  // The next page fades in over 0.35 s once it is shown.
  scene->ui.showScreen("title");
  scene->update(0.016f);
  EXPECT_EQ(scene->ui.screenProperty("root", "opacity"), "0.000");
  t += 0.175;
  scene->update(0.016f);
  EXPECT_EQ(scene->ui.screenProperty("root", "opacity"), "0.500");
  t += 0.2;
  scene->update(0.016f);
  EXPECT_EQ(scene->ui.screenProperty("root", "opacity"), "1.000");
  EXPECT_EQ(scene->screenFadeInStart, 0.0);
}

TEST_F(SceneStart, UnreachableGatewayKeepsTheBootScreenWithTheServerError) {
  uint16_t closed = 0;
  {
    vantrel::test::LoopbackHttpsServer gone;
    closed = gone.port();
  }
  vantrel::systemPropertySet("debug.vantrel.gateway", "https://127.0.0.1:" + std::to_string(closed));
  ASSERT_TRUE(start());
  // The boot's own store thread stops first (it would report the build's
  // unreachable asset host); the test stands in for a ready tier 0.
  scene->assetBoot.stop();
  scene->assetBoot.setPhase(AssetBoot::Ready);
  scene->update(0.016f);
  t += 7.6;
  ASSERT_TRUE(
      runUntil([&] { return scene->ui.screenVisible("bsrv") && !scene->ui.screenText("bsrv").empty(); }));
  EXPECT_EQ(scene->ui.screenText("bsrv"), "ui.UIO_MSG_ERROR_SEVER_CONNECT");
  EXPECT_FALSE(scene->ui.screenVisible("bbar"));
  EXPECT_EQ(scene->phase, WorldPhase::Boot);
  EXPECT_EQ(startingWith(world(), "assets ready: phase"), 0);
}

}  // namespace
