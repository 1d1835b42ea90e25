// What a character code says about its actor: its model kind, whether it is a
// job monster (hunter or thief, Chinese or European), and which town a region
// lies in.
#pragma once

#include <cstdint>
#include <string_view>

namespace vantrel::cook {

// 0 for a code starting "CHAR_" (player bases), 2 for "NPC_", 1 otherwise
// (mobs, pets, transports). Case-sensitive.
uint8_t modelKindOf(std::string_view characterCode);

// Whether the code names a job monster; `hunter` and `european` are written on
// every call, also when the answer is false.
bool jobMonsterClass(std::string_view characterCode, bool& hunter, bool& european);

// Whether the region (x cell in the low byte, y cell in all the upper bits)
// lies in the named town's rectangle; false for a code that names no town.
bool regionInTown(std::string_view townCode, uint32_t regionId);

}  // namespace vantrel::cook
