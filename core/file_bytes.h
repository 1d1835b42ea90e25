// Whole-file reads for the loaders of the client's files. One implementation
// under two forms: readFileBytes here (a byte vector, used by the cooked
// format readers) and the asset store's text form in assets/file_io.h.
//
// Only regular files are read: a FIFO or a device at the path would block the
// loader thread, so it counts as a file that cannot be opened. Nothing here
// throws; an allocation failure is a failed read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vantrel {

// The largest file the loaders of the client's own files accept.
inline constexpr uint64_t kMaxLoadedFileBytes = uint64_t(512) << 20;

enum class FileReadStatus : uint8_t {
  ok,
  cannotOpen,   // missing or not readable
  notRegular,   // a folder, FIFO, socket or device
  tooLarge,     // above the caller's limit (also when it grew past it while read)
  readFailed,   // a read reported an error
  outOfMemory,  // the buffer could not be allocated
};

// Reads the regular file at `path` whole, in blocks of 65536 bytes until a read
// returns nothing, into `out` (replaced; left empty on failure). The buffer is
// sized once from the file's length.
FileReadStatus readWholeFile(const std::filesystem::path& path, uint64_t maxBytes, std::vector<uint8_t>& out);
FileReadStatus readWholeFile(const std::filesystem::path& path, uint64_t maxBytes, std::string& out);

// Empties `bytes` and reads the whole file into it. False when the file cannot
// be read: missing, not a regular file, above 512 MiB, a read error, or no
// memory for it; `bytes` is then empty. The callers report "cannot read "
// followed by the path.
bool readFileBytes(const std::string& path, std::vector<uint8_t>& bytes);

}  // namespace vantrel
