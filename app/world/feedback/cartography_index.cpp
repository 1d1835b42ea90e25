#include "app/world/feedback/cartography_index.h"

namespace vantrel_app {

std::string CartographyIndex::keyOf(int32_t x, int32_t z) {
  return std::to_string(x) + "," + std::to_string(z);
}

std::vector<CartographyFetch::TileWanted> CartographyIndex::adopt(
    const std::vector<vantrel::world::CartographyTile>& tiles) {
  std::map<std::string, std::string> next;
  std::vector<CartographyFetch::TileWanted> wanted;
  for (const vantrel::world::CartographyTile& tile : tiles) {
    const std::string key = keyOf(tile.rx, tile.ry);
    // A listing naming a region twice: the first entry holds.
    if (!next.emplace(key, tile.signature).second) continue;
    auto shown = shown_.find(key);
    if (shown != shown_.end() && shown->second == tile.signature && !tile.signature.empty()) continue;
    auto failed = failed_.find(key);
    if (failed != failed_.end() && failed->second == tile.signature) continue;
    wanted.push_back({key, tile.url, tile.signature});
  }
  gone_.clear();
  for (const auto& [key, tag] : listed_) {
    if (!next.count(key)) gone_.push_back(key);
  }
  for (const std::string& key : gone_) {
    shown_.erase(key);
    failed_.erase(key);
  }
  listed_ = std::move(next);
  return wanted;
}

bool CartographyIndex::accept(const std::string& key, const std::string& versionTag, int width, int height) {
  auto it = listed_.find(key);
  if (it == listed_.end() || it->second != versionTag || width <= 0 || height <= 0) return false;
  shown_[key] = versionTag;
  failed_.erase(key);
  return true;
}

void CartographyIndex::markFailed(const std::string& key, const std::string& versionTag) {
  if (!listed_.count(key)) return;
  failed_[key] = versionTag;
}

std::string CartographyIndex::current(const std::string& key) const {
  auto it = shown_.find(key);
  return it == shown_.end() ? std::string() : it->second;
}

}  // namespace vantrel_app
