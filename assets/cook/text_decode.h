// Reading the game's text data files: UTF-16 little-endian files (with their
// byte order mark) become UTF-8, a UTF-8 byte order mark is dropped, and every
// other byte stays as it is.
#pragma once

#include <filesystem>
#include <string>

#include "core/text_files.h"

namespace vantrel::cook {

// UTF-8 text of `bytes`: after FF FE the rest is read as UTF-16LE (pairs
// combined, an unpaired surrogate written in its three-byte form, a final odd
// byte ignored; fewer than 4 bytes in all give empty text); otherwise the
// bytes unchanged without a leading EF BB BF. Never fails.
std::string decodeText(std::string bytes);

// The decoded text of the whole file; empty text when it cannot be opened, and
// then "cannot open <path>" in `error` when given. `error` is left alone on
// success.
std::string readTextFile(const std::filesystem::path& path, std::string* error = nullptr);

// The tab splitter shared with the game's data stores.
using vantrel::splitTabs;

}  // namespace vantrel::cook
