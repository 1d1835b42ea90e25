#include "game/settings/member_readers.h"

#include <cstring>

#include "game/data/json_read.h"

namespace vantrel::game {

namespace {

bool isIdentifierChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

}  // namespace

std::string findTaggedIdentifier(const std::string& text, const char* tag) {
  if (!tag || std::strlen(tag) != 4) return {};
  const size_t n = text.size();
  size_t search = 0;
  while (search < n) {
    const size_t open = text.find('[', search);
    if (open == std::string::npos) return {};
    search = open + 1;
    size_t i = search;
    while (i < n && text[i] == ' ') ++i;
    if (n - i < 4 || text.compare(i, 4, tag) != 0) continue;
    i += 4;
    while (i < n && text[i] == ' ') ++i;
    if (i >= n || text[i] != ':') continue;
    ++i;
    while (i < n && text[i] == ' ') ++i;
    if (i >= n) continue;
    size_t end = i;
    while (end < n && isIdentifierChar(text[end])) ++end;
    if (end > i) return text.substr(i, end - i);
  }
  return {};
}

double memberNumber(const net::Json& object, const char* key, double fallback) {
  return json_read::number(json_read::member(object, key), fallback);
}

std::string memberText(const net::Json& object, const char* key) {
  return json_read::text(json_read::member(object, key));
}

int32_t memberInt(const net::Json& object, const char* key) {
  return json_read::integer<int32_t>(json_read::member(object, key));
}

}  // namespace vantrel::game
