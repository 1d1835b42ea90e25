#include "app/world/feedback/hud_tables.h"

#include <cstring>
#include <mutex>
#include <unordered_set>

#include "core/log.h"
#include "game/data/text_files.h"

namespace vantrel_app {

namespace {

constexpr size_t kHeaderBytes = 24;

uint32_t readU32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint32_t readU16(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

// A NUL-terminated string of the pool; empty at or past the pool's end, cut at
// the pool's end when unterminated.
std::string poolString(const unsigned char* pool, uint64_t poolSize, uint32_t offset) {
  if (offset >= poolSize) return {};
  const char* start = reinterpret_cast<const char*>(pool) + offset;
  return std::string(start, strnlen(start, static_cast<size_t>(poolSize - offset)));
}

}  // namespace

uint64_t HudTables::hashText(std::string_view text) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

uint64_t HudTables::hashId(uint32_t id) {
  const unsigned char bytes[4] = {static_cast<unsigned char>(id), static_cast<unsigned char>(id >> 8),
                                  static_cast<unsigned char>(id >> 16), static_cast<unsigned char>(id >> 24)};
  return hashText(std::string_view(reinterpret_cast<const char*>(bytes), 4));
}

bool HudTables::parse(const std::string& path) {
  std::string bytes;
  if (!vantrel::game::readWholeFile(path, bytes)) return false;
  return parseBytes(bytes);
}

bool HudTables::parseBytes(std::string_view bytes) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const uint64_t size = bytes.size();
  if (size < kHeaderBytes || std::memcmp(data, "VHD1", 4) != 0) return false;
  const uint32_t version = readU32(data + 4);
  const uint64_t recordCount = readU32(data + 8);
  const uint64_t codeCount = readU32(data + 12);
  const uint64_t regionCount = readU32(data + 16);
  const uint64_t poolSize = readU32(data + 20);
  const uint64_t recordSize = version >= 3 ? 28 : version == 2 ? 16 : 12;
  // Every term below is at most 2^32 * 28, so the sum cannot wrap in 64 bits.
  const uint64_t recordsAt = kHeaderBytes;
  const uint64_t codesAt = recordsAt + recordCount * recordSize;
  const uint64_t regionsAt = codesAt + codeCount * 8;
  const uint64_t poolAt = regionsAt + regionCount * 8;
  const uint64_t poolEnd = poolAt + poolSize;
  if (poolEnd > size) return false;

  byRefId_.clear();
  byCode_.clear();
  refIdByCode_.clear();
  regionNames_.clear();
  areaKeyByRegion_.clear();
  areas_.clear();

  const unsigned char* pool = data + poolAt;
  const bool typeIds = version >= 4 && recordCount * 4 <= size - poolEnd;
  const unsigned char* typeIdsAt = data + poolEnd;

  for (uint64_t i = 0; i < recordCount; ++i) {
    const unsigned char* r = data + recordsAt + i * recordSize;
    HudRecord record;
    const uint32_t refId = readU32(r);
    record.name = poolString(pool, poolSize, readU32(r + 4));
    record.level = readU16(r + 8);
    std::string code;
    if (version >= 2) code = poolString(pool, poolSize, readU32(r + 12));
    if (version >= 3) {
      record.attrA = readU16(r + 16);
      record.attrB = readU16(r + 18);
      record.attrC = static_cast<double>(readU32(r + 20));
      record.attrD = static_cast<double>(readU32(r + 24));
    }
    if (typeIds) std::memcpy(record.typeIds.data(), typeIdsAt + i * 4, 4);
    if (!code.empty()) byCode_[hashText(code)] = record;
    byRefId_[hashId(refId)] = std::move(record);
  }
  for (uint64_t i = 0; i < codeCount; ++i) {
    const unsigned char* e = data + codesAt + i * 8;
    refIdByCode_[hashText(poolString(pool, poolSize, readU32(e)))] = readU32(e + 4);
  }
  for (uint64_t i = 0; i < regionCount; ++i) {
    const unsigned char* e = data + regionsAt + i * 8;
    regionNames_[hashId(readU32(e))] = poolString(pool, poolSize, readU32(e + 4));
  }

  if (version >= 5 && typeIds) {
    const uint64_t headAt = poolEnd + recordCount * 4;
    if (headAt + 8 <= size) {
      const uint64_t pairCount = readU32(data + headAt);
      const uint64_t areaCount = readU32(data + headAt + 4);
      const uint64_t pairsAt = headAt + 8;
      const uint64_t areasAt = pairsAt + pairCount * 8;
      if (areasAt + areaCount * 16 <= size) {
        std::vector<std::string> keys;
        keys.reserve(static_cast<size_t>(areaCount));
        for (uint64_t i = 0; i < areaCount; ++i) {
          const unsigned char* a = data + areasAt + i * 16;
          keys.push_back(poolString(pool, poolSize, readU32(a)));
          areas_[hashText(keys.back())] =
              HudArea{poolString(pool, poolSize, readU32(a + 4)), poolString(pool, poolSize, readU32(a + 8)),
                      poolString(pool, poolSize, readU32(a + 12))};
        }
        for (uint64_t i = 0; i < pairCount; ++i) {
          const unsigned char* p = data + pairsAt + i * 8;
          const uint32_t index = readU32(p + 4);
          if (index >= areaCount) continue;
          areaKeyByRegion_.try_emplace(hashId(readU32(p)), keys[index]);
        }
      }
    }
  }
  return true;
}

const HudRecord* HudTables::byRefId(uint32_t refId) const {
  auto it = byRefId_.find(hashId(refId));
  return it == byRefId_.end() ? nullptr : &it->second;
}

const HudRecord* HudTables::byCode(std::string_view code) const {
  auto it = byCode_.find(hashText(code));
  return it == byCode_.end() ? nullptr : &it->second;
}

int HudTables::refIdByCode(std::string_view code) const {
  auto it = refIdByCode_.find(hashText(code));
  return it == refIdByCode_.end() ? -1 : static_cast<int>(it->second);
}

const std::string* HudTables::regionName(uint32_t regionId) const {
  auto it = regionNames_.find(hashId(regionId));
  return it == regionNames_.end() ? nullptr : &it->second;
}

std::string HudTables::areaKeyForRegion(uint16_t regionId) const {
  auto it = areaKeyByRegion_.find(hashId(regionId));
  return it == areaKeyByRegion_.end() ? std::string() : it->second;
}

const HudArea* HudTables::area(std::string_view key) const {
  auto it = areas_.find(hashText(key));
  return it == areas_.end() ? nullptr : &it->second;
}

bool isRawCodeName(std::string_view text) {
  static constexpr std::string_view kPrefixes[] = {"COS_", "MOB_", "NPC_", "ITEM_", "CHAR_"};
  for (std::string_view prefix : kPrefixes) {
    if (text.size() <= prefix.size() || text.substr(0, prefix.size()) != prefix) continue;
    for (char c : text.substr(prefix.size()))
      if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
  }
  return false;
}

namespace {

struct RawCodeNames {
  std::mutex mutex;
  std::unordered_set<std::string> seen;
  bool fullNoted = false;
};

RawCodeNames& rawCodeNames() {
  static RawCodeNames names;
  return names;
}

}  // namespace

void noteRawCodeName(const std::string& text) {
  RawCodeNames& names = rawCodeNames();
  std::lock_guard<std::mutex> lock(names.mutex);
  if (names.seen.count(text)) return;
  if (names.seen.size() >= kRawCodeNamesKept) {
    if (!names.fullNoted) {
      names.fullNoted = true;
      logPrint(5, "VantrelHud", "raw code names: log full after %zu texts, further ones not logged",
               kRawCodeNamesKept);
    }
    return;
  }
  names.seen.insert(text);
  logPrint(5, "VantrelHud", "raw code name kept out of the UI: %s", text.c_str());
}

void resetRawCodeNamesForTesting() {
  RawCodeNames& names = rawCodeNames();
  std::lock_guard<std::mutex> lock(names.mutex);
  names.seen.clear();
  names.fullNoted = false;
}

bool isOpenMarketNpc(const std::string& code, int refId) {
  return code == "NPC_OPEN_MARKET_JUEL" || refId == 36030;
}

}  // namespace vantrel_app
