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

std::string channelLoadWord(const ChannelEntry& channel) {
  for (const char* word : {"easy", "populated", "crowded", "full", "check"})
    if (channel.load == word) return channel.load;
  return channel.status == "offline" ? "check" : "easy";
}

}  // namespace vantrel::ui
