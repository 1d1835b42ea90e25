// Process-wide records shared between the world scene, the HUD and the game
// windows: the channel feed (channel list and switch state) and the quick slot
// picker (the slot the configurator is editing). Each is created on first use,
// thread-safely, and lives until the process ends; after that, main thread only.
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
  std::string load;  // the server's load word ("easy", "populated", "crowded", "full", "check")
};

// The channel's load word when it is one of the five known words; otherwise
// "check" for an "offline" channel, else "easy".
std::string channelLoadWord(const ChannelEntry& channel);

struct ChannelFeed {
  std::vector<ChannelEntry> channels;  // sorted
  int32_t revision = 0;        // moves on every change of the list, block reason, channel or switch flag
  int32_t currentChannel = 0;  // 0: unknown
  bool switchPending = false;
  std::string blockReason;  // "", "CHANNEL_SWITCH_EVENT" or "CHANNEL_SWITCH_INSTANCE"
  std::function<void(const std::string&)> showBlocked;
  std::function<void()> refresh;
  std::function<bool(int)> switchTo;
};

struct QuickSlotPicker {
  int slot = 0;         // 1-based flat slot being configured
  std::string entry;    // the entry chosen in the configurator, empty for none
  std::string message;  // status line
};

ChannelFeed& channelFeed();
QuickSlotPicker& quickSlotPicker();

}  // namespace vantrel::ui
