// The hooks through which the UI reaches the world scene: the 50 slots of the
// UI's hook record and the world map feed's hooks. Every hook captures the
// scene (which outlives the UI); hooks that act on the world test that the
// character is in it, hooks that touch the UI test that it runs, and outside
// those states they answer false, 0 or nothing.
#include <string>
#include <string_view>

#include "app/world/startup_rules.h"
#include "app/world/world_file_rules.h"
#include "app/world/world_scene.h"
#include "assets/build_inputs.h"
#include "core/log.h"
#include "core/platform.h"
#include "game/data/resurrection.h"
#include "game/settings/number_text.h"
#include "ui/src/system/world_map_feed.h"
#include "ui/src/windows/bug_reporter.h"

namespace vantrel_app {

namespace {

constexpr const char* kTag = "VantrelWorld";
// The colour of the HUD notices the UI posts (slot 18).
constexpr int32_t kHudNoticeColour = 15702527;

using vantrel::ui::BugReporter;
using vantrel::ui::WindowId;

double steadyMs(const WorldScene& scene) {
  return scene.now() * 1000.0;
}

}  // namespace

void WorldScene::installCallbacks() {
  // Shared service objects of this installation; a request started through an
  // earlier record keeps that record's objects alive until it ends.
  helpSender = std::make_shared<HelpRequestSender>(threads);
  gmRoleCache = std::make_shared<GmLevelCache>();
  gmHttp = std::make_shared<GmHttp>(threads);

  vantrel::ui::UiHooks h;

  // 0-7: the bug report window.
  h.bugReportShown = [](bool open) {
    BugReporter& reporter = BugReporter::instance();
    reporter.logEvent(open ? "bug-report-open" : "bug-report-close");
    if (reporter.shownHook) reporter.shownHook(open);
  };
  h.bugCaptureStart = [this] { BugReporter::instance().captureStart(steadyMs(*this)); };
  h.bugCaptureCancel = [] { BugReporter::instance().captureCancel(); };
  h.bugCaptureRunning = [] {
    BugReporter& reporter = BugReporter::instance();
    std::lock_guard<std::mutex> lock(reporter.mutex);
    return reporter.captureStartMs >= 0.0;
  };
  h.bugCaptureElapsedMs = [this] {
    BugReporter& reporter = BugReporter::instance();
    std::lock_guard<std::mutex> lock(reporter.mutex);
    return reporter.captureStartMs >= 0.0 ? steadyMs(*this) - reporter.captureStartMs : 0.0;
  };
  h.bugReportSubmit = [this](const std::string& note) {
    const BugReporter::SubmitResult result = BugReporter::instance().submit(note, steadyMs(*this));
    vantrel::ui::BugReportSubmit out;
    out.status = result.code >= 0 && result.code <= 2 ? result.code + 1 : 0;
    out.waitMs = result.waitMs;
    return out;
  };
  h.bugUploadStatus = [] {
    BugReporter& reporter = BugReporter::instance();
    std::lock_guard<std::mutex> lock(reporter.mutex);
    return reporter.lastUploadStatus;
  };
  h.bugReportStored = [] {
    BugReporter& reporter = BugReporter::instance();
    std::lock_guard<std::mutex> lock(reporter.mutex);
    return reporter.stored;
  };

  // 8-9: help requests.
  std::shared_ptr<HelpRequestSender> help = helpSender;
  h.sendHelpRequest = [this, help](const std::string& operationId, const std::string& category,
                                   const std::string& targetUser, const std::string& email,
                                   const std::string& content, const std::string& characterId) {
    std::string character = characterId;
    if (character.empty() && session.characterId > 0) character = std::to_string(session.characterId);
    const std::string base = gatewayUrl.empty() ? std::string(vantrel::build::gameWebUrl()) : gatewayUrl;
    return help->submit(base, vantrel::build::caBundle(), loginFlow.accessToken(), operationId, category,
                        targetUser, email, content, character);
  };
  h.helpRequestStatus = [help] { return help->status(); };

  // 10-15: the game-master console.
  std::shared_ptr<GmLevelCache> roleCache = gmRoleCache;
  h.gmLevel = [this, roleCache] {
    const double t = now();
    if (t - roleCache->checkedAt >= 1.0) {
      roleCache->checkedAt = t;
      roleCache->level = gmLevelForRole(devLogin ? std::string() : loginFlow.snapshot().role);
    }
    return inWorld ? roleCache->level : 0;
  };
  h.sendGmCommand = [this](const std::string& command) { return inWorld && session.send(140, command); };
  h.gmTarget = [this] {
    vantrel::ui::GmTarget target;
    TargetInfo info;
    if (combat.targetId < 1 || !lookupTarget(combat.targetId, info)) return target;
    target.kind = info.kind == "mob" ? 1 : info.kind == "player" ? 2 : 0;
    target.id = static_cast<uint32_t>(info.id);
    target.name = info.name;
    target.dead = info.dead;
    return target;
  };
  h.ownEntityId = [this] { return static_cast<uint32_t>(ownId); };
  h.ownRegionPosition = [this](int& region, double& x, double& y, double& z) {
    if (!inWorld) return false;
    int originX = 0;
    int originZ = 0;
    worldRenderer.origin(&originX, &originZ);
    const RegionPosition p = regionPositionOf(originX, originZ, localPlayer.x, localPlayer.z);
    region = p.region;
    x = p.x;
    y = localPlayer.y;
    z = p.z;
    return true;
  };
  h.channelId = [this] { return session.worldChannel; };
  h.gmMobList = [this](std::vector<vantrel::ui::GmMob>& out) {
    out.insert(out.end(), gmMonsterCatalogue.begin(), gmMonsterCatalogue.end());
  };

  // 17-20.
  h.pickMapPoint = [this](std::function<void(int, double, double)> done) {
    if (!uiStarted) return false;
    vantrel::ui::WorldMapFeed& feed = vantrel::ui::worldMapFeed();
    feed.pick = vantrel::ui::WorldMapPick{};
    feed.pick.mode = 2;
    feed.pick.armed = true;
    feed.pick.hook = [done](double mx, double mz) {
      const RegionPosition p = regionPositionOfMapPoint(mx, mz);
      if (done) done(p.region, p.x, p.z);
      return true;
    };
    ++feed.changeCounter;
    if (!ui.isOpen(WindowId::WorldMap)) ui.openWindow(WindowId::WorldMap);
    return true;
  };
  h.hudNotice = [this](const std::string& text) { hudBridge.pushNotice(text, kHudNoticeColour); };
  std::shared_ptr<GmHttp> web = gmHttp;
  h.gmHttpRequest = [this, web](const std::string& method, const std::string& path, const std::string& body) {
    return web->request(gatewayUrl, std::string(vantrel::build::gameWebUrl()), vantrel::build::caBundle(),
                        loginFlow.accessToken(), method, path, body);
  };
  h.gmHttpResult = [web](int id, int& status, std::string& body) {
    return web->queue.take(id, status, body);
  };

  h.attackKey = [this] { attackKey(); };

  // 22: resurrection.
  h.resurrect = [this](int index) {
    const std::vector<vantrel::game::ResurrectOption> options =
        vantrel::game::resurrectionOptions(deathOfferValue, deathOfferStandingOnly);
    if (index < 0 || static_cast<size_t>(index) >= options.size()) return;
    const std::string& choice = options[static_cast<size_t>(index)].choice;
    if (choice != "point" && choice != "standing") return;
    if (session.sendResurrect(choice)) logPrint(kLogInfo, kTag, "resurrect requested (%s)", choice.c_str());
  };

  // 23-27: quick slots and targets.
  h.fillSkillSlots = [this](int page, vantrel::ui::HudSkillSlot* out, int count) {
    if (out == nullptr || count <= 0) return;
    for (int i = 0; i < count; ++i) out[i] = vantrel::ui::HudSkillSlot{};
    hudBridge.fillSlots((page - 1) * 10, out, count, now());
  };
  h.slotDigit = [this](int digit) {
    sound.playClick();
    hudBridge.pressSlotKey(digit);
  };
  h.clearTarget = [this] { combat.clearTarget(); };
  h.targetSelf = [this] {
    if (inWorld) combat.setTarget(ownId);
  };
  h.selectTarget = [this](uint32_t id) {
    if (!inWorld || id == 0) return;
    combat.setTarget(id);
    if (context.uiMode != 1 && uiStarted) ui.markTargetChanged();
  };

  // 28-30.
  h.hudButton = [this](std::string_view verb) { hudButton(verb); };
  h.pcCommand = [this](const std::string& verb) { return pcCommand(verb); };
  h.haptic = [](int) {};

  // 31-35: the target and names.
  h.targetPlayerId = [this]() -> uint32_t {
    TargetInfo info;
    if (combat.targetId < 1 || combat.targetId == ownId || !lookupTarget(combat.targetId, info)) return 0;
    return info.kind == "player" ? static_cast<uint32_t>(info.id) : 0;
  };
  h.targetMobId = [this]() -> uint32_t {
    TargetInfo info;
    if (combat.targetId < 1 || !lookupTarget(combat.targetId, info)) return 0;
    return info.kind == "mob" && !info.dead ? static_cast<uint32_t>(info.id) : 0;
  };
  h.isEnemyTeam = [this](uint32_t id) {
    return worldFlows.battleMatch.relationTo(id, static_cast<uint32_t>(ownId)) == 2;
  };
  h.portraitName = [this](uint32_t id) {
    const RemoteEntities::Info* entity = remoteEntities.find(id);
    return entity ? HudBridge::portraitLabelFor(entity->refId) : std::string();
  };
  h.entityName = [this](const std::string& code) { return hudBridge.entityLabel("", code, 0); };

  // 36-39: skills.
  h.useSkill = [this](uint32_t skill, const std::string&) {
    if (!inWorld) return;
    worldFlows.leadingFlag = false;
    combat.pressSkill(skill, now(), 1, 0);
  };
  h.useSkillOn = [this](uint32_t skill, const std::string&, uint32_t target) {
    if (!inWorld || target == 0) return;
    if (!combat.pendingAttack && combat.queuedSlot < 0 && !combat.pendingCast &&
        combat.targetId != static_cast<int64_t>(target))
      combat.setTarget(target);
    worldFlows.leadingFlag = false;
    combat.pressSkill(skill, now(), 1, target);
  };
  h.skillUsable = [this](uint32_t skill, const std::string& name) { return skillUsable(skill, name); };
  h.cooldownLeft = [this](const std::string& key) { return combat.slotCooldownRemaining(key, now()); };

  // 40-43: windows and gates.
  h.windowShown = [this](WindowId id, bool open) {
    sound.playWindow(open);
    if (open && id == WindowId::Quests) sound.playUi("SND_QUEST", "-", 0);
  };
  h.gateAction = [this](const std::string& gate, bool returnPoint) {
    const vantrel::game::TeleportPoint* point = worldFlows.teleportGates.find(gate);
    if (!point) return;
    if (returnPoint)
      worldFlows.gates.designateReturnPoint(*point);
    else
      worldFlows.gates.offerDestinations(*point);
  };
  h.gateDestinations = [this](const std::string& gate) {
    const vantrel::game::TeleportPoint* point = worldFlows.teleportGates.find(gate);
    return point ? worldFlows.gates.destinationLabels(*point) : std::vector<std::string>();
  };
  h.gateChoose = [this](const std::string& gate, int index) {
    const vantrel::game::TeleportPoint* point = worldFlows.teleportGates.find(gate);
    if (point) worldFlows.gates.chooseDestination(*point, index);
  };

  h.ownBusy = [this] {
    return combat.isDead() || combat.actionLockUntil > now() || busyFlags[0] || busyFlags[1] ||
           traceMode != 0;
  };
  h.cancelAction = [this] {
    combat.clearPendingAttack();
    worldFlows.stopWalking();
  };
  h.stateFlagClear = [this] { return snapshotStateFlag == 0; };
  h.openUrl = [](const std::string& url) { vantrel::openExternalUrl(url); };
  // Slots 48 and 49 stay empty.

  ui.setHooks(std::move(h));

  // The world map feed.
  vantrel::ui::WorldMapFeed& feed = vantrel::ui::worldMapFeed();
  feed.mapShown = [this](bool open) {
    worldMapOpen = open;
    if (!open) {
      worldMapRequests[0].clear();
      worldMapRequests[1].clear();
      worldMapRequestCount = 0;
      vantrel::ui::worldMapFeed().clearMarkers();
    }
    if (inWorld) session.send(115, open ? "{\"open\":true}" : "{\"open\":false}");
  };
  feed.mapWalkTo = [this](double mx, double mz) {
    if (!inWorld || combat.isDead()) return false;
    int originX = 0;
    int originZ = 0;
    worldRenderer.origin(&originX, &originZ);
    const RegionPosition p = regionPositionOfMapPoint(mx, mz);
    return worldFlows.mapAutoWalk(p.region, p.x, p.z, (mx - originX) * 1920.0, (mz - originZ) * 1920.0);
  };
  feed.mapWalkToRegion = [this](int region, double x, double y, double z) {
    return inWorld && !combat.isDead() && worldFlows.autoWalkInDungeon(region, x, y, z);
  };
  feed.worldFileReady = [this](const std::string& name, int dungeonId) {
    // The name comes from game data: only a flat name is looked up or fetched.
    if (!worldfiles::isFlatName(name)) return false;
    std::error_code ec;
    if (std::filesystem::is_regular_file(std::filesystem::path(worldDir()) / name, ec)) return true;
    if (assetBoot.phase.load() == AssetBoot::Ready && assetBoot.store) {
      const std::string group = "dungeon/" + std::to_string(dungeonId);
      if (assetBoot.store->missingBytes(group) > 0)
        assetBoot.store->requestGroup(group, vantrel::assets::Priority::Interactive);
    }
    return false;
  };
  feed.partyMarkers = [this](int dungeonId, std::vector<std::pair<double, double>>& out) {
    for (const vantrel::game::PartyMember& member : gameState.party.members) {
      if (member.entityId == ownId || !member.hasPosition) continue;
      if (static_cast<int>(member.regionId) != dungeonId) continue;
      out.emplace_back(member.x / 1920.0 + 128.0, member.z / 1920.0 + 128.0);
    }
  };
}

// The verbs of the HUD's buttons (slot 28).
void WorldScene::hudButton(std::string_view verb) {
  sound.playClick();
  if (verb == "logout" || verb == "change-character") {
    leaveWorld(true);
  } else if (verb == "sign-out") {
    logout();
  } else if (verb == "quit-app") {
    logout();
    vantrel::requestQuit();
  } else if (verb == "battery") {
    batterySaver = !batterySaver;
    frameCapCheckedAt = -10.0;
    if (uiStarted) ui.systemNotice(batterySaver ? "30 FPS" : "Max FPS");
  } else if (verb == "imbue") {
    castImbue();
  } else if (verb == "imbue-picker" && inWorld) {
    if (uiStarted) ui.openWindow(WindowId::Imbue);
  } else if (verb.size() == 7 && verb.substr(0, 6) == "wswap:" && verb[6] >= '0' && verb[6] <= '3') {
    // Only the four weapon sets; any other "wswap:" word is the bridge's.
    weaponSwap(verb[6] - '0');
  } else if (verb == "trace") {
    worldFlows.traceOn = traceMode != 0;
    worldFlows.traceFollow = traceMode == 1 || traceMode == 2;
    if (inWorld && worldFlows.traceTarget()) hudBridge.standUp();
  } else if (verb == "buff-orbit") {
    if (inWorld && combat.targetId != 0 && combat.targetId != ownId && uiStarted)
      ui.systemNotice(ui.text("ui.UIIT_MSG_STRGERR_CANNOT_USE_THISITEM"));
  } else if (verb == "target-stall") {
    if (inWorld && combat.targetId != 0 && combat.targetId != ownId) worldFlows.browseStall(combat.targetId);
  } else if (verb.substr(0, 11) == "quest-walk:") {
    if (inWorld && !combat.isDead())
      worldFlows.startQuestAutoWalk(vantrel::game::leadingInt(verb.substr(11)));
  } else if (verb == "exchange-request") {
    if (inWorld && combat.targetId != 0) worldFlows.requestExchange(combat.targetId);
  } else if (!hudBridge.handleAction(verb)) {
    logPrint(kLogInfo, kTag, "HUD button: %.*s", static_cast<int>(verb.size()), verb.data());
  }
}

// The attack key: the best candidate, else the current target when the siege
// rules refuse it (the attack then reports why), else "no target".
void WorldScene::attackKey() {
  sound.playClick();
  if (!inWorld) return;
  const int64_t candidate = acquireAttackTarget();
  if (candidate != 0) {
    if (candidate != combat.targetId) combat.setTarget(candidate);
    combat.attackTarget();
    return;
  }
  if (combat.targetId != 0 && combat.siegeCheck && combat.siegeCheck(combat.targetId, true) != 0) {
    combat.attackTarget();
    return;
  }
  if (uiStarted) ui.systemNotice(ui.text("ui.UIIT_MSG_STRGERR_CANNOT_FIND_TARGET"));
}

}  // namespace vantrel_app
