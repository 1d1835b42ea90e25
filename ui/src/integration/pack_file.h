// Reading a pack file whole into memory with one read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantrel::ui {

// The file's bytes; false when it cannot be opened. A read that comes up short
// leaves `bytes` empty (and still answers true: the file was there).
bool readPackFile(const std::string& path, std::vector<uint8_t>& bytes);

}  // namespace vantrel::ui
