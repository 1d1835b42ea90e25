// What the bot window and the HUD may ask of the automation bot: a status
// snapshot taken by value, start and stop. The bot driver below the
// application implements it; callers never touch the driver itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vantrel::game::bot {

struct PanelStatus {
  bool running = false;
  std::string pauseReason;  // "manual", "dialog" or "teleport" while held; else empty
  bool inWorld = false;
  bool catalogReady = false;
  std::string lastError;      // the driver's last error code, e.g. "BOT_CATALOG_MISSING"
  std::string currentReason;  // the reason last shown (running only)
  std::string phase;
  int64_t targetId = 0;
  std::string targetName;
  int32_t targetLevel = 0;
  int32_t kills = 0;
};

class BotPanel {
 public:
  virtual ~BotPanel() = default;
  virtual PanelStatus status() = 0;
  // Starts the bot; false when it refused (the status then carries the reason).
  virtual bool start() = 0;
  virtual void stop() = 0;
};

// The built-in English text of a bot notice or error code; empty for a code
// without one.
std::string_view botNoticeText(std::string_view code);

}  // namespace vantrel::game::bot
