// The world scene's construction, registration, start-up and lifecycle: surface
// loss and re-creation, pause and resume, background, memory trims, back
// navigation, quality steps, the frame-cap questions and shutdown.
#include "app/world/world_scene.h"

#include <algorithm>
#include <cstring>

#include "app/boot/boot_steps.h"
#include "app/boot/module_info.h"
#include "app/world/build_info.h"
#include "app/world/captcha_presenter.h"
#include "assets/build_inputs.h"
#include "assets/remote_config_service.h"
#include "assets/remote_config_start.h"
#include "assets/self_updater.h"
#include "core/crash.h"
#include "core/log.h"
#include "core/memory_watch.h"
#include "core/platform.h"
#include "core/props.h"
#include "core/text.h"
#include "ui/src/system/game_feeds.h"
#include "ui/src/system/ui_providers.h"
#include "ui/src/system/world_map_feed.h"

// The linker keeps this object (and with it the registration below) because
// the app layer asks every program for this symbol.
extern "C" {
extern const int vantrel_world_scene_anchor;
const int vantrel_world_scene_anchor = 1;
}

namespace vantrel_app {

namespace {

constexpr const char* kTag = "VantrelWorld";

std::string property(const char* key) {
  char value[vantrel::kPropertyValueBytes];
  vantrel::systemPropertyGet(key, value);
  return value;
}

const bool kWorldRegistered = [] {
  SceneRegistry::registerScene("world", [] { return std::unique_ptr<Scene>(new WorldScene()); });
  return true;
}();

}  // namespace

// ---- Members bound to the scene ----

WorldScene::ActionHooks WorldScene::makeActionHooks() {
  ActionHooks hooks;
  hooks.inventory = [this]() -> vantrel::game::InventoryModel& { return gameState.inventory; };
  hooks.mayAct = [this] { return phase == WorldPhase::InWorld && inWorld; };
  hooks.busy = [this] { return combat.actionLockUntil > now(); };
  hooks.submit = [this](vantrel::game::Intent intent) { gameState.submitIntent(std::move(intent)); };
  hooks.notice = [this](const std::string& key) {
    if (uiStarted) hudBridge.pushNotice(ui.text(key), -1);
  };
  return hooks;
}

void WorldScene::showSystemLine(const SysLine& line) {
  if (!uiStarted) return;
  const std::string key = "ui." + line.key;
  const std::string text = ui.text(key, line.args);
  if (text.empty() || text == key || text == line.key) return;
  ui.systemNotice(text);
}

WorldScene::~WorldScene() {
  unregisterMemory();
  vantrel::ui::ImbueFeed& imbue = vantrel::ui::imbueFeed();
  if (imbue.refresh && gameWindowsBound) {
    imbue.refresh = nullptr;
    imbue.choose = nullptr;
    vantrel::ui::weaponSwapFeed().characterKey = nullptr;
  }
  if (!installedProcessHooks) return;
  vantrel::ui::WorldMapFeed& feed = vantrel::ui::worldMapFeed();
  feed.mapShown = nullptr;
  feed.mapWalkTo = nullptr;
  feed.mapWalkToRegion = nullptr;
  feed.worldFileReady = nullptr;
  feed.partyMarkers = nullptr;
  feed.pick = vantrel::ui::WorldMapPick{};
  vantrel::ui::setEmojiFontProvider(nullptr);
}

double WorldScene::now() const {
  return clock ? clock() : vantrel::monotonicSeconds();
}

// ---- Surface ----

void WorldScene::surfaceLost() {
  logPrint(kLogInfo, kTag, "surface lost: releasing GPU resources, keeping the session (phase %d)", phase);
  releaseGpu();
}

bool WorldScene::surfaceCreated(const SceneContext& c) {
  context = c;
  logPrint(kLogInfo, kTag, "surface created %ux%u", static_cast<unsigned>(c.width),
           static_cast<unsigned>(c.height));
  return initGpu();
}

bool WorldScene::releaseGpu() {
  // 1-2. Effects held by the scene, then their handles.
  if (fxReady) {
    for (auto& [id, mark] : questMarks)
      if (mark.effect) fxDirector.effects.stop(mark.effect);
    if (extraMarkFx) fxDirector.effects.stop(extraMarkFx);
    for (uint32_t handle : equipEffects.handles) fxDirector.effects.stop(handle);
    for (uint32_t handle : glowEffects.handles) fxDirector.effects.stop(handle);
  }
  equipEffects.handles.clear();
  glowEffects.handles.clear();
  questMarks.clear();
  extraMarkFx = 0;
  hwanGauge.stopAll();
  for (auto& [id, handle] : keyedEffects) fxDirector.effects.stop(handle);
  keyedEffects.clear();
  // 3-4. The preview prop and the start screens' previews.
  if (previewPropId != 0 && actorsReady) actorRenderer.removeProp(previewPropId);
  previewPropId = 0;
  if (uiStarted) startScreens.releaseTitleArt();
  // 5-8. Actors.
  remoteEntities.clear();
  ownActorId = 0;
  ownPresentation = ActorPresentation{};
  secondPresentation = ActorPresentation{};
  presentationCount = 0;
  debugSpawns.clear(actorRenderer, &fxDirector.skillFx);
  removeActors(extraActorIds, actorRenderer);
  // 9. The UI.
  if (uiStarted) {
    ui.shutdown();
    uiStarted = false;
  }
  presentedEntityIds.clear();
  // 10. The world's GPU data, whole or as far as a load had come.
  if (worldGpuReady) {
    if (inCave) caveRebindPending = true;
    fxDirector.reset();
    footprints.clear();
    groundDrops.clearCache();
    eventObjects.clear();
    frameCapture.reset();
    actorRenderer.shutdown();
    worldRenderer.release();
    worldGpuReady = false;
    actorsReady = false;
    fxReady = false;
  } else if (worldLoadStage > 0) {
    fxDirector.reset();
    frameCapture.reset();
    actorRenderer.shutdown();
    worldRenderer.release();
    fxReady = false;
    actorsReady = false;
  }
  // 11. The scene's own GPU objects.
  worldLoadStage = 0;
  if (gfx::isValid(program)) gfx::destroy(program);
  program = gfx::ProgramHandle{};
  postChain.release();
  // 12.
  reenterWorld = inWorld;
  pendingRegionLoads = 0;
  pendingActorLoads = 0;
  return inWorld;
}

// ---- Foreground and background ----

void WorldScene::sendPendingMoves() {
  for (const MoveMessage& move : localPlayer.takePendingMoves()) {
    if (!session.sendMove(move.intent)) continue;
    const uint32_t sequence = session.outboundSequence();
    if (move.stop)
      localPlayer.onStopSent(sequence, move.stopFor());
    else
      localPlayer.onMoveSent(sequence);
    combat.notePursuitRequest(sequence, move.pursuitTarget() > 0, move.pursuitTarget(), move.stop);
  }
}

void WorldScene::pause() {
  paused = true;
  vantrel::assets::RemoteConfigService::instance().onBackground();
  stickPointer = -1;
  stickHeld = false;
  if (stickLock) {
    logPrint(kLogInfo, kTag, "stick lock: off (%s)", "pause");
    stickLock = false;
    stickLockSince = -1.0;
  }
  if (phase == WorldPhase::InWorld && inWorld) sendPendingMoves();
  frameCapCheckedAt = -10.0;
  // A running bot keeps the session live while the app is paused.
  sessionSuspended = !worldFlows.botRunning();
  session.setSuspended(sessionSuspended);
}

void WorldScene::resume() {
  // Back from the background: the own-death report tells a death right after it.
  if (paused) foregroundAt = now();
  paused = false;
  vantrel::assets::RemoteConfigService::instance().onForeground();
  packCheck.requestCheck();
  guardLastRun = 0.0;
  sessionSuspended = false;
  frameCapCheckedAt = -10.0;
  if (phase > WorldPhase::CharacterSelect && !session.fatal) {
    if (session.transportState() == "open")
      session.resume();
    else
      session.reconnectNow();
  }
}

void WorldScene::setBackground(bool b) {
  inBackground = b;
  backgroundStatusAt = 0.0;
  std::fill(std::begin(backgroundTimers), std::end(backgroundTimers), 0.0);
  backgroundStatus.clear();
  lastBackgroundTick = now();
  nextBackgroundSecondAt = 0.0;
  backgroundAccumulator = 0.0f;
  if (!b) {
    fastStatus = true;
    frameCapCheckedAt = -10.0;
    if (backgroundHoldPending) {
      backgroundHoldPending = false;
      projector.holdLimitMs = CombatProjector::kDefaultHoldLimitMs;
    }
    logPrint(kLogInfo, kTag, "background: back in front");
  } else {
    logPrint(kLogInfo, kTag, "background: stopped (world %d, bot %d, gpu %d)",
             phase == WorldPhase::InWorld ? 1 : 0, worldFlows.botRunning() ? 1 : 0, worldGpuReady ? 1 : 0);
  }
}

// ---- Memory and back navigation ----

bool WorldScene::navigateBack() {
  const double t = now();
  if (t - lastBackPress < 0.25) return true;
  lastBackPress = t;
  if (!uiStarted) return false;
  const std::string& screen = ui.currentScreen();
  if (!screen.empty()) {
    if (screen == "title" || screen == "select" || screen == "create" || screen == "lang")
      return startScreens.onBack();
    return screen != "boot";
  }
  if (phase != WorldPhase::InWorld) return false;
  if (ui.screensMode()) {
    ui.requestScreensMode(false);
  } else if (ui.isOpen(vantrel::ui::WindowId::Chat)) {
    ui.closeWindow(vantrel::ui::WindowId::Chat);
  } else if (!ui.closeTopWindow()) {
    ui.showMenu(!ui.overlayMenuOpen());
  }
  return true;
}

// ---- Frame pacing and quality ----

bool WorldScene::windowSettings(double* interfaceSize, int* windowMode, int* width, int* height) {
  if (!uiStarted) return false;
  if (interfaceSize) *interfaceSize = settings.desktopUiScale;
  if (windowMode) *windowMode = settings.windowMode;
  if (width) *width = settings.windowWidth;
  if (height) *height = settings.windowHeight;
  return true;
}

// The thermal frame cap comes with the frame-rate rules; until then there is none.
double WorldScene::thermalCapMs(double) {
  return 0.0;
}

bool WorldScene::framePacing() {
  if (!settings.framePacing) return false;
  if (context.uiMode != 1) return true;
  if (legacyPacing < 0) legacyPacing = pcLegacyPace() ? 1 : 0;
  return legacyPacing == 1;
}

void WorldScene::setDisplayPacing(int divisor, double periodMs, double minFrameMs) {
  displayDivisor = divisor;
  displayPeriodMs = periodMs;
  displayMinFrameMs = minFrameMs;
}

bool WorldScene::requestQualityStep(double frameMs) {
  QualityGovernor& g = qualityGovernor;
  const int maxSteps = g.maxLevel();
  const bool possible = g.enabled && g.stepsTaken < maxSteps && g.holdSeconds <= 0.0 && frameMs > 0.0;
  if (possible && g.clock - g.lastStepTime <= 8.0 && g.lastFrameMs > 0.0 && frameMs > 0.95 * g.lastFrameMs) {
    // The previous step did not help: hold the quality where it is.
    g.lastFrameMs = -1.0;
    g.holdSeconds = 60.0;
    g.settleSeconds = 0.0;
    return false;
  }
  g.lastFrameMs = possible ? frameMs : -1.0;
  if (!possible) return false;
  ++g.stepsTaken;
  ++g.totalSteps;
  g.lastStepTime = g.clock;
  g.settleSeconds = 60.0;
  g.stableCount = 0;
  return true;
}

// ---- Size, insets and text ----

void WorldScene::character(uint32_t codepoint) {
  if (uiStarted) ui.typeCharacter(codepoint);
}

void WorldScene::resize(int width, int height) {
  if (width <= 0 || height <= 0 || (width == context.width && height == context.height)) return;
  context.width = width;
  context.height = height;
  if (uiStarted)
    ui.setViewport(width, height, context.insetLeft, context.insetTop, context.insetRight,
                   context.insetBottom, context.uiScale);
  startScreens.requestLayout();
}

void WorldScene::setSafeArea(float left, float top, float right, float bottom) {
  context.insetLeft = left;
  context.insetTop = top;
  context.insetRight = right;
  context.insetBottom = bottom;
  if (uiStarted) ui.setViewport(context.width, context.height, left, top, right, bottom, context.uiScale);
  startScreens.requestLayout();
  const float scale = context.uiScale > 0.0f ? context.uiScale : 1.0f;
  startScreens.insetLeft = left / scale;
  startScreens.insetTop = top / scale;
  startScreens.insetRight = right / scale;
  startScreens.insetBottom = bottom / scale;
}

// ---- Shutdown ----

void WorldScene::shutdown() {
  updateCheck.stop();
  packCheck.stop();
  vantrel::assets::shutdownSelfUpdate();
  remoteConfigStop();
  sound.shutdown();
  webActors.stop();
  assetBoot.stop();
  loginFlow.stop();
  session.joinWorker();
  endIfThreadsRemain(threads.waitAll(3.0));
  releaseGpu();
}

// ---- Build and device information ----

std::string WorldScene::deviceInfoJson() {
  DeviceFacts facts;
  facts.uiMode = context.uiMode;
  facts.versionName = context.platformHost ? vantrel::appVersionName() : std::string();
  facts.versionCode = versionCode;
  facts.packVersion = assetBoot.store ? assetBoot.store->manifestVersion() : -1;
  facts.buildId = crash::buildId();
  facts.manufacturer = property("ro.product.manufacturer");
  facts.model = property("ro.product.model");
  facts.sdk = property("ro.build.version.sdk");
  facts.release = property("ro.build.version.release");
  facts.gpu = gpuRenderer;
  facts.rendererKind = context.rendererKind;
  facts.ramMb = vantrel::mem::meminfoMiB("MemTotal");
  facts.locale = context.locale;
  facts.width = context.width;
  facts.height = context.height;
  facts.dpRatio = context.uiScale;
  return deviceInfoDocument(facts);
}

}  // namespace vantrel_app
