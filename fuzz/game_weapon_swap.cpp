// Fuzz target: the weapon swap sets of the settings text ("weaponSwap").
// fuzz-links: vantrel_game
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/model/character/weapon_swap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantrel::game;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<WeaponSwapRecord> records = parseWeaponSwap(text);
  if (records.size() > 32) std::abort();
  for (const WeaponSwapRecord& record : records) {
    if (!isValidSwapKey(record.key)) std::abort();
    for (const WeaponSwapEntry& entry : record.sets)
      if ((!entry.weapon.empty() && !isValidSwapCode(entry.weapon)) ||
          (!entry.shield.empty() && !isValidSwapCode(entry.shield)))
        std::abort();
  }
  // What is written reads back the same.
  const std::string text2 = serializeWeaponSwap(records);
  if (serializeWeaponSwap(parseWeaponSwap(text2)) != text2) std::abort();
  return 0;
}
