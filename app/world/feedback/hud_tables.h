// The HUD tables: display names, levels, a few numbers and type ids by
// reference id and code name, region names and the world's areas, read from
// the binary "VHD1" file of the game UI folder. Also the code-name helpers
// that decide which names may reach the UI.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vantrel_app {

struct HudRecord {
  std::string name;
  uint32_t level = 0;
  uint32_t attrA = 0;
  uint32_t attrB = 0;
  double attrC = 0;
  double attrD = 0;
  std::array<uint8_t, 4> typeIds{};
};

struct HudArea {
  std::string text1;
  std::string text2;
  std::string text3;
};

class HudTables {
 public:
  // Reads the whole file and takes it when it is sound; false (and the tables
  // keep what they held) when it cannot be read or its layout does not fit.
  bool parse(const std::string& path);
  // The same over bytes in memory.
  bool parseBytes(std::string_view bytes);

  const HudRecord* byRefId(uint32_t refId) const;
  const HudRecord* byCode(std::string_view code) const;
  int refIdByCode(std::string_view code) const;  // -1 when absent
  const std::string* regionName(uint32_t regionId) const;
  std::string areaKeyForRegion(uint16_t regionId) const;  // empty when absent
  const HudArea* area(std::string_view key) const;

  size_t recordCount() const { return byRefId_.size(); }
  size_t codeRecordCount() const { return byCode_.size(); }

  static uint64_t hashText(std::string_view text);
  static uint64_t hashId(uint32_t id);

 private:
  // The keys are hashes already.
  struct Identity {
    size_t operator()(uint64_t key) const noexcept { return static_cast<size_t>(key); }
  };
  template <class T>
  using Map = std::unordered_map<uint64_t, T, Identity>;

  Map<HudRecord> byRefId_;
  Map<HudRecord> byCode_;
  Map<uint32_t> refIdByCode_;
  Map<std::string> regionNames_;
  Map<std::string> areaKeyByRegion_;
  Map<HudArea> areas_;
};

// "COS_", "MOB_", "NPC_", "ITEM_" or "CHAR_" followed by at least one of
// A-Z, 0-9 and '_', and nothing else.
bool isRawCodeName(std::string_view text);
// Logs a raw code name the first time it is seen (process-wide, thread-safe).
// At most kRawCodeNamesKept texts are remembered; past that, one line says the
// log of raw code names is full and unseen texts are no longer logged.
void noteRawCodeName(const std::string& text);
inline constexpr size_t kRawCodeNamesKept = 4096;
// Forgets the texts seen so far (tests).
void resetRawCodeNamesForTesting();
bool isOpenMarketNpc(const std::string& code, int refId);

}  // namespace vantrel_app
