// Writing a file that matters (settings, block lists, store state, saved
// sessions, caches) so that a crash, a full disk or a failed write never leaves
// it empty or cut: the bytes go to a temporary file beside the target, are
// synced to disk, and the temporary file is renamed over the target. Nothing
// here throws for file-system errors.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string_view>

namespace vantrel {

// Writes `count` bytes to `temporary`, syncs it and renames it over `target`;
// parent folders of the target are created first and the folder is synced after
// the rename. With `mode` other than perms::unknown the temporary file (and so
// the target) gets exactly that mode, whatever the umask. False on any failure,
// with the temporary file deleted, the target untouched and errno telling why.
bool writeFileThrough(const std::filesystem::path& target, const std::filesystem::path& temporary,
                      const void* data, size_t count,
                      std::filesystem::perms mode = std::filesystem::perms::unknown);

// The same write through a unique temporary file "<target>.tmp<counter>_<count>"
// (the counter is process-wide, so concurrent writers never share a name).
bool writeFileAtomic(const std::filesystem::path& target, const void* data, size_t count);
inline bool writeFileAtomic(const std::filesystem::path& target, std::string_view bytes) {
  return writeFileAtomic(target, bytes.data(), bytes.size());
}
bool writeFileAtomic(const std::filesystem::path& target, std::string_view bytes,
                     std::filesystem::perms mode);

#ifdef VANTREL_TEST_HOOKS
// Called with the temporary file after it has been written and synced, right
// before the rename; returning false makes the write fail there.
void setFileWriteHookForTesting(std::function<bool(const std::filesystem::path& temporary)> hook);
#endif

}  // namespace vantrel
