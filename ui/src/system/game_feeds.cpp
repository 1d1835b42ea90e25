#include "ui/src/system/game_feeds.h"

namespace vantrel::ui {

ImbueFeed& imbueFeed() {
  static ImbueFeed feed;
  return feed;
}

DollPreviewState& dollPreviewState() {
  static DollPreviewState state;
  return state;
}

WeaponSwapFeed& weaponSwapFeed() {
  static WeaponSwapFeed feed;
  return feed;
}

}  // namespace vantrel::ui
