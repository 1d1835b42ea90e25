// The item tips pack ("/item_tips.vit", magic "VIT1"): one tip record per item
// id, read into memory whole and looked up without copying. Texts of a found
// record are views into the table's bytes; they stay valid until the table is
// loaded again or destroyed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::game {

struct ItemTipData {
  int32_t optionSlots = 0;  // magic options an avatar item accepts
  int32_t headerByte = 0;   // byte 255 gives -1
  int32_t reqLevel = 0;
  std::string_view name;
  std::string_view description;
  std::string_view dk;
  double p0 = -1.0;
  uint32_t cooldownGroup = 0;  // "ct" first number: four group bytes, lowest first
  uint32_t cooldownMs = 0;     // "ct" second number
  bool hasPrice = false;       // "cr" present
  bool brokenRepairable = false;  // "rv" present
  double price = 0;            // "cr"
  double brokenFee = 0;        // "cv"
  std::array<int32_t, 3> fp{-1, -1, 0};
};

class ItemTipTable {
 public:
  static constexpr size_t kHeaderBytes = 8;
  static constexpr size_t kIndexEntryBytes = 12;

  // Replaces the content with the file at `path`; true when it was a valid
  // pack. A missing, short or foreign file leaves the table empty.
  bool load(const std::string& path);
  // Takes the pack from memory (load's checks); used by load and the fuzzer.
  bool loadBytes(std::vector<uint8_t> bytes);
  std::optional<ItemTipData> find(uint32_t itemId) const;

  uint32_t count() const { return count_; }

 private:
  std::vector<uint8_t> bytes_;
  uint32_t count_ = 0;
  uint64_t dataOffset_ = 0;
};

}  // namespace vantrel::game
