// One held item as the server describes it (bag, equipment, avatar, storage,
// buyback, chat link, companion and trade slots), read from its JSON object.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json.h"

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
  int32_t optLevel = 0;  // includes a running temporary bonus, folded in when read
  int32_t tempOptLevel = 0;
  double tempOptEndsAt = 0;  // epoch ms; 0 when none was sent, -1 when unreadable
  int32_t maxStack = 1;
  std::optional<double> data;  // durability for equipment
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

// Reads one item object. With requireSlot, an object without a numeric "slot"
// gives the default record (slot -1), which callers drop.
ItemStack readItemStack(const net::Json& object, bool requireSlot);
// Appends the options of a "magicOptions" array.
void readMagicOptions(const net::Json* array, std::vector<MagicOption>& out);
// The twelve 5-bit values packed in the variance text; zeros unless the whole
// text is a decimal number that fits 64 bits.
std::array<uint32_t, 12> varianceValues(const std::string& text);

// A running temporary enhancement: `level` while it is above 0 and its end time
// is finite, not negative and after `nowMs`; else 0.
int tempOptBonus(int level, double endsAtMs, double nowMs);
// The merge key of a stack: empty for a stack that never merges (no code name,
// stack size below 2, magic options, a gacha award, a data value that is not a
// whole number), else the code name with the data value.
std::string itemStackKey(const ItemStack& stack);
// Whether `quantity` of `from` fits onto the different record `onto` of the same
// non-empty key: onto's room is maxStack - quantity, 0 when full or maxStack < 1.
bool canStackInto(const ItemStack& from, const ItemStack& onto, unsigned quantity);

// An item's degree from its four type ids and level: 0 for a level of 0 or
// less, (level - 1) / 3 + 1 for equipment (type ids beginning 3, 1), else the
// level itself.
int itemDegree(const uint8_t* typeIds, int level);

}  // namespace vantrel::game
