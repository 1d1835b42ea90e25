// Read-only data packs mapped whole into memory (core/mapped_file.h): the
// display names pack ("VNM1") and the icon atlas pack ("VIA1"). Packs are
// replaced on disk by writing a new file and renaming it over the old one,
// never rewritten in place: a mapping of the old file stays valid for as long
// as a holder keeps it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vantrel::game {

// Little-endian reads from pack bytes.
inline uint32_t packU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint16_t packU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Display names by index.
class NameTable {
 public:
  const NameTable* fallback = nullptr;   // asked with the same index when this has no text
  const NameTable* extension = nullptr;  // holds the indices from extensionBase up
  uint32_t extensionBase = 0;

  // Maps the file; false (and the old data kept) unless it is a valid pack.
  bool load(const std::string& path);
  // Takes bytes held by `owner` (load's checks); the fuzzer and tools use it.
  bool take(std::shared_ptr<const void> owner, const uint8_t* data, size_t size);
  std::string_view text(uint32_t index) const;
  uint32_t count() const { return count_; }

 private:
  std::shared_ptr<const void> owner_;
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  uint32_t count_ = 0;
};

// Icon pixel blocks by index: per icon (size / 4)^2 blocks of 4 x 4 pixels,
// 16 bytes each, row by row, after a 16-byte header.
class IconAtlas {
 public:
  static constexpr size_t kHeaderBytes = 16;
  const IconAtlas* next = nullptr;  // holds the indices from nextBase up
  uint32_t nextBase = 0;

  static bool validate(const void* data, size_t size);
  bool load(const std::string& path);
  bool take(std::shared_ptr<const void> owner, const uint8_t* data, size_t size);
  const uint8_t* iconBlocks(int index) const;
  uint32_t count() const { return count_; }
  uint32_t iconSize() const { return iconSize_; }

 private:
  std::shared_ptr<const void> owner_;
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  uint32_t count_ = 0;
  uint32_t iconSize_ = 0;
};

}  // namespace vantrel::game
