#include "ui/src/hud/channel_feed.h"

namespace vantrel::ui {

ChannelFeed& channelFeed() {
  static ChannelFeed feed;
  return feed;
}

QuickSlotPicker& quickSlotPicker() {
  static QuickSlotPicker picker;
  return picker;
}

}  // namespace vantrel::ui
