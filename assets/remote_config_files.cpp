#include "assets/remote_config_files.h"

#include <limits>

namespace vantrel::assets {

namespace {

bool isBlankOrLineEnd(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isCSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

int64_t revisionFromText(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isCSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Accumulated as a negative number, whose range reaches the lowest value.
  int64_t value = 0;
  bool saturated = false;
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const int digit = text[i] - '0';
    if (value < (kMin + digit) / 10) {
      saturated = true;
      value = kMin;
    } else if (!saturated) {
      value = value * 10 - digit;
    }
  }
  if (negative) return value;
  if (value == kMin) return std::numeric_limits<int64_t>::max();
  return -value;
}

std::set<std::string> dismissedIdsFromText(std::string_view text) {
  std::set<std::string> ids;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    line = trimTrailingLineSpace(line);
    if (!line.empty()) ids.emplace(line);
  }
  return ids;
}

std::string dismissedFileText(const std::set<std::string>& ids) {
  std::string text;
  for (const std::string& id : ids) {
    text += id;
    text += '\n';
  }
  return text;
}

std::string_view trimTrailingLineSpace(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && isBlankOrLineEnd(text[end - 1])) --end;
  return text.substr(0, end);
}

std::optional<std::string> deviceIdFromText(std::string_view text) {
  const std::string_view line = text.substr(0, text.find('\n'));
  if (line.size() < 16) return std::nullopt;
  return std::string(line);
}

}  // namespace vantrel::assets
