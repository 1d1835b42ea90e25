// Fuzz target: the text functions on any bytes: reason codes, failure keys,
// the percent and slot formatters with arguments cut from the input, the
// visual order of right-to-left text and the character name rules.
// fuzz-links: vantrel_game
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/text/character_name.h"
#include "game/text/notice_text.h"
#include "game/text/reason_codes.h"
#include "game/text/rtl_text.h"
#include "game/text/string_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Arguments: the pieces after each NUL byte (at most eight).
  std::vector<std::string> args;
  size_t cut = text.find('\0');
  const std::string_view format = text.substr(0, cut);
  while (cut != std::string_view::npos && args.size() < 8) {
    const size_t next = text.find('\0', cut + 1);
    args.emplace_back(
        text.substr(cut + 1, next == std::string_view::npos ? std::string_view::npos : next - cut - 1));
    cut = next;
  }
  size_t sink =
      vantrel::game::reasonTextKey(text).size() + vantrel::game::requestNoticeKey(format, text).size();
  sink += vantrel::game::isFailureMessageKey(text);
  sink += vantrel::game::substitutePercentArgs(std::string(format), args).size();
  sink += vantrel::game::formatText(format, args).size();
  sink += vantrel::game::toVisualOrder(text).size();
  sink += vantrel::game::utf8ToCodepoints(text).size();
  sink += vantrel::game::normalizeName(text).size();
  sink += vantrel::game::isValidCharacterName(text);
  volatile size_t keep = sink;
  (void)keep;
  return 0;
}
