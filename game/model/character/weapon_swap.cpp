#include "game/model/character/weapon_swap.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "game/items/inventory_model.h"
#include "game/settings/settings.h"

namespace vantrel::game {

std::string weaponSwapNormalize(const std::string& text) {
  constexpr size_t kMaxKeyBytes = 64;
  constexpr size_t kMaxKeys = 32;
  std::vector<std::string_view> pieces;
  std::string_view rest(text);
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    const std::string_view piece = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    const size_t colon = piece.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon > kMaxKeyBytes) continue;
    const std::string_view key = piece.substr(0, colon);
    for (auto it = pieces.begin(); it != pieces.end(); ++it) {
      if (it->substr(0, it->find(':')) == key) {
        pieces.erase(it);
        break;
      }
    }
    pieces.push_back(piece);
  }
  const size_t first = pieces.size() > kMaxKeys ? pieces.size() - kMaxKeys : 0;
  std::string out;
  for (size_t i = first; i < pieces.size(); ++i) {
    if (i > first) out += ',';
    out += pieces[i];
  }
  return out;
}

namespace {

constexpr size_t kSwapRecordsKept = 32;
constexpr double kSwapMissingGrace = 1.5;

// The parts between separators, empty parts included.
std::vector<std::string_view> splitSwapText(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

bool inventoryHoldsAnything(const InventoryModel& inventory) {
  return !inventory.items.empty();
}

}  // namespace

bool isValidSwapKey(std::string_view key) {
  return !key.empty() && key.size() <= 64 && key.find(',') == std::string_view::npos &&
         key.find(':') == std::string_view::npos;
}

bool isValidSwapCode(std::string_view code) {
  if (code.empty() || code.size() > 96) return false;
  return std::all_of(code.begin(), code.end(),
                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; });
}

std::vector<WeaponSwapRecord> parseWeaponSwap(std::string_view text) {
  std::vector<WeaponSwapRecord> records;
  if (text.empty()) return records;
  for (std::string_view part : splitSwapText(text, ',')) {
    const size_t colon = part.find(':');
    if (part.empty() || colon == std::string_view::npos || colon == 0) continue;
    const std::string_view key = part.substr(0, colon);
    if (!isValidSwapKey(key)) continue;
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [&](const WeaponSwapRecord& r) { return r.key == key; }),
                  records.end());
    WeaponSwapRecord record;
    record.key = std::string(key);
    const std::vector<std::string_view> fields = splitSwapText(part.substr(colon + 1), '|');
    for (size_t i = 0; i < 4; ++i) {
      if (2 * i < fields.size() && isValidSwapCode(fields[2 * i])) record.sets[i].weapon = fields[2 * i];
      if (2 * i + 1 < fields.size() && isValidSwapCode(fields[2 * i + 1]))
        record.sets[i].shield = fields[2 * i + 1];
    }
    records.push_back(std::move(record));
  }
  if (records.size() > kSwapRecordsKept)
    records.erase(records.begin(), records.end() - static_cast<std::ptrdiff_t>(kSwapRecordsKept));
  return records;
}

std::string serializeWeaponSwap(const std::vector<WeaponSwapRecord>& records) {
  std::string out;
  for (size_t r = 0; r < records.size(); ++r) {
    if (r > 0) out += ',';
    out += records[r].key;
    out += ':';
    for (size_t i = 0; i < 4; ++i) {
      if (i > 0) out += '|';
      out += records[r].sets[i].weapon;
      out += '|';
      out += records[r].sets[i].shield;
    }
  }
  return out;
}

WeaponSwapSets weaponSwapLoad(const Settings& settings, std::string_view key) {
  if (key.empty()) return {};
  for (const WeaponSwapRecord& record : parseWeaponSwap(settings.weaponSwap))
    if (record.key == key) return record.sets;
  return {};
}

void weaponSwapSave(Settings& settings, std::string_view key, const WeaponSwapSets& sets) {
  if (!isValidSwapKey(key)) return;
  std::vector<WeaponSwapRecord> records = parseWeaponSwap(settings.weaponSwap);
  records.erase(
      std::remove_if(records.begin(), records.end(), [&](const WeaponSwapRecord& r) { return r.key == key; }),
      records.end());
  WeaponSwapRecord record{std::string(key), sets};
  for (WeaponSwapEntry& entry : record.sets) {
    if (!isValidSwapCode(entry.weapon)) entry.weapon.clear();
    if (!isValidSwapCode(entry.shield)) entry.shield.clear();
  }
  records.push_back(std::move(record));
  if (records.size() > kSwapRecordsKept)
    records.erase(records.begin(), records.end() - static_cast<std::ptrdiff_t>(kSwapRecordsKept));
  settings.weaponSwap = serializeWeaponSwap(records);
}

namespace {

std::optional<std::array<uint8_t, 4>> itemTypeIds(const InventoryModel& inventory, const ItemStack& item) {
  if (item.typeIds) return item.typeIds;
  if (std::optional<ItemInfo> info = itemInfoFor(inventory, item)) return info->typeIds;
  return std::nullopt;
}

}  // namespace

bool isWeaponItem(const InventoryModel& inventory, const ItemStack& item) {
  const auto t = itemTypeIds(inventory, item);
  return t && (*t)[0] == 3 && (*t)[1] == 1 && (*t)[2] == 6;
}

bool isShieldItem(const InventoryModel& inventory, const ItemStack& item) {
  const auto t = itemTypeIds(inventory, item);
  return t && (*t)[0] == 3 && (*t)[1] == 1 && (*t)[2] == 4 && ((*t)[3] == 1 || (*t)[3] == 2);
}

bool pruneMissingSwapItems(SwapItemTracker& tracker, const std::string& key, WeaponSwapSets& sets,
                           const InventoryModel& inventory, double now) {
  if (key != tracker.key) {
    tracker.key = key;
    tracker.seen.clear();
    tracker.pending.clear();
  }
  if (!inventoryHoldsAnything(inventory)) {
    tracker.pending.clear();
    return false;
  }
  std::vector<std::string> removed;
  const auto isRemoved = [&](const std::string& code) {
    return std::find(removed.begin(), removed.end(), code) != removed.end();
  };
  const auto pendingOf = [&](const std::string& code) {
    return std::find_if(tracker.pending.begin(), tracker.pending.end(),
                        [&](const auto& p) { return p.first == code; });
  };
  for (size_t n = 0; n < 8; ++n) {
    const std::string& code = n % 2 == 0 ? sets[n / 2].weapon : sets[n / 2].shield;
    if (code.empty() || isRemoved(code)) continue;
    const auto seenAt = std::find(tracker.seen.begin(), tracker.seen.end(), code);
    const auto pending = pendingOf(code);
    if (inventory.bestItemByCode(code) != nullptr) {
      if (seenAt == tracker.seen.end()) tracker.seen.push_back(code);
      if (pending != tracker.pending.end()) tracker.pending.erase(pending);
    } else if (seenAt == tracker.seen.end()) {
      // Never carried since the key was set: kept.
    } else if (pending == tracker.pending.end()) {
      tracker.pending.emplace_back(code, now);
    } else if (now - pending->second < kSwapMissingGrace) {
      // Missing for less than the grace: an item on its way between slots.
    } else {
      removed.push_back(code);
      tracker.pending.erase(pending);
      tracker.seen.erase(seenAt);
    }
  }
  if (removed.empty()) return false;
  for (WeaponSwapEntry& entry : sets) {
    if (isRemoved(entry.weapon)) entry.weapon.clear();
    if (isRemoved(entry.shield)) entry.shield.clear();
  }
  return true;
}

}  // namespace vantrel::game
