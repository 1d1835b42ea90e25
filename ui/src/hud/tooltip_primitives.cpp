#include "ui/src/hud/tooltip_primitives.h"

#include "game/text/string_table.h"
#include "ui/src/framework/rml_utils.h"
#include "ui/src/framework/window_host.h"

namespace vantrel::ui {

std::string tipLines(const std::string& text, const char* className) {
  std::string out;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    out += "<div class=\"";
    out += className;
    out += "\">";
    out += rmlSafeText(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    out += "</div>";
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

std::string tipLine(const std::string& text) {
  return text.empty() ? std::string() : tipLines(text, "bt-l");
}

game::DurationUnits durationWords(const WindowHost& host) {
  return host.strings ? game::durationUnitsFrom(*host.strings) : game::DurationUnits{};
}

bool isTimeServiceKey(std::string_view key) {
  return key.size() >= 13 && key.starts_with("TIME_SERVICE:");
}

}  // namespace vantrel::ui
