// The integrity audit of bundled mode: re-hashes the files kept on disk (the
// release's installed files, the shared file cache, the block-compressed
// texture cache) and repairs those whose content no longer matches.
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "app/boot/asset_boot.h"
#include "app/boot/texture_index.h"
#include "assets/store/audit_state.h"
#include "assets/textures/shared_files.h"
#include "core/log.h"
#include "core/net/transport_asset_counters.h"

namespace vantrel_app {

namespace {

constexpr const char* kTag = "VantrelAssets";
namespace fs = std::filesystem;

using vantrel::assets::AuditItem;
using vantrel::assets::AuditState;
using vantrel::assets::AuditStats;

void sleepMs(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace

void AssetBoot::auditMain() {
  const bool now = config_.auditMode == "now";
  if (!now) {
    while (!stopRequested.load() && !backgroundReady.load()) sleepMs(500);
    for (int i = 0; i < 450 && !stopRequested.load(); ++i) sleepMs(100);
  }
  if (stopRequested.load()) return;

  AuditState::Config ac;
  ac.statePath = fs::path(config_.dataDir) / ".audit" / "state.tsv";
  ac.bytesPerSecond = now ? 0 : 33554432;
  ac.trustSeconds = 2592000;
  if (!now) ac.paused = [this] { return !backgroundReady.load() || powerSave.load(); };
  ac.stop = [this] { return stopRequested.load(); };
  ac.onHashed = [](const AuditItem&) { vantrel::net::addAuditCounts(1, 0, 0); };
  std::function<void(const AuditItem&)> handler;
  ac.onMismatch = [&handler](const AuditItem& item) {
    if (handler) handler(item);
  };
  auto engine = std::make_unique<AuditState>(std::move(ac));
  std::vector<std::function<bool()>> pending;

  const auto runSection = [&](const char* name, const std::vector<AuditItem>& items) {
    const AuditStats before = engine->stats();
    engine->scan(items);
    const int passes = now ? 600 : 1200;
    for (int pass = 0; pass < passes; ++pass) {
      if (pending.empty() || stopRequested.load()) break;
      std::vector<std::function<bool()>> left;
      for (std::function<bool()>& check : pending) {
        if (check())
          vantrel::net::addAuditCounts(0, 0, 1);
        else
          left.push_back(std::move(check));
      }
      pending = std::move(left);
      if (!pending.empty()) sleepMs(100);
    }
    pending.clear();
    const AuditStats after = engine->stats();
    logPrint(
        kLogInfo, kTag,
        "INTEGRITY audit %s: %zu files, hashed %llu skipped %llu missing %llu mismatch %llu (%.1f MB hashed)",
        name, items.size(), static_cast<unsigned long long>(after.hashed - before.hashed),
        static_cast<unsigned long long>(after.skipped - before.skipped),
        static_cast<unsigned long long>(after.missing - before.missing),
        static_cast<unsigned long long>(after.mismatch - before.mismatch),
        static_cast<double>(after.bytesHashed - before.bytesHashed) / 1048576.0);
  };

  if (store && !stopRequested.load()) {
    std::vector<AuditItem> items = store->auditItems();
    for (AuditItem& item : items) item.path = "r:" + item.path;
    vantrel::assets::AssetStore* s = store.get();
    handler = [&, s](const AuditItem& item) {
      const std::string path = item.path.substr(2);
      logPrint(kLogInfo, kTag, "INTEGRITY mismatch %s", path.c_str());
      vantrel::net::addAuditCounts(0, 1, 0);
      s->dropFile(path);
      engine->forget(item.path);
      s->requestFile(path,
                     now ? vantrel::assets::Priority::Interactive : vantrel::assets::Priority::Background);
      pending.push_back([this, path] { return store && store->isInstalled(path); });
    };
    runSection("release", items);
  }

  const std::shared_ptr<vantrel::texstream::SharedFiles> shared = sharedFiles;
  if (shared && shared->hasManifest() && !stopRequested.load()) {
    std::vector<AuditItem> items = shared->auditItems();
    for (AuditItem& item : items) item.path = "s:" + item.path;
    handler = [&](const AuditItem& item) {
      const std::string name = item.path.substr(2);
      logPrint(kLogInfo, kTag, "INTEGRITY mismatch %s", name.c_str());
      vantrel::net::addAuditCounts(0, 1, 0);
      shared->remove(name);
      engine->forget(item.path);
      vantrel::texstream::SharedFiles::FetchOptions options;
      options.maxBytes = 134217728;
      options.revalidate = false;
      options.pin = false;
      options.gzip = false;
      options.ensureOnly = true;
      options.store = true;
      std::string body;
      if (shared->fetch(name, body, options) == vantrel::texstream::SharedFiles::Updated)
        vantrel::net::addAuditCounts(0, 0, 1);
    };
    runSection("shared", items);
  }

  if (textures && !stopRequested.load()) {
    const fs::path data(config_.dataDir);
    std::string stampText;
    vantrel::texstream::readFileInto(data / "bccache" / "index.stamp", stampText);
    const std::string stamp = stampGeneration(stampText);
    std::string indexText;
    const bool haveIndex = vantrel::texstream::readFileInto(data / "bccache-index.json", indexText);
    const TextureIndex index = haveIndex ? scanTextureIndex(indexText) : TextureIndex{};
    if (!index.readable) {
      logPrint(kLogInfo, kTag, "INTEGRITY audit textures: no bccache-index.json, skipped");
    } else if (index.generation.empty() || index.generation != stamp) {
      logPrint(
          kLogInfo, kTag,
          "INTEGRITY audit textures: index generation '%s' differs from bccache/index.stamp '%s', skipped",
          index.generation.c_str(), stamp.c_str());
    } else {
      std::vector<AuditItem> items;
      for (const TextureIndexEntry& entry : index.files) {
        const std::string rel = vantrel::texstream::textureKeyToPath(entry.name);
        if (rel.empty()) continue;
        AuditItem item;
        item.path = "t:" + entry.name;
        item.localPath = data / "bccache" / rel;
        item.size = static_cast<int64_t>(std::min<uint64_t>(entry.size, INT64_MAX));
        item.sha256 = entry.sha256;
        items.push_back(std::move(item));
      }
      handler = [&](const AuditItem& item) {
        const std::string name = item.path.substr(2);
        logPrint(kLogInfo, kTag, "INTEGRITY mismatch bccache/%s", name.c_str());
        vantrel::net::addAuditCounts(0, 1, 0);
        engine->forget(item.path);
        if (textures) textures->refetch(name);
        pending.push_back([this, name] {
          return textures && textures->stateOf(name) == vantrel::texstream::TextureStreamCache::kReady;
        });
      };
      runSection("textures", items);
    }
  }

  engine->save();
  logPrint(kLogInfo, kTag, "INTEGRITY audit done: %s", vantrel::net::assetNetStatusLine().c_str());
  pending.clear();
  handler = nullptr;
  engine.reset();
}

}  // namespace vantrel_app
