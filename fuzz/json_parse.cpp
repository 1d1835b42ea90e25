// Fuzz target: JSON text from servers, files and web answers.
// fuzz-links: vantrel_core
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using vantrel::net::Json;
  const auto value = Json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!value) return 0;
  // Whatever parses must be written as text that parses back to an equal value.
  const auto again = Json::parse(value->dump());
  if (!again || !(*again == *value)) __builtin_trap();
  return 0;
}
