// The world scene's way into the world and back: the notice gate, the login
// and character steps, the connection and its loading screen, the world
// entry and re-entry, regions and caves, the time of day, the channel feed,
// the watch over the session and the way back to the character or title
// page.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/boot/boot_steps.h"
#include "app/world/boot_screen.h"
#include "app/world/captcha_presenter.h"
#include "app/world/world_scene.h"
#include "assets/remote_config_service.h"
#include "core/file_write.h"
#include "core/log.h"
#include "core/net/crash_upload.h"
#include "core/platform.h"
#include "core/props.h"
#include "core/text.h"
#include "ui/src/hud/channel_feed.h"

namespace vantrel_app {

namespace {

constexpr const char* kEntryTag = "VantrelWorld";
constexpr uint16_t kWorldMapSubscribeIntent = 115;

std::string entryProperty(const char* key) {
  char value[vantrel::kPropertyValueBytes];
  vantrel::systemPropertyGet(key, value);
  return value;
}

}  // namespace

// ---- Notice gate ----

bool WorldScene::noticeGate() {
  if (!uiStarted) return false;
  auto& config = vantrel::assets::RemoteConfigService::instance();
  const uint64_t adoptions = config.adoptionCount.load();
  if (adoptions != lastConfigCount) {
    lastConfigCount = adoptions;
    if (worldGpuReady) {
      worldRenderer.setCaveLightWeb(config.moduleEnabled("caveLightWeb", false));
      actorRenderer.setShineBoost(config.moduleEnabled("shineBoost", false));
      applyViewSettings();
    }
  }
  const vantrel::assets::ServiceNotice notice = config.noticeFor(ui.language());
  const int kind = static_cast<int>(notice.kind);
  if (phase <= WorldPhase::Login) {
    const bool acknowledged = acknowledgedNotices.count(notice.id) != 0;
    if (!noticePageWanted(kind, phase, loginSnapshot.state, acknowledged)) {
      if (noticeShown) {
        noticeShown = false;
        if (ui.currentScreen() == "notice") ui.hideScreen();
        startScreens.requestLayout();
      }
      return false;
    }
    if (!(noticeShown && ui.currentScreen() == "notice")) {
      ui.showScreen("notice");
      noticeShown = true;
    }
    const std::string address = !notice.url.empty() ? notice.url : updateCheck.offer().url;
    std::string action, argument;
    while (ui.zuvScreenAction(action, argument)) {
      if (action == "rc-update") {
        if (noticeAddressOpenable(address)) vantrel::openExternalUrl(address);
      } else if (action == "rc-ok") {
        if (kind == 3) {
          if (notice.dismissible) config.dismissAnnouncement(notice.id);
          acknowledgedNotices.insert(notice.id);
        } else {
          config.refreshNow();
        }
      }
    }
    ui.screenSetText("ntitle", notice.title);
    ui.screenSetText("nbody", kind == 1 && notice.text.empty() ? ui.text("update.required") : notice.text);
    ui.screenSetText("nupdatet", vantrel::assets::noticeButtonText(1, ui.language()));
    ui.screenSetText("nokt", vantrel::assets::noticeButtonText(3, ui.language()));
    ui.screenSetVisible("nupdate", noticeUpdateButtonShown(kind, address));
    ui.screenSetVisible("nok", kind != 1);
    return true;
  }
  if (phase == WorldPhase::InWorld && kind == 3 && !notice.text.empty() && notice.id != lastWorldNoticeId &&
      ui.currentScreen().empty()) {
    lastWorldNoticeId = notice.id;
    ui.systemNotice(notice.text);
  }
  return false;
}

// ---- Login and character steps ----

void WorldScene::loginStep() {
  if (!uiStarted) {
    // Without the interface a resumed sign-in still enters with its character.
    loginSnapshot = loginFlow.snapshot();
    CaptchaGuard::Request captchaStep;
    if (loginCaptchaRequest(loginSnapshot, lastCaptchaSerial, captchaStep)) openCaptcha(captchaStep);
    if (loginSnapshot.state == LoginFlow::Ready) {
      Milestones::instance().mark("login_done");
      crash::uploadPending(loginFlow.accessToken());
      phase = WorldPhase::CharacterSelect;
      startScreens.resetCharacterPage();
    }
    return;
  }
  if (!startScreens.languageSettled) {
    startScreens.updateLanguageGate();
    return;
  }
  if (!autoLoginTried && !autoUser.empty()) {
    const LoginFlow::Snapshot s = loginFlow.snapshot();
    if (s.state == LoginFlow::Idle && ui.currentScreen() == "title") {
      autoLoginTried = true;
      loginFlow.login(autoUser, autoPassword);
    }
  }
  loginSnapshot = loginFlow.snapshot();
  CaptchaGuard::Request captchaStep;
  if (loginCaptchaRequest(loginSnapshot, lastCaptchaSerial, captchaStep)) openCaptcha(captchaStep);
  if (startScreens.updateTitle(loginSnapshot)) {
    Milestones::instance().mark("login_done");
    crash::uploadPending(loginFlow.accessToken());
    phase = WorldPhase::CharacterSelect;
    startScreens.resetCharacterPage();
  }
}

void WorldScene::characterStep() {
  const LoginFlow::Snapshot s = loginFlow.snapshot();
  // A resumed session goes back into the world with its character, unless
  // it was saved on the selection page.
  if (s.resumed && !s.resumeToSelect && s.state == LoginFlow::Ready && !resumeHandled) {
    resumeHandled = true;
    if (const LoginFlow::Character* chosen = resumeCharacter(s)) {
      if (chosen->compatible) {
        playCharacter(*chosen);
        return;
      }
    }
  }
  if (!uiStarted) return;
  if (autoCharacter && s.state != LoginFlow::Busy) {
    if (!s.characters.empty() && !s.characters.front().deletePending) {
      const size_t index = autoCharacterIndex(s.characters, entryProperty("debug.vantrel.autoname"));
      playCharacter(s.characters[index]);
      return;
    }
    if (s.characters.empty() && !autoCreateTried) {
      if (std::optional<vantrel::net::Json> fields = autoCreateFields(s.classes, now())) {
        autoCreateTried = true;
        loginFlow.createCharacter(std::move(*fields));
      }
    }
  }
  startScreens.updateCharacterScreens(s);
}

void WorldScene::playCharacter(const LoginFlow::Character& character) {
  logPrint(kLogInfo, kEntryTag, "play character %lld (%s)", static_cast<long long>(character.characterId),
           character.name.c_str());
  Milestones::instance().mark("play_pressed");
  loginFlow.rememberCharacter(character.characterId);
  ConnectTarget target;
  target.realtimeUrl = !realtimeUrl.empty() ? realtimeUrl : loginFlow.realtimeUrl();
  // The realtime client closes an attempt whose token source throws (4008).
  target.tokenProvider = [this] { return loginFlow.requireAdmittedToken(); };
  target.characterId = static_cast<uint64_t>(character.characterId);
  target.channelId = serverPageChannel;
  target.language = uiStarted ? settings.language : "en";
  session.connect(target);
  phase = WorldPhase::Connecting;
  connectAttemptAt = now();
  selectedCharacter = character;
  if (uiStarted) startScreens.beginEnterFade();
}

// ---- Connection and loading screen ----

void WorldScene::connectStep(double t) {
  if (uiStarted) {
    if (!startScreens.loadingShown && startScreens.advanceEnterFade())
      startScreens.updateLoadingScreen(selectedCharacter);
    if (startScreens.loadingShown) startScreens.setLoadingProgress(connectProgress(), downloadNote());
  }
  const std::string status = session.statusText();
  if (Milestones::instance().enabled.load() && status.find("socket open") != std::string::npos)
    Milestones::instance().mark("ws_connected");
  if (session.inWorld && worldGpuReady) {
    Milestones::instance().mark("world_entered");
    if (uiStarted && !startScreens.loadingShown) startScreens.updateLoadingScreen(selectedCharacter);
    enterWorld();
    phase = WorldPhase::InWorld;
    connectStartedAt = t;
    loadingTakedown.reset();
    return;
  }
  if (t - connectAttemptAt > 45.0 && !session.fatal) {
    logPrint(kLogInfo, kEntryTag, "entering timed out (%s)", status.c_str());
    connectAttemptAt = t;
    if (devLogin) {
      logPrint(kLogInfo, kEntryTag, "reconnect now");
      session.reconnectNow();
    } else {
      returnToLogin(uiStarted ? "ui.UIO_MSG_ERROR_SEVER_CONNECT" : "");
    }
  }
}

float WorldScene::connectProgress() {
  ConnectProgressInputs in;
  in.status = session.statusText();
  in.transfer = transferRunning;
  in.inWorldPhase = phase == WorldPhase::InWorld;
  in.worldLoaded = worldGpuReady;
  if ((in.inWorldPhase || in.transfer) && in.worldLoaded) {
    regionDownloadBytes(in.downloadDone, in.downloadTotal);
    const vantrel::world::WorldStats& stats = worldRenderer.stats();
    in.regionsNeeded = stats.nearRegionsListed;
    in.regionsLoaded = stats.nearRegionsResident;
    in.regionsInFlight = stats.regionLoadsPending;
    in.areaComplete = worldRenderer.isReady();
  }
  return connectProgressOf(in);
}

void WorldScene::regionDownloadBytes(uint64_t& done, uint64_t& total) {
  done = 0;
  total = 0;
  if (assetBoot.phase.load() != AssetBoot::Ready || !assetBoot.store) return;
  vantrel::assets::AssetStore& store = *assetBoot.store;
  awaitedGroups.bytes(
      [&](const std::string& group) {
        return static_cast<int64_t>(std::min<uint64_t>(store.missingBytes(group), INT64_MAX));
      },
      done, total);
  if (done != lastDownloadDone) {
    lastDownloadDone = done;
    lastDownloadProgressAt = now();
  }
}

std::string WorldScene::downloadNote() {
  if (!uiStarted || !worldGpuReady) return {};
  uint64_t done = 0, total = 0;
  regionDownloadBytes(done, total);
  if (total == 0 || done >= total) return {};
  if (worldRenderer.stats().regionLoadsPending == 0 && worldRenderer.isReady()) return {};
  return ui.text("boot.downloading") + "  " +
         ui.text("boot.mb_fmt", {formatMegabytes(done), formatMegabytes(total)});
}

void WorldScene::noteAwaitedGroup(const std::string& group, int64_t missingBytes) {
  awaitedGroups.note(group, missingBytes, startScreens.loadingShown);
}

void WorldScene::markActorsLoaded() {
  if (actorsLoadedMarked || !Milestones::instance().has("regions_ready")) return;
  actorsLoadedMarked = true;
  Milestones::instance().mark("actors_loaded");
}

void WorldScene::loadingScreenStep(double t) {
  const double elapsed = t - connectStartedAt;
  startScreens.setLoadingProgress(connectProgress(), downloadNote());
  bool ready = false;
  if (!transferRunning) {
    // The actor renderer reports no pending model loads yet: the actors never hold the screen.
    ready = worldGpuReady && worldRenderer.isReady() && !caveRenderPending && (!inCave || caveRendered) &&
            elapsed > 0.4;
    if (ready && !regionsReadyMarked) {
      regionsReadyMarked = true;
      Milestones::instance().mark("regions_ready");
    }
    markActorsLoaded();
  }
  LoadingInputs in;
  in.now = t;
  in.connectStartedAt = connectStartedAt;
  in.lastProgressAt = lastDownloadProgressAt;
  in.transfer = transferRunning;
  in.ready = ready;
  switch (loadingTakedown.step(in)) {
    case LoadingTakedown::Step::ShowFull:
    case LoadingTakedown::Step::FadeStarted:
      startScreens.setLoadingProgress(1.0f, "");
      if (loadingTakedown.hideStart > 0.0) startScreens.hideLoadingScreen();
      return;
    case LoadingTakedown::Step::Hidden:
      break;
    default:
      return;
  }
  startScreens.releaseTitleArt();
  if (!loadingTakedown.capMilestone().empty())
    Milestones::instance().mark(loadingTakedown.capMilestone().c_str());
  Milestones::instance().mark("loading_hidden");
  Milestones::instance().report(entryKind.c_str());
  entryKind = "entry";
  transferRunning = false;
  regionsReadyMarked = false;
  actorFetchReleaseAt = t + 10.0;
  backgroundReadyAt = t + 10.0;
  if (uiStarted) ui.hideScreen();
}

// ---- World entry ----

// The climate, region, origin and scene position of an entry, with the
// navigation streamer's focus on it.
void WorldScene::enterEntryRegion(const vantrel::net::proto::WorldEntered& entry, int& originX, int& originZ,
                                  double& x, double& z) {
  ambientMode = vantrel::saturatingCast<int>(entry.climate.weatherType);
  ambientLevel = vantrel::saturatingCast<int>(entry.climate.amount);
  if (worldGpuReady) worldRenderer.setAmbientMode(ambientMode, static_cast<float>(ambientLevel));
  const auto regionId = static_cast<uint32_t>(vantrel::saturatingCast<int64_t>(entry.regionId));
  enterRegion(regionId);
  worldRenderer.origin(&originX, &originZ);
  x = entry.x;
  z = entry.z;
  scenePositionOf(regionId, originX, originZ, x, z);
  if (navStreamer && !inCave) navStreamer->setFocus(static_cast<float>(x), static_cast<float>(z));
}

void WorldScene::enterWorld() {
  const vantrel::net::proto::WorldEntered& entry = session.worldEntered;
  if (worldGpuReady) worldRenderer.setLightOverride(false);
  int originX = 0, originZ = 0;
  double x = 0.0, z = 0.0;
  enterEntryRegion(entry, originX, originZ, x, z);
  localPlayer.placeAt(&activeNav(), x, entry.y, z, entry.heading);
  ownSnapshotSeen = false;
  localPlayer.caveId = static_cast<uint16_t>(caveRegionId);
  if (entry.moveSpeed) localPlayer.setSpeeds(entry.moveSpeed->walk, entry.moveSpeed->run);

  ownId = static_cast<int64_t>(entry.entityId);
  seenEntrySerial = session.worldEntries;
  ownActorId = static_cast<int>(respawnOwnActor());

  fieldNav.clearDynamic();
  caveNav.clearDynamic();
  reapplyMapProject();
  ensureMapProject();
  remoteEntities.restart(&actorRenderer, originX, originZ, ownId, session.tickRate);
  ownName = entry.charName && !entry.charName->empty() ? *entry.charName : "Player";

  combat.restart(ownId, session.tickRate);
  setupCombat(entry);
  hudBridge.resetWorldState();
  lastHudRegion = -1;
  lastHudFortress = -1;

  worldFlows.resetForEntry();
  worldFlows.resurrectionOffered = false;
  resetSyncStatus(0);
  if (fxReady) {
    fxDirector.setOwnEntity(ownId);
    fxDirector.preloadByIds(entry.learnedSkillIds ? *entry.learnedSkillIds : std::vector<double>{});
  }

  localPlayer.heading = entry.heading;
  inWorld = true;
  updateTimeOfDay(now(), true);
  if (worldMapSubscribed) session.send(kWorldMapSubscribeIntent, R"({"open":true})");

  seenEntrySerial = session.worldEntries;
  lastRegionX = -1000;
  lastRegionZ = -1000;
  ownDeathTime = -1.0;
  ownLastDead = false;
  ownDeathCheckRequested = false;

  if (uiStarted && !startMessageShown && settings.allowGameGuide) {
    startMessageShown = true;
    const std::string key = "ui.UIIT_STT_STARTING_MSG";
    const std::string raw = ui.text(key);
    const std::string text = startMessageText(raw);
    if (!text.empty() && raw != key) gameState.chat.addLocalLine("system", text, 0xDBC99B);
  }
  logPrint(kLogInfo, kEntryTag, "entered: world pos (%.1f, %.1f, %.1f) own actor %u", x, entry.y, z,
           static_cast<unsigned>(ownActorId));
}

void WorldScene::onWorldReentered() {
  const vantrel::net::proto::WorldEntered& entry = session.worldEntered;
  logPrint(kLogInfo, kEntryTag, "world re-entered (serial %u)", session.worldEntries);
  const bool seamless = session.sameWorldReentry;
  const bool keep = session.carried && !seamless;
  const bool wasHandoff = handoffPending;
  if (handoffPending) {
    handoffPending = false;
    resetForReentry(keep);
  }
  Milestones::instance().mark("world_entered");
  const auto entity = static_cast<int64_t>(entry.entityId);
  const bool entityChanged = entity != ownId;
  ownId = entity;
  seenEntrySerial = session.worldEntries;
  if (entry.charName && !entry.charName->empty()) ownName = *entry.charName;

  if (worldGpuReady) worldRenderer.setLightOverride(keep);
  updateTimeOfDay(now(), true);
  int originX = 0, originZ = 0;
  double x = 0.0, z = 0.0;
  enterEntryRegion(entry, originX, originZ, x, z);

  if (wasHandoff && keep && std::hypot(x - localPlayer.x, z - localPlayer.z) <= 150.0)
    localPlayer.attachNav(&activeNav());
  else
    localPlayer.placeAt(&activeNav(), x, entry.y, z, entry.heading);
  ownSnapshotSeen = false;
  localPlayer.caveId = static_cast<uint16_t>(caveRegionId);
  if (entry.moveSpeed) localPlayer.setSpeeds(entry.moveSpeed->walk, entry.moveSpeed->run);

  if (entityChanged) {
    worldFlows.resetForEntry();
    if (fxReady) fxDirector.setOwnEntity(ownId);
  }
  if (!seamless || entityChanged) {
    remoteEntities.clear();
    remoteEntities.restart(&actorRenderer, originX, originZ, ownId, session.tickRate);
    session.entities.markAllFull();
    combat.restart(ownId, session.tickRate);
    setupCombat(entry);
    worldFlows.resurrectionOffered = false;
    if (combat.isDead())
      deathNotice.fireIfArmed([this](const std::string& text) {
        if (uiStarted) ui.systemNotice(text);
      });
    resetSyncStatus(0);
    ensureMapProject();
    onTargetGone("enter-world");
  } else {
    const bool diedMeanwhile = entry.hp <= 0.0 && !combat.isDead();
    combat.setVitals(entry.hp, entry.maxHp, entry.mp, entry.maxMp, entry.level, entry.skillExp);
    combat.setSkillBar(entry.learnedSkillIds ? *entry.learnedSkillIds : std::vector<double>{});
    worldFlows.resurrectionOffered = false;
    if (diedMeanwhile) ownDeathTime = now();
    deathNotice.fireIfArmed([this](const std::string& text) {
      if (uiStarted && combat.isDead()) ui.systemNotice(text);
    });
    resetSyncStatus(0);
    ensureMapProject();
  }
  seenEntrySerial = session.worldEntries;
}

void WorldScene::resetForReentry(bool keepPosition) {
  fieldNav.clearDynamic();
  worldRenderer.clearHiddenPlacements();
  caveNav.clearDynamic();
  resetRemoteActors();
  combat.reset();
  onTargetGone("reconnect");
  if (!keepPosition) {
    localPlayer.stopMovement(60, now());
    localPlayer.resetDirectionSend();
  }
  localPlayer.resetPathState();
  worldFlows.resetForEntry();
  gameState.shop = vantrel::game::ShopModel{};
  gameState.storage = vantrel::game::StorageModel{};
  if (fxReady) fxDirector.reset();
  hwanGauge.stopAll();
  shake = frame::Shake{};
  if (!keepPosition) {
    hudBridge.resetWorldState();
    combat.entityMarks.clear();
  }
  gameState.potionUses.clear();
  gameState.useNotices.clear();
  lastRegionX = -1000;
  lastRegionZ = -1000;
}

void WorldScene::resetRemoteActors() {
  remoteEntities.clear();
  int originX = 0, originZ = 0;
  worldRenderer.origin(&originX, &originZ);
  remoteEntities.restart(&actorRenderer, originX, originZ, ownId, session.tickRate);
  session.entities.markAllFull();
}

void WorldScene::onSessionHandoff() {
  // The new server knows nothing of the old one's fights, flows and requests.
  onTargetGone("handoff");
  combat.reset();
  worldFlows.clearServerViews();
  gameState.statRequests.sends.clear();
  gameState.learnRequests.clear();
  gameState.masteryRequests.reset();
  handoffPending = true;
}

void WorldScene::resetSyncStatus(int64_t status) {
  gameState.applyStatus = status != 0 ? "applied" : "idle";
}

void WorldScene::onTargetGone(const char* reason) {
  const int64_t target = combat.targetId;
  const bool orbit = uiStarted && ui.isOpen(vantrel::ui::WindowId::BuffOrbit);
  if (target != 0) {
    logPrint(kLogInfo, kEntryTag, "target gone: %lld %s", static_cast<long long>(target), reason);
    combat.clearTarget();
    // The orbit shows the current target; a removed actor closes it too.
    if (orbit) ui.closeBuffOrbit();
  } else if (orbit) {
    combat.clearTarget();
    ui.closeBuffOrbit();
  }
  if (uiStarted) ui.markTargetChanged();
}

// ---- Regions and caves ----

const vantrel::nav::NavWorld& WorldScene::activeNav() const {
  if (inCave) return caveNavLoaded ? caveNav : emptyNav;
  return fieldNav;
}

bool WorldScene::enterRegion(uint32_t regionId) {
  if (regionId & kCaveBit) {
    const int cave = static_cast<int>(regionId & 0x7FFF);
    if (inCave && caveId == cave) return false;
    caveId = cave;
    caveRegionId = regionId & 0xFFFF;
    inCave = true;
    caveRenderPending = true;
    caveRendered = false;
    caveNavLoaded = false;
    caveNav = vantrel::nav::NavWorld();
    if (worldGpuReady) worldRenderer.setResidencyPaused(true);
    if (navStreamer) navStreamer->reset();
    ensureCaveNav();
    boundNav = nullptr;
    walkNav = &activeNav();
    if (worldGpuReady) checkCaveRendered();
    logPrint(kLogInfo, kEntryTag, "cave %d entered (regionId 0x%x)", cave, regionId);
    return true;
  }
  if (!inCave && !caveRenderPending) return false;
  if (worldGpuReady) {
    // Only the cave's world data goes; the field stays loaded.
    if (worldRenderer.isInitialized()) worldRenderer.leaveDungeon();
    worldRenderer.setResidencyPaused(false);
  }
  caveRenderPending = false;
  caveRendered = false;
  caveRegionId = 0;
  caveNavLoaded = false;
  inCave = false;
  caveNav = vantrel::nav::NavWorld();
  boundNav = nullptr;
  walkNav = &fieldNav;
  logPrint(kLogInfo, kEntryTag, "back in the field (regionId 0x%x)", regionId);
  return true;
}

void WorldScene::checkCaveRendered() {
  caveCheckAt = now();
  if (!worldGpuReady || !caveRenderPending) return;
  if (worldRenderer.hasDungeon(caveId) && worldRenderer.loadDungeon(caveId)) {
    caveRenderPending = false;
    caveRendered = true;
    logPrint(kLogInfo, kEntryTag, "cave %d rendered", caveId);
    return;
  }
  if (!assetBoot.store || assetBoot.phase.load() != AssetBoot::Ready) return;
  // The cave's download group is named by its region code (the cave bit set).
  const std::string group = "dungeon/" + std::to_string(caveId | 0x8000);
  if (assetBoot.store->missingBytes(group) > 0)
    assetBoot.store->requestGroup(group, vantrel::assets::Priority::Interactive);
}

// ---- Time of day and channels ----

void WorldScene::updateTimeOfDay(double t, bool force) {
  double value = 0.5;
  if (std::optional<double> forced = dayPhaseOverride(entryProperty("debug.vantrel.tod"))) {
    value = *forced;
  } else if (inWorld) {
    if (!force && t - timeOfDayAt < 2.0) return;
    timeOfDayAt = t;
    value = dayPhaseOfServerMs(session.serverNowMs());
    if (!force && std::fabs(value - timeOfDay) < 0.0001) return;
  }
  if (static_cast<float>(value) != timeOfDay) {
    timeOfDay = static_cast<float>(value);
    if (worldGpuReady) worldRenderer.setTimeOfDay(timeOfDay);
  }
}

void WorldScene::syncChannelFeed() {
  const double t = now();
  if (t - channelFeedAt < 0.5) return;
  channelFeedAt = t;
  vantrel::ui::ChannelFeed& feed = vantrel::ui::channelFeed();
  const LoginFlow::Snapshot s = loginFlow.snapshot();
  if (s.version != channelListSerial) {
    channelListSerial = s.version;
    feed.channels.clear();
    for (const ChannelFeedRow& row : channelFeedRows(s.channels))
      feed.channels.push_back(vantrel::ui::ChannelEntry{row.id, row.name, row.status});
    ++feed.revision;
  }
  const int32_t current = std::max(session.channelId, 0);
  const std::string lock =
      channelLockReason(session.worldEntered.channelSwitchLock.value_or(""), worldFlows.eventRunning());
  if (lock != feed.blockReason) {
    feed.blockReason = lock;
    ++feed.revision;
  }
  if (current != feed.currentChannel || sessionFlows.channelSwitchPending != feed.switchPending) {
    feed.currentChannel = current;
    feed.switchPending = sessionFlows.channelSwitchPending;
    ++feed.revision;
  }
}

// ---- Session watch and the way out ----

void WorldScene::watchSession() {
  if (session.fatal) {
    const std::string reason = session.errorCode();
    logPrint(kLogInfo, kEntryTag, "session ended: %s", reason.c_str());
    const SessionEndAction action =
        sessionEndAction(reason, session.errorDetail(), devLogin, uiStarted, clientTooOld);
    if (action.kind == SessionEndAction::ReturnToLogin) {
      returnToLogin(action.textKey);
      return;
    }
    const std::string message = session.errorDetail();
    leaveWorld(true);
    if (action.errorNotice) ui.systemNotice("Error\n" + message);
    return;
  }
  if (inWorld && session.channelId > 0 && session.channelId != lastChannelWritten) {
    lastChannelWritten = session.channelId;
    // A failed write only means the start screens offer no remembered channel.
    vantrel::writeFileAtomic(std::filesystem::path(dataDir) / "channel.txt",
                             std::to_string(session.channelId));
  }
  if (phase == WorldPhase::InWorld && uiStarted && session.transportState() != "open" &&
      now() - lastReconnectingNotice > 4.0) {
    lastReconnectingNotice = now();
    ui.systemNotice(ui.text("net.reconnecting"));
  }
  if (phase == WorldPhase::InWorld && inWorld && session.worldEntries != seenEntrySerial) onWorldReentered();
}

void WorldScene::leaveWorld(bool refreshRoster) {
  worldFlows.haltBot("left the world");
  session.joinWorker();
  if (inBackground && sessionSuspended) sessionSuspended = false;
  ownDeaths = 0;
  ownLastDead = false;
  // Chat bubbles start again from the lines that arrive after the next entry.
  chatBubbles.clear();
  chatBubbleMark = gameState.chat.arrivedLines;
  {
    DropContext drops;
    drops.actors = &actorRenderer;
    drops.effects = &fxDirector.effects;
    groundDrops.clear(drops);
  }
  for (const auto& [name, prop] : eventObjects.placed) actorRenderer.removeProp(prop);
  eventObjects.clear();
  if (previewPropId != 0) {
    actorRenderer.removeProp(previewPropId);
    previewPropId = 0;
  }
  frameCapture.reset();
  skillLights.clear();
  remoteEntities.clear();
  if (ownPresenter.attached()) ownPresenter.release(ownPresentation);
  ownPresentation = ActorPresentation{};
  secondPresentation = ActorPresentation{};
  presentationCount = 0;
  ownActorId = 0;
  inWorld = false;
  seenEntrySerial = 0;
  handoffPending = false;
  if (inCave || caveRenderPending) enterRegion(0);
  gameState.reset();
  if (uiStarted)
    while (ui.closeTopWindow()) {
    }
  sessionFlows.reset();
  if (devLogin) {
    session.connectDevServer(serverAddress);
    phase = WorldPhase::Connecting;
    connectAttemptAt = now();
    return;
  }
  if (phase < WorldPhase::Connecting) return;
  phase = WorldPhase::CharacterSelect;
  startScreens.releaseTitleArt();
  startScreens.resetCharacterPage();
  if (refreshRoster) {
    loginFlow.markReturnToSelect();
    loginFlow.refreshRoster();
  }
}

void WorldScene::returnToLogin(const std::string& message) {
  leaveWorld(false);
  if (devLogin) return;
  loginSnapshot = LoginFlow::Snapshot{};
  loginSnapshot.resumeCharacterId = -1;
  loginFlow.logout();
  phase = WorldPhase::Login;
  startScreens.releaseTitleArt();
  startScreens.returnToTitle(message);
}

void WorldScene::logout() {
  leaveWorld(false);
  // A logged-out player gets no push notifications; the next entry hands the
  // choices and the language over again.
  backgroundService->setPushChoices(PushChoices{false, false, false, false, false, false});
  pushMaskSent = false;
  pushLanguage.clear();
  if (devLogin) return;
  returnToLogin("");
}

void WorldScene::installServerMessageHooks() {
  constexpr uint16_t kDropItemIntent = 0x007C;
  constexpr uint16_t kDropGoldIntent = 0x007D;
  soundFeed.cue = [this](const std::string& cue, const std::string& detail) { sound.playUi(cue, detail); };
  soundFeed.playerCue = [this](const std::string&, const std::string& cue) { sound.playDirect(cue); };
  soundFeed.inventory = [this] { return &gameState.inventory; };
  session.sentObserver = [this](uint16_t opcode, const std::string& json, uint32_t) {
    if (opcode != kDropItemIntent && opcode != kDropGoldIntent) return;
    if (std::optional<vantrel::net::Json> doc = vantrel::net::Json::parse(json))
      soundFeed.noteDropSent(vantrel::net::jsonString(doc->find("operationId")));
  };
  session.handoffHook = [this] { onSessionHandoff(); };
}

}  // namespace vantrel_app
