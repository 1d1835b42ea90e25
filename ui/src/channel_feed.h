// The process-wide channel feed: the world scene publishes the channel list
// and the switch state here, and the UI asks for a switch through its hooks.
//
// FIXME: only the record exists so far; the world scene's channel step that
// fills it comes with the HUD bridge.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vantrel::ui {

struct ChannelEntry {
  int32_t id = 0;  // 1..16
  std::string name;
  std::string status;
};

struct ChannelFeed {
  std::vector<ChannelEntry> channels;  // the selectable channels, sorted
  int32_t revision = 0;                // raised on every change
  int32_t currentChannel = 0;          // 0 when unknown
  bool switchPending = false;
  std::string blockReason;  // "", "CHANNEL_SWITCH_EVENT" or "CHANNEL_SWITCH_INSTANCE"
  std::function<void(const std::string&)> showBlocked;  // shows the notice of a block reason
  std::function<void()> refresh;                        // asks for a fresh channel list
  std::function<bool(int)> switchTo;                    // true when the switch was requested
};

// The one feed, created empty on first use; main thread only.
ChannelFeed& channelFeed();

}  // namespace vantrel::ui
