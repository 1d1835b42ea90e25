// Release packages (zip) for the self-updater's tests and benchmark, written
// with libarchive: files with modes, folders, and the unsafe entries a hostile
// package could carry (absolute or ".." paths, symbolic links). Zip keeps no
// hard links, and libarchive's zip reader hands special files over as plain
// ones, so neither can be written here.
#pragma once

#include <string>
#include <vector>

namespace vantrel::test {

struct PackageEntry {
  enum class Type { File, Folder, Symlink };
  std::string path;  // as stored in the package, unchecked
  Type type = Type::File;
  std::string content;     // files
  unsigned mode = 0644;    // permission bits as stored
  std::string linkTarget;  // links
  bool stored = false;     // files: stored without compression
};

// The zip bytes of `entries`, in order.
std::string zipPackage(const std::vector<PackageEntry>& entries);

}  // namespace vantrel::test
