// One held item as the server describes it (bag, equipment, storage, buyback,
// chat link, trade slot). The reader from JSON comes with the inventory model.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::game {

struct MagicOption {
  int32_t id = 0;
  std::string name;
  std::string opcode;
  int32_t level = 0;
  double value = 0;
};

struct GachaAward {
  std::string itemCode;
  int32_t quantity = 1;
  bool win = false;
  int32_t optLevel = 0;
  std::vector<MagicOption> magicOptions;
};

struct ItemStack {
  int32_t slot = -1;
  std::string itemId;
  uint32_t refItemId = 0;
  std::string codeName;
  std::optional<std::array<uint8_t, 4>> typeIds;
  int32_t quantity = 1;
  int32_t optLevel = 0;
  int32_t tempOptLevel = 0;
  double tempOptEndsAt = 0;
  int32_t maxStack = 1;
  std::optional<double> data;
  std::optional<double> durabilityMax;
  std::optional<std::string> variance;
  std::vector<MagicOption> magicOptions;
  std::string awakenedAt;
  std::string rentEndsAt;
  std::string tradeBuyerAlias;
  double rentExtensionSeconds = 0;
  bool bound = false;
  double useDurationSeconds = 0;
  std::optional<GachaAward> gachaAward;
};

}  // namespace vantrel::game
