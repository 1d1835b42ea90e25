// Test writers of world packages ("VWPK" version 3): the header, a section table
// with 16-byte-aligned sections, any tags, and a string pool. The built bytes
// remember where each section lies, so that a test can change exactly one field
// or cut the file at any byte.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::test {

// Appends little-endian values.
class RecordWriter {
 public:
  RecordWriter& u8(uint8_t v);
  RecordWriter& u16(uint16_t v);
  RecordWriter& u32(uint32_t v);
  RecordWriter& i32(int32_t v) { return u32(static_cast<uint32_t>(v)); }
  RecordWriter& f32(float v);
  RecordWriter& raw(const void* data, size_t size);
  RecordWriter& text(std::string_view s) { return raw(s.data(), s.size()); }
  RecordWriter& zeros(size_t n);
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::vector<uint8_t> take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

// The fields of one section table entry, as byte offsets within the entry.
enum class TableField : size_t { Tag = 0, Offset = 4, Size = 8, Count = 12 };

struct BuiltPackage {
  struct Placed {
    std::string tag;
    uint32_t offset = 0;
    uint32_t size = 0;
    uint32_t count = 0;
  };
  std::vector<uint8_t> bytes;
  std::vector<Placed> sections;  // in table order

  // Index in the table of the nth section tagged `tag`; aborts the test
  // program when there is none (a fixture error, not a case under test).
  size_t tableIndex(std::string_view tag, size_t nth = 0) const;
  // Byte offset in the file of the section's first byte, or of a table field.
  size_t sectionOffset(std::string_view tag, size_t nth = 0) const;
  static size_t tableFieldOffset(size_t tableIndex, TableField field);

  void setU8(size_t at, uint8_t v);
  void setU16(size_t at, uint16_t v);
  void setU32(size_t at, uint32_t v);
  void setI32(size_t at, int32_t v) { setU32(at, static_cast<uint32_t>(v)); }
  void setF32(size_t at, float v);
  // Changes one field of the first table entry tagged `tag`.
  void setTableField(std::string_view tag, TableField field, uint32_t value);
  // Keeps the first n bytes.
  void cutAt(size_t n);
  // Writes the file through a temporary file renamed over `path`, as every
  // writer of world files must: a mapped file is never truncated in place.
  bool writeTo(const std::string& path) const;
};

class WorldPackageBuilder {
 public:
  // Package kinds: 1 common, 2 region, 3 object pack, 4 dungeon.
  explicit WorldPackageBuilder(uint32_t kind) : kind(kind) {}

  std::array<char, 4> magic{'V', 'W', 'P', 'K'};
  uint32_t version = 3;
  uint32_t kind;
  std::array<uint8_t, 16> reserved{};  // header bytes 16 to 31, ignored by the reader

  // Adds a section; sections are written in the order added, each at the next
  // multiple of 16, the table in the same order.
  WorldPackageBuilder& addSection(std::string_view tag, std::vector<uint8_t> bytes, uint32_t count = 0);
  // Adds a NUL-terminated string to the pool and returns its offset. The pool
  // is written as a "STRS" section after the other sections when it holds any.
  uint32_t addString(std::string_view text);

  BuiltPackage build() const;

 private:
  struct Section {
    std::string tag;
    std::vector<uint8_t> bytes;
    uint32_t count;
  };
  std::vector<Section> sections_;
  std::vector<uint8_t> strings_;
};

}  // namespace vantrel::test
