// Fuzz target: the premium-time code matcher on any bytes. Inputs up to 64
// bytes are checked against std::regex over the pattern the matcher stands
// for; longer ones (server frames carry up to 64 KiB) only for running safely,
// since the regular expression itself recurses once per character.
// fuzz-links: vantrel_game
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>
#include <string_view>

#include "game/model/character/time_service.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view code(reinterpret_cast<const char*>(data), size);
  const bool matched = vantrel::game::matchesPremiumTimePattern(code);
  const bool gold = vantrel::game::isGoldTimeCode(code);
  if (gold && !matched) std::abort();
  if (gold != (matched && code.find("GOLDTIME") != std::string_view::npos)) std::abort();
  if (size <= 64) {
    static const std::regex oracle(
        "^ITEM_(?:[A-Z0-9]+_)*PREMIUM_(?:[A-Z0-9]+_)*(?:GOLD|SILVER)TIME(?:_[A-Z0-9]+)*$");
    if (std::regex_match(std::string(code), oracle) != matched) std::abort();
  }
  return 0;
}
