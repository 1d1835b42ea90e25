#include "ui/src/system/world_map_feed.h"

namespace vantrel::ui {

WorldMapFeed& worldMapFeed() {
  static WorldMapFeed feed;
  return feed;
}

}  // namespace vantrel::ui
