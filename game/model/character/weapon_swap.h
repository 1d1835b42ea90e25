// The weapon-swap sets that the settings keep per character, as one text:
// pieces "key:sets" separated by ",".
#pragma once

#include <string>

namespace vantrel::game {

// Canonical form of a `weaponSwap` settings text: pieces without ":" or with an
// empty key (or a key above 64 bytes) are dropped, a key given twice keeps only
// its later piece (moved to the end), and at most the last 32 keys stay.
std::string weaponSwapNormalize(const std::string& text);

}  // namespace vantrel::game
