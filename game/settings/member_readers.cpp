#include "game/settings/member_readers.h"

#include <cstring>

#include "core/text.h"

namespace vantrel::game {

namespace {

bool isIdentifierChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

const net::Json* numberMember(const net::Json& object, const char* key) {
  if (object.type != net::Json::Type::Object) return nullptr;
  const net::Json* member = object.find(key);
  return member && member->isNumber() ? member : nullptr;
}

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
  const net::Json* member = numberMember(object, key);
  return member ? member->asDouble() : fallback;
}

std::string memberText(const net::Json& object, const char* key) {
  if (object.type != net::Json::Type::Object) return {};
  return net::jsonString(object.find(key));
}

int32_t memberInt(const net::Json& object, const char* key) {
  const net::Json* member = numberMember(object, key);
  if (!member) return 0;
  if (member->type == net::Json::Type::Int) {
    if (member->intValue > INT32_MAX) return INT32_MAX;
    if (member->intValue < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(member->intValue);
  }
  return saturatingCast<int32_t>(member->doubleValue);
}

}  // namespace vantrel::game
