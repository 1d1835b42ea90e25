#include "app/start/gameplay_tips.h"

#include <algorithm>
#include <vector>

#include "core/text_files.h"
#include "game/settings/number_text.h"

namespace vantrel_app {

bool isTipLanguageCode(std::string_view language) {
  if (language.empty() || language.size() > 16) return false;
  return std::all_of(language.begin(), language.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

std::string msgTip(const std::string& uiDir, const std::string& language, int level, int kind,
                   std::mt19937& rng) {
  const std::string code = isTipLanguageCode(language) ? language : std::string("en");
  std::string text;
  if (!vantrel::readWholeFile(uiDir + "/startup/msgtips_" + code + ".txt", text)) return {};
  const int shownLevel = std::max(level, 1);
  std::vector<std::string> matches;
  vantrel::forEachLine(text, [&](std::string_view line) {
    const std::vector<std::string_view> fields = vantrel::splitTabs(line);
    if (fields.size() < 4 || fields[3].empty()) return;
    const int lineKind = vantrel::game::leadingInt(fields[0]);
    if (lineKind != 3 && lineKind != kind) return;
    if (shownLevel < vantrel::game::leadingInt(fields[1]) ||
        shownLevel > vantrel::game::leadingInt(fields[2]))
      return;
    matches.emplace_back(fields[3]);
  });
  if (matches.empty()) return {};
  std::uniform_int_distribution<size_t> pick(0, matches.size() - 1);
  return matches[pick(rng)];
}

}  // namespace vantrel_app
