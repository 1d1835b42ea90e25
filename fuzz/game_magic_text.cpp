// Fuzz target: magic option markup inside an item text, and the opcode table
// file. The input is the markup; after a byte 0x00, the opcode table's text.
// fuzz-links: vantrel_game
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/items/magic_options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find('\0');
  const std::string_view markup = input.substr(0, split);
  vantrel::game::MagicOpcodeTable table;
  if (split != std::string_view::npos) table.loadText(input.substr(split + 1));
  for (const auto& row : table.rows)
    if (row.paramName.find('\n') != std::string::npos) std::abort();
  if (const auto parsed = vantrel::game::parseOptionMarkup(markup)) {
    if (parsed->plusLevel < 0 || parsed->plusLevel > 12) std::abort();
    for (const auto& option : parsed->options)
      if (option.level < 1 || option.value < 1 || option.code.size() < 2 || option.code.size() > 4)
        std::abort();
  }
  vantrel::game::decodeOptionMarkup(markup, {3, 1, 6, 1}, table);
  return 0;
}
