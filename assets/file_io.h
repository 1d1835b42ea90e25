// Whole-file reads and the temporary-file-and-rename writes of the asset store,
// its caches and the update manifest. Paths are UTF-8 std::filesystem paths;
// nothing here throws for file-system errors.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/file_write.h"

namespace vantrel::assets {

// Reads the whole file in binary mode, sized from the file's size and read in
// 64 KiB blocks (core/file_bytes.h). False when the file cannot be opened, is
// not a regular file, a read fails or memory runs out; `out` is then unchanged.
// An empty file gives true and an empty text.
bool readFileBytes(const std::filesystem::path& path, std::string& out);

// The temporary-file-and-rename writes live in core/file_write.h; the asset
// store's code names them here as well.
using vantrel::writeFileAtomic;
using vantrel::writeFileThrough;

}  // namespace vantrel::assets
