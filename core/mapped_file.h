// A whole file mapped read-only into memory: the one mapper of the tree, used by
// the game data packs and the world packages. Files that are mapped must be
// replaced on disk by writing a new file and renaming it over the old one, never
// by truncating or rewriting them in place: a mapping of the old file stays valid
// for as long as a holder keeps it, while a mapped file that shrinks raises
// SIGBUS in whoever reads past its new end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace vantrel {

// Null from open() for a missing, empty or non-regular file (directory, FIFO,
// device, socket), or when the mapping fails; nothing is leaked on any path. The
// file is opened without blocking, so a FIFO at the path never stalls the caller.
class MappedFile {
 public:
  static std::shared_ptr<MappedFile> open(const std::string& path);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  MappedFile(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  const uint8_t* data_;
  size_t size_;
};

}  // namespace vantrel
