// The world package container shared by the common world package
// ("common.vwpk"), the region packages ("r_%d_%d.vwpk"), the dungeon packages
// ("d_%d.vwpk") and the object packs: a 32-byte header ("VWPK", version 3, kind,
// section count, 16 reserved bytes) followed by a table of 16-byte section
// entries, each section a 16-byte-aligned slice of the file. The whole file is
// mapped read-only and sections are used in place; nothing is copied.
//
// Files are little-endian. Every writer of world files replaces a file by
// renaming a new one over it, never by truncating it: a mapped file that shrinks
// raises SIGBUS in the reader.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {
class MappedFile;
}

namespace vantrel::world {

static_assert(std::endian::native == std::endian::little, "world packages are read in place");

// Little-endian loads that copy bytes, for records at addresses of any alignment.
inline uint16_t loadU16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline uint32_t loadU32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline int32_t loadI32(const uint8_t* p) {
  return static_cast<int32_t>(loadU32(p));
}
inline float loadF32(const uint8_t* p) {
  return std::bit_cast<float>(loadU32(p));
}

// A section tag as stored: four ASCII letters in reading order, read as a
// little-endian uint32 ("STRS" is 0x53525453).
constexpr uint32_t packageTag(const char (&text)[5]) {
  return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16 |
         uint32_t(uint8_t(text[3])) << 24;
}

enum class PackageKind : uint32_t {
  Common = 1,      // "common.vwpk"
  Region = 2,      // "r_%d_%d.vwpk"
  ObjectPack = 3,  // one of the common package's object packs
  Dungeon = 4,     // "d_%d.vwpk"
};

// One entry of the section table, exactly as stored in the file.
struct PackageSection {
  uint32_t tag;
  uint32_t offset;  // from the start of the file, a multiple of 16
  uint32_t size;    // bytes
  uint32_t count;   // records (meaning per section; 0 for a plain byte blob)
};
static_assert(sizeof(PackageSection) == 16);

class MappedPackage {
 public:
  static constexpr uint64_t kHeaderBytes = 32;
  static constexpr uint32_t kVersion = 3;
  static constexpr uint32_t kMaxSections = 1024;

  MappedPackage();
  ~MappedPackage();
  MappedPackage(const MappedPackage&) = delete;
  MappedPackage& operator=(const MappedPackage&) = delete;

  // Closes what was open, maps the file read-only and validates the header and
  // the section table. On failure the package is closed, `error` (when given)
  // receives the message, ": " and the path exactly as passed, and false is
  // returned.
  bool open(const std::string& path, PackageKind kind, std::string* error);
  // The same validation over bytes held in memory instead of a mapping (tests,
  // fuzzing); `name` stands in for the path in the error text.
  bool openBytes(std::vector<uint8_t> bytes, const std::string& name, PackageKind kind, std::string* error);
  // Unmaps the file (or frees the bytes) and clears every field. Safe when closed.
  void close();

  // The first section with `tag` in table order: its first byte, with its count
  // and byte size written through the pointers that are given. Null and zeros
  // without such a section.
  const uint8_t* find(uint32_t tag, uint32_t* count = nullptr, uint32_t* size = nullptr) const;
  // The string at `offset` of the string table, cut at its NUL or at the end of
  // the table. Empty (never null) without a string table or for an offset at or
  // past its end.
  std::string_view string(uint32_t offset) const;
  // Reads one byte of every 4096 of each section, so that a loader thread takes
  // the page faults of a fresh mapping instead of the render thread.
  void touchPages() const;

  bool isOpen() const { return base_ != nullptr; }
  const uint8_t* base() const { return base_; }
  uint64_t size() const { return size_; }
  PackageKind kind() const { return kind_; }
  // The section table inside the mapping (16-byte aligned), null when closed.
  const PackageSection* sections() const { return sections_; }
  uint32_t sectionCount() const { return sectionCount_; }
  const char* strings() const { return strings_; }
  uint32_t stringsSize() const { return stringsSize_; }

 private:
  // What keeps the bytes alive: a file mapping, or bytes held in memory.
  struct Mapping {
    std::shared_ptr<const MappedFile> file;
    std::vector<uint8_t> bytes;
  };

  bool validate(const std::string& path, PackageKind kind, std::string* error);
  bool fail(const char* message, const std::string& path, std::string* error);

  Mapping mapping_;
  const uint8_t* base_ = nullptr;
  uint64_t size_ = 0;
  PackageKind kind_ = PackageKind{0};
  const PackageSection* sections_ = nullptr;
  uint32_t sectionCount_ = 0;
  const char* strings_ = nullptr;
  uint32_t stringsSize_ = 0;
};

// Writes "<message>: <path>" into `error` when it is given; never throws.
void reportPackageError(const char* message, const std::string& path, std::string* error);

}  // namespace vantrel::world
