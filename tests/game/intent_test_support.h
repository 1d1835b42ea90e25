// Helpers for the intent tests: operation ids masked, payloads compared as text.
#pragma once

#include <regex>
#include <string>

namespace vantrel::game::testing {

inline const std::regex& uuidPattern() {
  static const std::regex pattern("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  return pattern;
}

// The payload with every "operationId" value that is a UUID version 4 replaced
// by "OP"; any other operation id text is left as it is, so it shows in a diff.
inline std::string maskOperationIds(const std::string& json) {
  static const std::regex member(
      "\"operationId\":\"[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\"");
  return std::regex_replace(json, member, "\"operationId\":\"OP\"");
}

}  // namespace vantrel::game::testing
