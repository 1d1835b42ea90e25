// Fuzz target: the skill code rows of the effects' skill table ("skillfx.tsv").
// fuzz-links: vantrel_render
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "render/effects/fx_director.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unordered_map<int32_t, std::string> codes;
  vantrel_app::readSkillCodesById(std::string_view(reinterpret_cast<const char*>(data), size), codes);
  for (const auto& [id, code] : codes)
    if (id <= 0 || code.find('\t') != std::string::npos || code.find('\n') != std::string::npos) std::abort();
  return 0;
}
