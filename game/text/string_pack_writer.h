// A string pack with its extra word run: the code points its texts use, which
// the UI's glyph warm-up reads.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vantrel::game {

// encodeStringPack with `words` as the pack's extra word run.
std::vector<uint8_t> encodeStringPackWithWords(const std::vector<std::pair<std::string, std::string>>& texts,
                                               const std::vector<uint32_t>& words);

}  // namespace vantrel::game
