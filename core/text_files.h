// Reading text files whole, and splitting them into lines and tab-separated
// fields. Shared by the game's data stores and the asset cook.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

// The file's bytes as they are (no newline translation); false when it cannot
// be opened or read.
bool readWholeFile(const std::filesystem::path& path, std::string& text);

// Calls `visit` with each line of `text`, a "\r" before its "\n" dropped; the
// last line needs no line feed.
template <class F>
void forEachLine(std::string_view text, F&& visit) {
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (end != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    visit(line);
  }
}

// The fields of one line split at every tab (empty fields count; there is
// always at least one). One carriage return at the very end of the line is
// not part of the last field; one elsewhere stays in its field.
inline std::vector<std::string_view> splitTabs(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::vector<std::string_view> fields;
  while (true) {
    const size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) break;
    line.remove_prefix(tab + 1);
  }
  return fields;
}

}  // namespace vantrel
