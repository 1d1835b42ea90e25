// Which cartography tiles are valid and current. The index adopts each
// listing of the map editor service, says which tiles to fetch and which
// regions the listing dropped, and rules on every fetched tile.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/world/feedback/map_downloads.h"

namespace vantrel_app {

class CartographyIndex {
 public:
  // Takes a listing: returns the tiles to fetch (listed, and neither shown
  // with the same version tag nor failed with it) and remembers the keys that
  // were listed before and are not now (see `gone`).
  std::vector<CartographyFetch::TileWanted> adopt(const std::vector<vantrel::world::CartographyTile>& tiles);
  // Region keys the last listing dropped.
  const std::vector<std::string>& gone() const { return gone_; }
  // The key is in the current listing.
  bool isValid(const std::string& key) const { return listed_.count(key) != 0; }
  // A fetched tile: accepted when the key is listed with that version tag
  // and the picture has a size; it is then the key's current tile.
  bool accept(const std::string& key, const std::string& versionTag, int width, int height);
  // A fetch or decode failed: not fetched again until the listing changes
  // the key's version tag.
  void markFailed(const std::string& key, const std::string& versionTag);
  // The version tag shown for a key, empty when none.
  std::string current(const std::string& key) const;

  // "%d,%d" of a listing entry.
  static std::string keyOf(int32_t x, int32_t z);

 private:
  std::map<std::string, std::string> listed_;  // key -> version tag of the listing
  std::map<std::string, std::string> shown_;   // key -> version tag accepted
  std::map<std::string, std::string> failed_;  // key -> version tag that failed
  std::vector<std::string> gone_;
};

}  // namespace vantrel_app
