// The world data load: the world renderer over the world folder, the
// navigation, the actor table and actor renderer, the effect director, the
// hooks that connect them to the scene, the item presentation tables and the
// game UI, in five stages. The boot screen runs one stage per frame (staged);
// a new graphics surface runs them all at once (blocking).
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "app/world/world_file_rules.h"
#include "app/world/world_scene.h"
#include "assets/remote_config_service.h"
#include "assets/textures/shared_files.h"
#include "core/file_bytes.h"
#include "core/log.h"
#include "core/memory.h"
#include "core/memory_watch.h"
#include "core/props.h"
#include "game/settings/number_text.h"
#include "ui/src/system/game_feeds.h"

namespace vantrel_app {

namespace {

constexpr const char* kLoadTag = "VantrelWorld";

std::string loadProperty(const char* key) {
  char value[vantrel::kPropertyValueBytes];
  vantrel::systemPropertyGet(key, value);
  return value;
}

bool remoteModule(const char* key) {
  return vantrel::assets::RemoteConfigService::instance().moduleEnabled(key, false);
}

}  // namespace

bool WorldScene::webWorldEnabled() {
  if (webWorldSwitch < 0) webWorldSwitch = loadProperty("debug.vantrel.webworld") == "force" ? 1 : 0;
  return webWorldSwitch == 1;
}

std::string WorldScene::worldDir() {
  return dataDir + (webWorldEnabled() ? "/world_web" : "/world");
}

bool WorldScene::readWorldFile(const std::string& name, std::vector<uint8_t>& out) {
  if (!worldfiles::isFlatName(name)) return false;
  return vantrel::readFileBytes(worldDir() + "/" + name, out);
}

std::string WorldScene::propertyOrRemote(const char* key, const char* remoteKey) {
  std::string value = loadProperty(key);
  if (!value.empty()) return value;
  const auto& config = vantrel::assets::RemoteConfigService::instance();
  if (config.hasValue(remoteKey)) return config.stringValue(remoteKey, "");
  return {};
}

std::string WorldScene::characterKey() const {
  return selectedCharacter.name.empty() ? std::string("*") : selectedCharacter.name;
}

int WorldScene::actorOfEntity(int64_t entityId) const {
  if (entityId == 0) return 0;
  if (entityId == ownId) return ownActorId;
  return remoteEntities.actorIdOf(entityId);
}

void WorldScene::bindImbueFeed() {
  gameWindowsBound = true;
  vantrel::ui::ImbueFeed& feed = vantrel::ui::imbueFeed();
  feed.refresh = [this] {
    vantrel::ui::ImbueFeed& f = vantrel::ui::imbueFeed();
    f.skills.clear();
    for (const vantrel::game::SkillEntry& skill : gameState.skills.skills) {
      const std::string code(skill.group);
      if (vantrel::game::isImbueSkillValue(code)) f.skills.push_back(code);
    }
    f.chosen = settings.imbueSkillFor(characterKey());
  };
  feed.choose = [this](const std::string& imbue) {
    settings.setImbueSkill(characterKey(), imbue);
    if (uiStarted) ui.settingsStore().update(settings);
  };
}

void WorldScene::bindWeaponSwap() {
  vantrel::ui::weaponSwapFeed().characterKey = [this] { return characterKey(); };
}

int WorldScene::loadWorldGpuStaged(bool staged) {
  if (worldGpuReady && worldLoadStage == 0) return 1;
  const auto clockNow = [] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  };
  worldLoadMark = clockNow();
  const auto mark = [&](const char* step) {
    const double t = clockNow();
    logPrint(kLogInfo, kLoadTag, "loadWorldGpu: %s %.0f ms", step, (t - worldLoadMark) * 1000.0);
    worldLoadMark = t;
  };
  const bool desktop = context.uiMode == 1;
  const std::string world = worldDir();
  const std::string actorDir = dataDir + "/actor";
  const auto backgroundCapText = [&] {
    return desktop ? loadProperty("debug.vantrel.bgcap") : propertyOrRemote("debug.vantrel.bgcap", "bgcap");
  };
  // The blocking load waits, bounded, for a loader thread it needs.
  const auto waitFor = [&](const char* what, const std::function<bool()>& ready) {
    const double until = clockNow() + blockingWaitSeconds;
    while (!ready()) {
      if (clockNow() >= until) {
        logPrint(kLogInfo, kLoadTag, "loadWorldGpu: %s still loading after %.0f s, going on", what,
                 blockingWaitSeconds);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  };

  switch (worldLoadStage) {
    case 0: {
      // 1. File hooks.
      vantrel::world::WorldFileHooks hooks;
      hooks.isFileReady = [this](const std::string& name) { return worldFileAvailable(name); };
      hooks.requestFile = [this](const std::string& name) { requestWorldFileGroup(name); };
      hooks.rejectFile = [this](const std::string& name) { onWorldFileRefused(name); };
      if (loadProperty("debug.vantrel.bcterrain") != "0") {
        hooks.fetchFile = [this](const std::string& name, std::string& bytes) {
          std::shared_ptr<vantrel::texstream::SharedFiles> files = assetBoot.sharedFiles;
          if (!files) return false;
          std::vector<uint8_t> data;
          const int status = files->fetch(name, data);
          if (status < 0 || status >= 2) return false;
          bytes.assign(data.begin(), data.end());
          return true;
        };
      }
      worldRenderer.setFileHooks(std::move(hooks));
      // 2.
      const int pool = vantrel::game::leadingInt(loadProperty("debug.vantrel.tilepool"));
      if (pool > 0) worldRenderer.setTilePoolSize(pool);
      // 3.
      if (!webActors.isReady() && assetBoot.sharedFiles && remoteModule("webactors")) {
        webActors.start(assetBoot.sharedFiles, dataDir);
      }
      // 4.
      if (webWorldEnabled()) {
        const bool ready = webActors.ensureWorldFiles(
            {"common.vwpk", "world.txt", "object_ifo.tsv", "nav_census.bin", "nav_blocked.vnba"}, world);
        logPrint(kLogInfo, kLoadTag, "web world (forced): core files %s", ready ? "ready" : "incomplete");
      }
      // 5-6.
      const bool initialised = worldRenderer.init(world);
      mark("world init");
      if (!initialised) {
        worldLoadError = "world data missing";
        logPrint(kLogInfo, kLoadTag, "%s (%s)", worldLoadError.c_str(), world.c_str());
        worldLoadStage = 0;
        return 0;
      }
      // 7.
      if (!(desktop && !batterySaver)) worldRenderer.setReducedDetail(true);
      worldRenderer.setTimeOfDay(timeOfDay);
      // 8.
      const std::string cap = backgroundCapText();
      worldRenderer.setStaticViewRange(
          cap.empty() ? (desktop ? 1e9f : 500.0f) : static_cast<float>(vantrel::game::leadingDouble(cap)),
          100.0f);
      // 9.
      const std::string features = loadProperty("debug.vantrel.features");
      if (!features.empty()) {
        worldRenderer.applyFeatureText(features);
        shadowsOn = features.find("shadow=1") != std::string::npos;
      } else if (backgroundCapText().empty()) {
        applyViewSettings();
      }
      // 10.
      if (!navLoaded) navLoaded = loadNav(world + "/nav.vnav");
      mark("graphics + nav");
      // 11.
      actorRenderer.loadActorTableAsync(actorDir);
      if (uiStarted) ui.startCatalogJob(dataDir + "/ui/game");
      // 12.
      if (staged) {
        tablesPrefetch = std::make_unique<WorldTablesPrefetch>();
        tablesPrefetch->start(actorDir);
        worldLoadStage = 1;
        return -1;
      }
      tablesPrefetch.reset();
      [[fallthrough]];
    }
    case 1: {
      // 1.
      if (staged) {
        if (!actorRenderer.actorTableReady()) {
          worldLoadStage = 1;
          return -1;
        }
      } else {
        waitFor("actor table", [this] { return actorRenderer.actorTableReady(); });
      }
      // 2.
      actorRenderer.setCullWinding(1);
      actorsReady = actorRenderer.init(actorDir, 0);
      ownPresenter.attach(actorsReady ? &actorRenderer : nullptr, "VantrelWorld");
      actorRenderer.setShineBoost(remoteModule("shineBoost"));
      mark("actors init");
      // 3. The custom appearance variants come with the combat presentation.
      mark("custom models");
      // 4.
      applyViewSettings();
      const std::string cap = backgroundCapText();
      if (!cap.empty()) {
        worldRenderer.setStaticViewRange(static_cast<float>(vantrel::game::leadingDouble(cap)),
                                         batterySaver ? 50.0f : 100.0f);
      }
      const std::string features = loadProperty("debug.vantrel.features");
      if (!features.empty()) {
        worldRenderer.applyFeatureText(features);
        shadowsOn = features.find("shadow=1") != std::string::npos;
      }
      // 5.
      if (!actorsReady) {
        worldLoadError = "actor data missing";
        logPrint(kLogInfo, kLoadTag, "%s (%s/actor)", worldLoadError.c_str(), dataDir.c_str());
        worldRenderer.release();
        worldLoadStage = 0;
        return 0;
      }
      // 6-7. The package hooks come with the actor package loader; the web
      // actors get the table and hand their root on.
      if (remoteModule("webactors") && actorRenderer.actorTable()) {
        if (!webActors.isReady() && assetBoot.sharedFiles) webActors.start(assetBoot.sharedFiles, dataDir);
        webActors.setActorTable(actorRenderer.actorTable());
        if (webActors.isReady()) {
          actorRenderer.setWebRoot(webActors.actorDir());
          equipTable.setWebActorRoot(webActors.actorDir());
        }
      }
      // 8.
      actorRenderer.setTextureBudget(vantrel::mem::MemoryWatch::profile().actorTextureBudget);
      registerMemory();
      // 9-10. The actor spec source and the presentation hook come with the
      // remote actor presentation.
      mark("actor wiring");
      worldLoadStage = 2;
      if (staged) return -1;
      [[fallthrough]];
    }
    case 2: {
      fxReady = fxDirector.init(dataDir + "/fx", true);
      mark("fx init");
      worldLoadStage = 3;
      if (staged) return -1;
      [[fallthrough]];
    }
    case 3: {
      // 1.
      if (staged && tablesPrefetch && !tablesPrefetch->isDone()) return -1;
      // 2.
      wireWorldServices();
      mark("fx wiring");
      // 3.
      if (fxReady) {
        WorldTablesPrefetch* pre =
            tablesPrefetch && tablesPrefetch->isDone() ? tablesPrefetch.get() : nullptr;
        if (pre && pre->glowRead) {
          glowTable.parse(pre->glowBytes);
        } else {
          glowTable.load(actorDir);
        }
        logPrint(kLogInfo, kLoadTag, "item glow table loaded %d", glowTable.rows().empty() ? 0 : 1);
        if (pre && pre->equipRead) {
          equipTable.parse(pre->equipBytes);
        } else {
          equipTable.load(actorDir);
        }
        logPrint(kLogInfo, kLoadTag, "equipment ambient effects loaded %d", equipTable.isLoaded() ? 1 : 0);
        if (loadProperty("debug.vantrel.glowdiag") == "1") {
          glowTable.setDiagnosticSink(
              [](const std::string& line) { logPrint(kLogInfo, kLoadTag, "%s", line.c_str()); });
        }
        if (pre && pre->dropsRead) {
          groundDrops.parse(pre->dropsBytes);
        } else {
          groundDrops.load(actorDir);
        }
      }
      // 4.
      tablesPrefetch.reset();
      mark("glow / equipment / drops");
      // 5.
      int originX = 0;
      int originZ = 0;
      worldRenderer.origin(&originX, &originZ);
      fieldNav.originX = originX;
      fieldNav.originZ = originZ;
      worldRenderer.setCaveLightWeb(remoteModule("caveLightWeb"));
      worldGpuReady = true;
      bindStartFlow();
      mark("origin + start flow");
      worldLoadStage = 4;
      if (staged) return -1;
      [[fallthrough]];
    }
    case 4: {
      if (staged) {
        if (!ui.catalogJobDone()) return -1;
      } else if (uiStarted) {
        waitFor("game catalog", [this] { return ui.catalogJobDone(); });
      }
      if (uiStarted) {
        // 1.
        const bool attached = ui.attachGame(gameState, dataDir + "/ui/game");
        gameUiAttached = attached;
        ui.setEntityModelHook([this](uint32_t entity) -> uint32_t {
          const RemoteEntities::Info* info = remoteEntities.find(entity);
          return info ? info->refId : 0;
        });
        // 2-4.
        bindHud();
        bindFlows();
        bindChannelFeed();
        bindImbueFeed();
        bindWeaponSwap();
        // 5.
        logPrint(kLogInfo, kLoadTag, "game windows %s",
                 attached ? "attached" : "unavailable (catalog missing)");
      }
      break;
    }
    default:
      break;
  }
  // After stage 4.
  if (reenterWorld && inWorld) recreateVisuals();
  if (caveRebindPending && inCave) {
    caveRebindPending = false;
    ensureCaveNav();
  }
  if (inCave) checkCaveRendered();
  if (storedAmbientMode >= 0) worldRenderer.setAmbientMode(storedAmbientMode, storedAmbientLevel);
  worldLoadStage = 0;
  return 1;
}

// The closures whose bodies come with the wiring of the scene's settings,
// HUD, flows and channel feed.
void WorldScene::bindStartFlow() {}

}  // namespace vantrel_app
