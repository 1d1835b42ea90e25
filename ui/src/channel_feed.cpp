#include "ui/src/channel_feed.h"

namespace vantrel::ui {

ChannelFeed& channelFeed() {
  static ChannelFeed feed;
  return feed;
}

}  // namespace vantrel::ui
