// Whole-file reads and the temporary-file-and-rename writes of the asset store,
// its caches and the update manifest. Paths are UTF-8 std::filesystem paths;
// nothing here throws for file-system errors.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace vantrel::assets {

// Reads the whole file in binary mode, sized from the file's size and read in
// 64 KiB blocks (core/file_bytes.h). False when the file cannot be opened, is
// not a regular file, a read fails or memory runs out; `out` is then unchanged.
// An empty file gives true and an empty text.
bool readFileBytes(const std::filesystem::path& path, std::string& out);

// Writes `count` bytes to a unique temporary file beside `target`, named
// "<target>.tmp<counter>_<count>" (the counter is process-wide and rises with
// every call, so concurrent writers never share a name), syncs it to disk and
// renames it over the target. Parent folders are created first. On any failure
// the temporary file is deleted, the target is untouched and the result is false.
bool writeFileAtomic(const std::filesystem::path& target, const void* data, size_t count);
inline bool writeFileAtomic(const std::filesystem::path& target, std::string_view bytes) {
  return writeFileAtomic(target, bytes.data(), bytes.size());
}

// The same write, with the temporary file (and so the target after the rename)
// created with exactly the permissions `mode`, whatever the process umask: 0600
// for a file that only its owner may read, such as a saved session.
bool writeFileAtomic(const std::filesystem::path& target, std::string_view bytes,
                     std::filesystem::perms mode);

// The same write through a temporary file of a name the caller chose. False on
// any failure, with the temporary file deleted and the target untouched. With
// `mode` other than perms::unknown the temporary file gets exactly that mode.
bool writeFileThrough(const std::filesystem::path& target, const std::filesystem::path& temporary,
                      const void* data, size_t count,
                      std::filesystem::perms mode = std::filesystem::perms::unknown);

}  // namespace vantrel::assets
