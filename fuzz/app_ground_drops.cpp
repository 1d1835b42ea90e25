// Fuzz target: the ground drop table. Every item keeps a model of the table,
// and the effect lists hold only what the lines gave.
// fuzz-links: vantrel_app
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/world/feedback/ground_drops.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  vantrel_app::GroundDropFx fx;
  if (fx.parse(text) == fx.models.empty()) std::abort();
  for (const auto& [code, model] : fx.models) {
    if (code.find('\t') != std::string::npos || model.find('\n') != std::string::npos) std::abort();
  }
  fx.modelFor("GOLD", static_cast<double>(size) * 100.0);
  return 0;
}
