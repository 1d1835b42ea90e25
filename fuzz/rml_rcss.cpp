// Feeds arbitrary bytes to the RCSS parser and to inline style parsing.
// fuzz-links: vantrel_rml
#include <cstdint>
#include <string_view>

#include "rml/style/property.h"
#include "rml/style/stylesheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantrel::rml;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  StyleSheet sheet;
  sheet.parse(text, "fuzz.rcss");
  Declarations out;
  parseDeclarationBlock(text, out, "fuzz");
  return 0;
}
