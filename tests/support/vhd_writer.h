// Writes HUD tables files ("VHD1", versions 0 to 5) for tests and fuzz seeds,
// with raw mutations for the broken cases.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vantrel::test {

struct VhdRecord {
  uint32_t refId = 0;
  std::string name;
  uint16_t level = 0;
  std::string code;               // version 2 and up
  uint16_t attrA = 0, attrB = 0;  // version 3 and up
  uint32_t attrC = 0, attrD = 0;
  std::array<uint8_t, 4> typeIds{};  // version 4 and up
  // The name's pool offset: kAutoOffset places the text in the pool;
  // kPoolEndOffset writes an offset equal to the pool size; else as given.
  int64_t nameOffset = -1;
};

inline constexpr int64_t kAutoOffset = -1;
inline constexpr int64_t kPoolEndOffset = -2;

struct VhdArea {
  std::string key, text1, text2, text3;
};

struct VhdFile {
  uint32_t version = 5;
  std::vector<VhdRecord> records;
  std::vector<std::pair<std::string, uint32_t>> codes;    // code name, reference id
  std::vector<std::pair<uint32_t, std::string>> regions;  // region id, name
  std::vector<std::pair<uint32_t, uint32_t>> areaPairs;   // region id, area index
  std::vector<VhdArea> areas;
  bool unterminatedLastString = false;  // the pool's last string loses its NUL
  std::string trailing;                 // raw bytes after everything

  std::string bytes() const;
};

// Byte offsets of the header fields.
inline constexpr size_t kVhdVersionAt = 4;
inline constexpr size_t kVhdRecordCountAt = 8;
inline constexpr size_t kVhdPoolSizeAt = 20;

std::string vhdCutAt(std::string bytes, size_t n);
void vhdSetU32(std::string& bytes, size_t offset, uint32_t value);

// A small set of named files for the fuzz corpus and the table tests.
std::vector<std::pair<std::string, std::string>> vhdSeedFiles();

}  // namespace vantrel::test
