// Replacing a small file that matters (settings, block lists) through
// "<file>.tmp" and a rename (core/file_write.h), with the failure logged.
#pragma once

#include <filesystem>
#include <string_view>

namespace vantrel::game {

// True when `path` now holds exactly `data`. On failure the old file is left as
// it was, the temporary file is removed and a warning is logged under `logTag`.
bool replaceFileContents(const std::filesystem::path& path, std::string_view data, const char* logTag);

}  // namespace vantrel::game
