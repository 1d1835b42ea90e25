// The light a skill effect carries: a point light that flares up with the
// effect and fades out over its duration.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vantrel::fx {

struct SkillLightDef {
  std::string kind;                // "POINT" is the only kind lit
  std::array<uint8_t, 4> color{};  // the last three bytes are red, green, blue
  double duration = 0;             // milliseconds
  double radius = 0;               // world units
};

}  // namespace vantrel::fx
