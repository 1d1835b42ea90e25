// Web world files and tile downloads: aerial minimap tiles rendered for
// regions without a stock picture, cartography tiles from the map editor
// service, the web actor source's tables and items, and the UI packs the
// asset store downloads in the background.
#include <cinttypes>
#include <cstdio>

#include "app/world/world_scene.h"
#include "assets/asset_store.h"
#include "assets/remote_config_service.h"
#include "core/log.h"
#include "core/props.h"
#include "ui/src/windows/bug_reporter.h"

namespace vantrel_app {

namespace {

constexpr const char* kWebTag = "VantrelWorld";

std::string regionKey(int x, int z) {
  return std::to_string(x) + "," + std::to_string(z);
}

bool propertyIs(const char* key, const char* value) {
  char buffer[vantrel::kPropertyValueBytes];
  vantrel::systemPropertyGet(key, buffer);
  return std::string(buffer) == value;
}

bool moduleOn(const char* name, bool defaultOn) {
  return vantrel::assets::RemoteConfigService::instance().moduleEnabled(name, defaultOn);
}

}  // namespace

void WorldScene::bindWebWorldSource() {
  webWorldFetch = [this](const std::string& key, const std::string& dir) {
    switch (webActors.fetchWorldFile(key, dir)) {
      case 0:
        return WebFileAnswer::Done;
      case 1:
        return WebFileAnswer::Pending;
      default:
        return WebFileAnswer::Failed;
    }
  };
}

void WorldScene::updateAerialTiles() {
  if (!uiStarted || !worldGpuReady) return;
  std::vector<uint8_t> pixels;
  for (const auto& [x, z] : declaredRegionKeys) {
    const std::string key = regionKey(x, z);
    if (aerialTiles.count(key) || cartographyTiles.count(key)) continue;
    pixels.clear();
    const int state = worldRenderer.renderAerialTile(x, z, pixels);
    if (state == 0) continue;
    if (state == 1) return;
    const uint32_t side = vantrel::world::WorldRenderer::kAerialTileSide;
    ++textureCounter;
    const std::string name = "aerial" + std::to_string(textureCounter);
    if (ui.setDynamicImage(name, int(side), int(side), pixels)) {
      ui.setMinimapTile(x, z, name);
      aerialTiles[key] = name;
      logPrint(kLogInfo, kWebTag, "aerial minimap tile %s ready", key.c_str());
    }
    return;  // at most one tile a frame
  }
}

void WorldScene::updateCartography() {
  std::vector<CartographyResult> results = cartographyFetch.takeResults();
  for (CartographyResult& result : results) {
    if (result.kind == 0) {
      cartographyFetch.fetchTiles(cartographyIndex.adopt(result.tiles));
      for (const std::string& key : cartographyIndex.gone()) {
        auto shown = cartographyTiles.find(key);
        if (!cartographyIndex.isValid(key) && shown != cartographyTiles.end()) {
          ui.releaseTexture(shown->second);
          cartographyTiles.erase(shown);
        }
        int x = 0, z = 0;
        if (std::sscanf(key.c_str(), "%d,%d", &x, &z) == 2) ui.setMinimapTile(x, z, "");
      }
    } else if (result.kind == 1) {
      int x = 0, z = 0;
      if (std::sscanf(result.key.c_str(), "%d,%d", &x, &z) != 2) continue;
      ++textureCounter;
      const std::string name = "cartography" + std::to_string(textureCounter);
      int width = 0, height = 0;
      if (!ui.setDynamicImageEncoded(name, reinterpret_cast<const uint8_t*>(result.body.data()),
                                     result.body.size(), &width, &height)) {
        cartographyIndex.markFailed(result.key, result.signature);
        continue;
      }
      if (cartographyIndex.accept(result.key, result.signature, width, height)) {
        ui.setMinimapTile(x, z, name);
        auto previous = cartographyTiles.find(result.key);
        if (previous != cartographyTiles.end() && previous->second != name)
          ui.releaseTexture(previous->second);
        cartographyTiles[result.key] = name;
        logPrint(kLogInfo, kWebTag, "cartography %s: %dx%d tile ready", result.key.c_str(), width, height);
      } else {
        ui.releaseTexture(name);
      }
    } else {
      cartographyIndex.markFailed(result.key, result.signature);
    }
  }
}

void WorldScene::updateWebWorld(double t) {
  if (!worldGpuReady) return;
  const std::string data = dataDir;

  // 1. Start the web actor source once its inputs exist and the module asks for it.
  if (!webActors.isReady() && !webActorsStarted) {
    if (assetBoot.sharedFiles && actorRenderer.isInitialized() && moduleOn("webactors", false)) {
      webActorsStarted = true;
      webActors.start(assetBoot.sharedFiles, data);
      if (const auto* table = actorRenderer.actorTable()) webActors.setActorTable(table);
      if (webActors.isReady()) {
        webActorRoot = webActors.rootPath();
        actorRenderer.setWebRoot(webActorRoot);
      }
    }
  }
  if (!webActors.isReady()) return;

  // 2. Effects once, the idle timer, a new actor table.
  if (!webEffectsApplied && fxReady) {
    webEffectsApplied = true;
    if (moduleOn("webfx", true))
      fxDirector.setWebEffectTable(webActors.effectTable(), propertyIs("debug.vantrel.webfx", "force"));
  }
  const double idleAt = webActors.idleAt();
  webActors.signalIdle(idleAt > 0.0 && t > idleAt);
  if (vantrel::assets::WebTablePtr table = webActors.takeActorTable()) {
    actorRenderer.setWebActorTable(std::move(table));
    actorRenderer.refreshWebActors();
    if (fxReady) fxDirector.refreshWebActors();
    const std::string status = webActors.statusLine();
    logPrint(kLogInfo, kWebTag, "%s", status.c_str());
  }

  // The world files, the world map and the language texts.
  if (webWorldEnabled()) {
    webActors.setCatalogPath(data + "/ui/game/catalog.vgc");
    if (!webMapApplied && moduleOn("webmap", true)) {
      webMapApplied = true;
      if (uiStarted)
        ui.setWorldMapTiles(webActors.tiles(data + "/ui/game/worldmap_tiles.txt"),
                            propertyIs("debug.vantrel.webmap", "force"));
    }
    if (uiStarted && moduleOn("weblang", true)) webActors.loadLanguage(ui.language());
  }

  // Finished items one at a time, then a new item table.
  std::string item;
  while (webActors.takeFinishedItem(item)) {
    if (uiStarted) ui.addWebItem(item);
  }
  if (vantrel::assets::WebTablePtr items = webActors.takeItemTable()) {
    if (uiStarted) ui.setWebItemTable(std::move(items));
  }

  // A new generation re-resolves the actors and their effects.
  const uint64_t generation = webActors.generation();
  if (generation != webGenerationSeen) {
    webGenerationSeen = generation;
    actorRenderer.refreshWebActors();
    if (fxReady) fxDirector.refreshWebActors();
  }
}

void WorldScene::updateUiPacks(double t) {
  if (!uiStarted) return;
  if (t - lastPackCheck < 1.0) return;
  lastPackCheck = t;
  vantrel::assets::AssetStore* store =
      assetBoot.phase.load() == AssetBoot::Ready ? assetBoot.store.get() : nullptr;

  if (store) {
    if (!emojiRequested) {
      emojiRequested = true;
      if (store->missingBytes("ui/emoji") > 0)
        store->requestGroup("ui/emoji", vantrel::assets::Priority::Background);
    }
    if (!hdIconsOpen) {
      if (!hdIconsRequested) {
        hdIconsRequested = true;
        const uint64_t missing = store->missingBytes("ui/hdicons");
        if (missing > 0) store->requestGroup("ui/hdicons", vantrel::assets::Priority::Interactive);
        logPrint(kLogInfo, kWebTag, "hd icons: %.1f MB to download",
                 static_cast<double>(missing) / 1048576.0);
      } else if (store->missingBytes("ui/hdicons") == 0 && ui.openHdIconPack()) {
        hdIconsOpen = true;
        logPrint(kLogInfo, kWebTag, "hd icons open");
      }
    }
  }

  if (minimapPackOpen) return;
  uint64_t minimapMissing = 0;
  if (store) {
    minimapMissing = store->missingBytes("ui/minimap");
    if (minimapMissing > 0) store->requestGroup("ui/minimap", vantrel::assets::Priority::Interactive);
  }
  const bool openedNow = ui.reloadMinimap();
  if (openedNow) {
    minimapPackOpen = true;
    logPrint(kLogInfo, kWebTag, "minimap pack open");
  }
  if (!openedNow && t - lastMinimapStatus < 30.0) return;
  lastMinimapStatus = t;
  char line[160];
  if (openedNow)
    std::snprintf(line, sizeof line, "minimap pack open");
  else if (!store)
    std::snprintf(line, sizeof line, "minimap pack missing: asset store not ready");
  else if (minimapMissing > 0)
    std::snprintf(line, sizeof line, "minimap pack missing: %.1f MB still to download",
                  static_cast<double>(minimapMissing) / 1048576.0);
  else
    std::snprintf(line, sizeof line, "minimap pack missing: installed but %s/ui/minimap.vmt does not open",
                  dataDir.c_str());
  vantrel::ui::BugReporter::instance().logConsoleLine("minimap", line, t * 1000.0);
}

}  // namespace vantrel_app
