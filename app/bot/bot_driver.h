// The bot driver as the world flows hold it until the automation bot is in:
// it keeps the status the panel shows, records starts and stops, and refuses a
// start with the reason it is given.
#pragma once

#include <string>

#include "game/bot/bot_panel.h"

namespace vantrel_app {

class BotDriver : public vantrel::game::bot::BotPanel {
 public:
  vantrel::game::bot::PanelStatus status() override { return current; }
  bool start() override {
    ++starts;
    if (!refusal.empty()) {
      current.lastError = refusal;
      return false;
    }
    current.running = true;
    current.lastError.clear();
    return true;
  }
  void stop() override {
    ++stops;
    current.running = false;
    current.pauseReason.clear();
  }

  vantrel::game::bot::PanelStatus current;
  std::string refusal;  // non-empty: start refuses with this reason code
  int starts = 0;
  int stops = 0;
};

}  // namespace vantrel_app
