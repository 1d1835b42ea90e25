// Particle effect files (".efp").
// fuzz-links: vantrel_formats
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "assets/formats/legacy_effect.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  vantrel::legacy::readLegacyEffect(std::span<const uint8_t>(data, size), &error);
  return 0;
}
