#include "tests/support/world_package_builder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace vantrel::test {

RecordWriter& RecordWriter::u8(uint8_t v) {
  bytes_.push_back(v);
  return *this;
}

RecordWriter& RecordWriter::u16(uint16_t v) {
  bytes_.push_back(uint8_t(v));
  bytes_.push_back(uint8_t(v >> 8));
  return *this;
}

RecordWriter& RecordWriter::u32(uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(uint8_t(v >> shift));
  return *this;
}

RecordWriter& RecordWriter::f32(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  return u32(bits);
}

RecordWriter& RecordWriter::raw(const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  bytes_.insert(bytes_.end(), p, p + size);
  return *this;
}

RecordWriter& RecordWriter::zeros(size_t n) {
  bytes_.insert(bytes_.end(), n, 0);
  return *this;
}

size_t BuiltPackage::tableIndex(std::string_view tag, size_t nth) const {
  for (size_t i = 0; i < sections.size(); ++i) {
    if (sections[i].tag == tag && nth-- == 0) return i;
  }
  std::fprintf(stderr, "test package has no section %.*s\n", int(tag.size()), tag.data());
  std::abort();
}

size_t BuiltPackage::sectionOffset(std::string_view tag, size_t nth) const {
  return sections[tableIndex(tag, nth)].offset;
}

size_t BuiltPackage::tableFieldOffset(size_t tableIndex, TableField field) {
  return 32 + 16 * tableIndex + static_cast<size_t>(field);
}

void BuiltPackage::setU8(size_t at, uint8_t v) {
  bytes.at(at) = v;
}

void BuiltPackage::setU16(size_t at, uint16_t v) {
  setU8(at, uint8_t(v));
  setU8(at + 1, uint8_t(v >> 8));
}

void BuiltPackage::setU32(size_t at, uint32_t v) {
  for (size_t i = 0; i < 4; ++i) setU8(at + i, uint8_t(v >> (8 * i)));
}

void BuiltPackage::setF32(size_t at, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  setU32(at, bits);
}

void BuiltPackage::setTableField(std::string_view tag, TableField field, uint32_t value) {
  setU32(tableFieldOffset(tableIndex(tag), field), value);
}

void BuiltPackage::cutAt(size_t n) {
  if (n < bytes.size()) bytes.resize(n);
}

bool BuiltPackage::writeTo(const std::string& path) const {
  const std::string temp = path + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out.flush()) return false;
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  return !ec;
}

WorldPackageBuilder& WorldPackageBuilder::addSection(std::string_view tag, std::vector<uint8_t> bytes,
                                                     uint32_t count) {
  sections_.push_back({std::string(tag), std::move(bytes), count});
  return *this;
}

uint32_t WorldPackageBuilder::addString(std::string_view text) {
  const auto offset = static_cast<uint32_t>(strings_.size());
  strings_.insert(strings_.end(), text.begin(), text.end());
  strings_.push_back(0);
  return offset;
}

BuiltPackage WorldPackageBuilder::build() const {
  std::vector<Section> all = sections_;
  if (!strings_.empty()) all.push_back({"STRS", strings_, 0});
  BuiltPackage out;
  RecordWriter head;
  head.raw(magic.data(), 4).u32(version).u32(kind).u32(static_cast<uint32_t>(all.size()));
  head.raw(reserved.data(), reserved.size());
  uint64_t at = 32 + 16 * uint64_t(all.size());
  for (const Section& s : all) {
    at = (at + 15) / 16 * 16;
    BuiltPackage::Placed placed{s.tag, uint32_t(at), uint32_t(s.bytes.size()), s.count};
    char tag[4] = {};
    std::memcpy(tag, s.tag.data(), std::min<size_t>(4, s.tag.size()));
    head.raw(tag, 4).u32(placed.offset).u32(placed.size).u32(placed.count);
    out.sections.push_back(placed);
    at += s.bytes.size();
  }
  out.bytes = head.take();
  for (size_t i = 0; i < all.size(); ++i) {
    out.bytes.resize(out.sections[i].offset, 0);
    out.bytes.insert(out.bytes.end(), all[i].bytes.begin(), all[i].bytes.end());
  }
  return out;
}

}  // namespace vantrel::test
