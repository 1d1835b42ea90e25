// Replacing a small file that matters (settings, block lists) so that a crash,
// a full disk or a failed write never leaves it empty or cut: the new text goes
// to "<file>.tmp", is flushed to the disk, and is then renamed over the file.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace vantrel::game {

// True when `path` now holds exactly `data`. On failure the old file is left as
// it was, the temporary file is removed and a warning is logged under `logTag`.
bool replaceFileContents(const std::filesystem::path& path, std::string_view data, const char* logTag);

#ifdef VANTREL_TEST_HOOKS
// Called with the temporary file after it has been written and flushed, right
// before the rename; returning false makes the replacement fail there.
void setReplaceFileHookForTesting(std::function<bool(const std::filesystem::path& temp)> hook);
#endif

}  // namespace vantrel::game
