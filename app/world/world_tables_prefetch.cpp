#include "app/world/world_tables_prefetch.h"

#include <system_error>

#include "core/file_bytes.h"

namespace vantrel_app {

namespace {

bool readTableText(const std::string& path, std::string& out) {
  return vantrel::readWholeFile(path, vantrel::kMaxLoadedFileBytes, out) == vantrel::FileReadStatus::ok;
}

}  // namespace

void WorldTablesPrefetch::readAll(const std::string& actorDir) {
  glowRead = readTableText(actorDir + "/item_glow.tsv", glowBytes);
  equipRead = readTableText(actorDir + "/equip_effects.tsv", equipBytes);
  dropsRead = readTableText(actorDir + "/ground_drops.tsv", dropsBytes);
  done.store(true, std::memory_order_release);
}

bool WorldTablesPrefetch::start(const std::string& actorDir) {
  try {
    thread = std::thread([this, actorDir] { readAll(actorDir); });
    return true;
  } catch (const std::system_error&) {
    readAll(actorDir);
    return false;
  }
}

}  // namespace vantrel_app
