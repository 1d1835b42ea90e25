#include "app/desktop/game_settings.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace vantrel::game {

namespace {

void readInt(std::string_view v, int32_t& out) {
  int32_t value = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
  if (ec == std::errc() && end == v.data() + v.size()) out = value;
}

void readDouble(std::string_view v, double& out) {
  double value = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
  if (ec == std::errc() && end == v.data() + v.size() && std::isfinite(value)) out = value;
}

}  // namespace

void parseSettings(Settings& settings, const std::string& text) {
  settings = Settings{};
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + pos, end - pos);
    pos = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, eq);
    const std::string_view value = line.substr(eq + 1);
    if (key == "touchLayout") settings.touchLayout = std::string(value);
    else if (key == "desktopUiScale") readDouble(value, settings.desktopUiScale);
    else if (key == "windowMode") readInt(value, settings.windowMode);
    else if (key == "windowWidth") readInt(value, settings.windowWidth);
    else if (key == "windowHeight") readInt(value, settings.windowHeight);
  }
}

}  // namespace vantrel::game
