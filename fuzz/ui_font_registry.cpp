// Fuzz target: the desktop font registry's reading of "fonts.json".
// fuzz-links: vantrel_ui
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/src/system/ui_fonts.h"

namespace {
bool climbsOut(const std::string& name) {
  return !name.empty() && (name[0] == '/' || name == ".." || name.find("../") == 0 ||
                           name.find("/../") != std::string::npos || name.find("\\..") != std::string::npos ||
                           name.size() >= 3 && name.compare(name.size() - 3, 3, "/..") == 0);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vantrel::ui::PcFontRegistryList list;
  if (!vantrel::ui::parsePcFontRegistry(std::string_view(reinterpret_cast<const char*>(data), size), list))
    return 0;
  for (const auto* names : {&list.regular, &list.bold})
    for (const std::string& name : *names)
      if (climbsOut(name)) __builtin_trap();
  if (climbsOut(list.vector)) __builtin_trap();
  return 0;
}
