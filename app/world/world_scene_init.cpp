// The world scene's start: `init` (properties, login mode and addresses, the
// build line, the remote configuration, the update and pack checks, the asset
// boot), the graphics and UI set-up that runs again after every surface
// re-creation, the device probe, the login preparation and the hooks the scene
// hands its services at start-up.
#include <algorithm>
#include <fstream>
#include <system_error>
#include <thread>

#include "app/boot/boot_steps.h"
#include "app/boot/module_info.h"
#include "app/boot/release_channel.h"
#include "app/boot/ui_bootstrap.h"
#include "app/desktop/message_box.h"
#include "app/device_tier.h"
#include "app/world/build_info.h"
#include "app/world/diagnostic_hooks.h"
#include "app/world/embedded_shaders.h"
#include "app/world/startup_rules.h"
#include "app/world/world_scene.h"
#include "assets/build_inputs.h"
#include "assets/remote_config_service.h"
#include "assets/remote_config_start.h"
#include "assets/self_updater.h"
#include "core/log.h"
#include "core/memory_watch.h"
#include "core/platform.h"
#include "core/props.h"
#include "core/text.h"
#include "game/settings/number_text.h"
#include "game/text/string_table.h"
#include "pc/desktop_windows.h"
#include "ui/src/system/ui_providers.h"

namespace vantrel_app {

namespace {

constexpr const char* kTag = "VantrelWorld";

// The exit code of a run whose interface could not start.
constexpr int kUiStartFailedExitCode = 4;

std::string property(const char* key) {
  char value[vantrel::kPropertyValueBytes];
  vantrel::systemPropertyGet(key, value);
  return value;
}

// Starts one background service of the boot. A thread that cannot be created
// is logged with the service's name and the start-up goes on without it.
template <typename Start>
void startService(const char* name, Start&& start) {
  try {
    start();
  } catch (const std::system_error& e) {
    logPrint(kLogError, kTag, "%s: could not start a thread (%s); running without it", name, e.what());
  }
}

void logMissingText(std::string_view key) {
  logUnresolvedTextKey(key.data(), key.size());
}

}  // namespace

// ---- init ----

bool WorldScene::init(const SceneContext& c) {
  // 1-2. The context and the load timeline.
  context = c;
  dataDir = c.dataDir;
  Milestones::instance().enabled.store(property("debug.vantrel.loadtimeline") == "1");
  Milestones::instance().mark("boot_start");

  // 3. The sound director's files and missing sounds.
  sound.audioFolder = dataDir + "/audio";
  sound.platformHost = c.platformHost;
  sound.fetch = [this](const std::string& name, std::vector<uint8_t>& out) {
    return webSoundSource(name, out);
  };
  sound.onMiss = [this](const std::string& name) { requestSoundGroup(name); };
  // World files the web world mode reads come through the web actor source.
  bindWebWorldSource();

  // 4. The screen orientation request does nothing on the desktop.
  (void)vantrel::game::leadingInt(property("debug.vantrel.orient"));

  // 5-6. The UI's shipped files, then graphics and the UI.
  unpackUiBootstrap(c.platformData, dataDir);
  logBootStep("scene init: gpu + ui");
  const bool uiReady = initGpu();
  logBootStep("scene init: gpu + ui returned");

  // 7. Login mode and addresses.
  const ConnectionTargets targets =
      resolveConnectionTargets(property("debug.vantrel.gateway"), property("debug.vantrel.server"),
                               property("debug.vantrel.login"), vantrel::build::gatewayUrl());
  devLogin = targets.devLogin;
  gatewayUrl = targets.gatewayUrl;
  serverAddress = targets.serverAddress;
  realtimeUrl = targets.realtimeUrl;
  const std::string clearText = clearTextTargets(targets);
  if (!clearText.empty())
    logPrint(kLogWarn, kTag,
             "%s: clear-text addresses of a development set-up; credentials go only to a loopback host",
             clearText.c_str());

  // 8-10. The session's game state, the automatic login and the captcha hook.
  session.gameState = &gameState;
  worldFlows.gameState = &gameState;
  autoUser = property("debug.vantrel.autouser");
  autoPassword = property("debug.vantrel.autopass");
  autoCharacter = property("debug.vantrel.autochar") == "1";
  session.captchaRequestHandler = [this](const CaptchaGuard::Request& request) { openCaptcha(request); };
  installServerMessageHooks();

  // 11-13. Version and the build line.
  AssetBoot::Config bootConfig;
  bootConfig.dataDir = dataDir;
  bootConfig.caBundle = vantrel::build::caBundle();
  bootConfig.textureBaseUrl = vantrel::build::textureBaseUrl();
  versionCode = vantrel::appVersionCode();
  if (versionCode < 1) versionCode = 2;
  bootConfig.appVersionCode = static_cast<int32_t>(std::min<int64_t>(versionCode, INT32_MAX));
  versionName = vantrel::appVersionName();
  {
    std::lock_guard<std::mutex> lock(moduleInfoMutex());
    ModuleInfo& info = ModuleInfo::instance();
    info.appVersionName = versionName;
    info.appVersionCode = versionCode;
  }
  {
    std::lock_guard<std::mutex> lock(moduleInfoMutex());
    ModuleInfo::instance().protocolMinor = 100;
  }
  logPrint(kLogInfo, kTag, "BuildInfo %s", buildInfoLine(currentModuleInfo()).c_str());

  // 14. The remote configuration.
  RemoteConfigParams remoteParams;
  remoteParams.dataFolder = dataDir;
  remoteParams.caBundle = bootConfig.caBundle;
  remoteParams.appVersionCode = versionCode;
  remoteParams.appVersion = versionName;
  remoteParams.locale = c.locale;
  logBootStep("scene init: remote config start");
  startService("remote config", [&] { remoteConfigStart(remoteParams); });

  // 15. The release channel.
  configureReleaseChannel(property("debug.vantrel.assets"), bootConfig);

  // 16. The update check.
  const bool bundledSwitch = property("debug.vantrel.bundled") == "1";
  vantrel::assets::UpdateCheckConfig check;
  check.baseUrl = bootConfig.assetBaseUrl;
  check.fallbackBaseUrls = bootConfig.fallbackBaseUrls;
  check.caBundle = bootConfig.caBundle;
  check.dataDir = dataDir;
  check.currentVersionCode = versionCode;
  check.channel = std::string(vantrel::build::releaseChannel());
  // The desktop build asks for its own manifest in bundled and in normal asset
  // mode alike ("apk" names a phone package).
  check.kind = std::string(vantrel::build::updateManifestName());
  updateCheck.setLanguage(c.locale);
  updateCheckParams = check;
  logBootStep("scene init: update check start");
  startService("update check", [&] { updateCheck.start(std::move(check)); });

  // The self-updater removes what an earlier swap left behind.
  vantrel::assets::selfUpdateAvailable();

  // 17-18. The pack check and the module folder (no module loader on the desktop).
  vantrel::assets::PackCheckConfig pack;
  pack.dataDir = dataDir;
  pack.modulesDir = modulesDir;
  pack.baseUrl = bootConfig.assetBaseUrl;
  pack.caBundle = bootConfig.caBundle;
  pack.channel = std::string(vantrel::build::releaseChannel());
  pack.appVersionCode = versionCode;
  // A restart into a newer pack is an update exit in the session store's record.
  pack.writePageExit = [](const std::string& folder, const std::string& reason, int64_t timeMs) {
    SessionStore(folder).writeExitReason(reason, timeMs);
  };
  logBootStep("scene init: update guard start");
  startService("update guard", [&] { packCheck.start(std::move(pack)); });

  // 19-20. The asset boot.
  bootConfig.localTreeUrl = property("debug.vantrel.webassets");
  bootConfig.bundled = bundledSwitch && bundleManifestPresent(dataDir);
  if (bootConfig.bundled) {
    bootConfig.auditMode = property("debug.vantrel.audit");
    logPrint(kLogInfo, kTag, "bundled mode: %s (%s)", dataDir.c_str(), bundleSummary(dataDir).c_str());
  }
  logBootStep("scene init: asset boot start");
  startService("asset boot", [&] { assetBoot.start(std::move(bootConfig)); });

  // 21-22.
  phase = WorldPhase::Boot;
  networkState = vantrel::networkState();
  assetBoot.setNetworkState(networkState, false);
  logBootStep("scene init: done (frame loop next)");

  // A player who cannot see the interface is told so, and the program ends,
  // rather than leaving a window that shows nothing. A development login runs
  // on without it.
  if (!uiReady && !devLogin) reportUiStartFailure();
  return uiReady;
}

void WorldScene::reportUiStartFailure() {
  uiStartFailed = true;
  std::string logPath = logFilePath();
  if (logPath.empty()) logPath = "the log (logs/vantrel.log)";
  const std::string text = "The game interface could not start: its files in " + dataDir +
                           "/ui are missing or damaged.\n\nSee " + logPath + " for details.";
  vantrel::desktop::showMessageBox(vantrel::desktop::MessageIcon::kError, "Vantrel", text);
  logPrint(kLogError, kTag, "the interface could not start: ending with exit code %d",
           kUiStartFailedExitCode);
  vantrel::requestQuit(kUiStartFailedExitCode);
}

// ---- Graphics and UI ----

bool WorldScene::initGpu() {
  // 1-2. The scene's own vertex-colour program.
  colorLayout.begin()
      .add(gfx::Attrib::position, 3, gfx::AttribType::float32)
      .add(gfx::Attrib::color0, 4, gfx::AttribType::uint8, true)
      .end();
  if (gfx::isValid(program)) gfx::destroy(program);
  program = gfx::ProgramHandle{};
  const EmbeddedProgram color = vertexColorProgramFor(context.rendererKind);
  if (!color.vertex.empty()) {
    const gfx::ShaderHandle vs = gfx::createShader(gfx::ShaderStage::vertex, color.vertex);
    const gfx::ShaderHandle fs = gfx::createShader(gfx::ShaderStage::fragment, color.fragment);
    if (gfx::isValid(vs) && gfx::isValid(fs))
      program = gfx::createProgram(vs, fs, true);
    else {
      if (gfx::isValid(vs)) gfx::destroy(vs);
      if (gfx::isValid(fs)) gfx::destroy(fs);
    }
  }

  // 3-6. Layout, diagnostics and switches.
  const bool desktop = context.uiMode == 1;
  // The desktop kit (its HUD, input router and hotkeys) before the UI starts.
  vantrel::ui::setDesktopKit(&vantrel::pc::desktopKit());
  ui.setDesktopLayout(desktop);
  vantrel::ui::UiSystem::setFocusTraceSink(
      property("debug.vantrel.focuslog").rfind('1', 0) == 0 ? &logFocusTrace : nullptr);
  vantrel::render::petAnimationSpeedSwitch().store(property("debug.vantrel.petanimspeed").rfind('0', 0) != 0);
  vantrel::game::setSettingsDesktopLayout(desktop);

  // 7. Whether the player has a settings file, before the UI writes one.
  if (!settingsProbed) {
    settingsProbed = true;
    std::error_code ec;
    settingsFilePresent = std::filesystem::exists(std::filesystem::path(dataDir) / "settings.cfg", ec);
  }

  // 8. The UI.
  uiStarted = ui.init(dataDir + "/ui", context.width, context.height, context.insetLeft, context.insetTop,
                      context.insetRight, context.insetBottom);
  if (!uiStarted) {
    logPrint(kLogInfo, kTag, "UiSystem init failed (data dir %s/ui)", dataDir.c_str());
  } else {
    // 9. A first start of the touch layout takes the graphics preset of the remote configuration.
    std::error_code ec;
    if (!desktop && !std::filesystem::exists(std::filesystem::path(dataDir) / "settings.cfg", ec)) {
      const int preset = graphicsPresetFor(
          vantrel::assets::RemoteConfigService::instance().stringValue("graphicsDefaultPreset", ""));
      if (preset >= 0) {
        vantrel::game::Settings next = ui.settingsStore().current();
        next.setGraphicsPreset(preset, vantrel::game::presetTextureDetailBoost());
        ui.settingsStore().update(next);
      }
    }
    // 10-11.
    if (context.uiScale > 0.0f) ui.setDpRatio(context.uiScale);
    vantrel::ui::setEmojiFontProvider([this](bool allowDownload) { return emojiFontPath(allowDownload); });
    installedProcessHooks = true;
    // 12-13. Label and text diagnostics.
    labelDiagnostics = property("debug.vantrel.labeldiag") == "1";
    if (labelDiagnostics)
      ui.setLabelDiagnosticsLogger(
          [](const std::string& line) { logPrint(kLogInfo, kTag, "%s", line.c_str()); });
    if (property("debug.vantrel.textmiss") == "1") vantrel::game::setMissingTextCallback(&logMissingText);
    // 14. The language.
    const vantrel::game::Settings& stored = ui.settingsStore().current();
    ui.setLanguage(
        chooseLanguage(settingsFilePresent, startScreens.languageApplied, stored.language, context.locale));
    // 15. The device.
    probeDevice();
    // 16-17. The settings and their listener.
    settings = ui.settingsStore().current();
    ++settingsRevision;
    ui.settingsStore().onChanged = [this](const vantrel::game::Settings& next) { onSettingsChanged(next); };
    // 18-19. Text input and image picker: started once, offered on every set-up.
    if (!textInputProbed && context.platformHost) {
      textInputProbed = true;
      keyboardBridgeReady = true;
    }
    ui.setTextInput(keyboardBridgeReady ? &textInput : nullptr);
    if (!imagePickerProbed && context.platformHost) {
      imagePickerProbed = true;
      imagePickerAvailable = true;
    }
    ui.setImagePicker(imagePickerAvailable ? &imagePicker : nullptr);
    // 20. Party voice, once.
    if (!voiceStarted) {
      voiceStarted = true;
      voiceReady = voiceMedia.init(context.platformHost);
      gameState.partyVoice.setMediaBackend(&voiceMedia);
      voicePeerText = settings.partyVoicePeers;
      gameState.partyVoice.prefs = vantrel::game::parseVoicePrefs(voicePeerText);
      gameState.partyVoice.setMicrophoneSetup(settings.partyVoiceMicDevice,
                                              settings.partyVoiceMicGain / 100.0);
    }
    // 21. The two queries the windows ask.
    ui.setWingItemQuery([this](const std::string& code) { return isWingItem(code); });
    ui.setRefLabelQuery(
        [this](uint32_t id, std::string& name, int& level) { return refLabel(id, name, level); });
    // 22.
    installCallbacks();
    Milestones::instance().mark("ui_ready");
    logPrint(kLogInfo, kTag, "UI ready, locale %s, dp ratio %.2f, keyboard bridge %s", ui.language().c_str(),
             static_cast<double>(ui.uiScale()), keyboardBridgeReady ? "ready" : "missing");
    logBootStep("ui ready");
  }
  // 23. A world that had begun to load is loaded again, whole.
  if (assetsSeen) loadWorldGpuStaged(false);
  return uiStarted;
}

void WorldScene::probeDevice() {
  if (deviceProbed) return;
  deviceProbed = true;
  int64_t ramKiB = vantrel::mem::meminfoKiB("MemTotal");
  if (ramKiB <= 0) ramKiB = vantrel::totalMemoryKiB();
  ramMb = ramKiB / 1024;
  cores = static_cast<int>(std::thread::hardware_concurrency());
  gpuRenderer = rendererDescription();
  vantrel::assets::RemoteConfigService::instance().setGpuName(gpuRenderer);
  logPrint(kLogInfo, kTag, "gpu renderer: %s, RAM %ld MB, %d cores", gpuRenderer.c_str(),
           static_cast<long>(ramMb), cores);
  const auto kib = static_cast<uint32_t>(std::clamp<int64_t>(ramKiB, 0, UINT32_MAX));
  lowTierGpu = GpuTierCheck(kib, static_cast<uint32_t>(std::max(cores, 0)), gpuRenderer);
  if (isSoftwareRenderer(gpuRenderer) && uiStarted)
    ui.systemNotice(
        "Software rendering detected: the game will be very slow. Turn on the graphics acceleration of the "
        "device.");
}

void WorldScene::prepareLogin() {
  if (loginPrepared) return;
  loginPrepared = true;
  loginFlow.configure(gatewayUrl, vantrel::build::caBundle());
  loginFlow.store = SessionStore(dataDir);
  loginFlow.desktopLayout = context.uiMode == 1;
}

// ---- Hooks handed to the services at start-up ----

bool WorldScene::webSoundSource(const std::string& name, std::vector<uint8_t>& out) {
  if (!vantrel::assets::RemoteConfigService::instance().moduleEnabled("websound", false)) return false;
  const std::shared_ptr<vantrel::texstream::SharedFiles> files = assetBoot.sharedFiles;
  if (!files) return false;
  const std::string path = webSoundFile(name);
  if (path.empty()) return false;
  std::vector<uint8_t> bytes;
  const int result = files->fetch(path, bytes);
  if (result != 0 && result != 1) return false;
  out = std::move(bytes);
  return true;
}

void WorldScene::requestSoundGroup(const std::string& name) {
  std::string group = missingSoundGroup(name);
  if (group.empty()) return;
  std::lock_guard<std::mutex> lock(soundGroupMutex);
  knownSoundGroups.insert(group);
  requestedSoundGroups.insert(std::move(group));
}

std::string WorldScene::emojiFontPath(bool allowDownload) {
  if (assetBoot.phase.load() != AssetBoot::Ready || !assetBoot.store) return {};
  vantrel::assets::AssetStore& store = *assetBoot.store;
  std::string path = store.leaseFile("ui/fonts/NotoColorEmoji-cbdt.ttf");
  if (path.empty() && allowDownload && store.missingBytes("ui/emoji") > 0)
    store.requestGroup("ui/emoji", vantrel::assets::Priority::Interactive);
  return path;
}

bool WorldScene::isWingItem(const std::string& code) {
  if (!worldGpuReady || !actorsReady) return false;
  const vantrel::actor::ActorTable* table = actorRenderer.actorTable();
  if (!table) return false;
  const vantrel::actor::ItemRow* item = table->findItem(code);
  return item && item->kind == "avatar_wing";
}

bool WorldScene::refLabel(uint32_t id, std::string& name, int& level) {
  name = hudBridge.entityLabel("", "", id);
  level = hudBridge.recordLevel(id);
  return !name.empty();
}

}  // namespace vantrel_app
