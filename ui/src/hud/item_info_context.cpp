#include "game/text/string_table.h"
#include "ui/src/framework/window_host.h"

namespace vantrel::ui {

std::string WindowHost::uiText(std::string_view key, std::string_view fallback) const {
  if (!strings) return std::string(fallback);
  std::string full = "ui.";
  full += key;
  return std::string(strings->lookup(full, fallback));
}

std::string uiTextVia(const WindowHost* host, std::string_view key, std::string_view fallback) {
  return host ? host->uiText(key, fallback) : std::string(fallback);
}

}  // namespace vantrel::ui
