#include "tests/support/vhd_writer.h"

#include <map>

namespace vantrel::test {

namespace {

void putU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void putU16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

struct Pool {
  std::string bytes;
  std::map<std::string, uint32_t> placed;
  uint32_t add(const std::string& text) {
    auto it = placed.find(text);
    if (it != placed.end()) return it->second;
    const uint32_t at = static_cast<uint32_t>(bytes.size());
    bytes += text;
    bytes.push_back('\0');
    placed.emplace(text, at);
    return at;
  }
};

}  // namespace

std::string VhdFile::bytes() const {
  Pool pool;
  pool.add("");
  std::vector<uint32_t> nameAt, codeAt;
  for (const VhdRecord& r : records) {
    nameAt.push_back(r.nameOffset == kAutoOffset ? pool.add(r.name) : 0);
    codeAt.push_back(pool.add(r.code));
  }
  std::vector<uint32_t> codeEntryAt, regionAt;
  for (const auto& c : codes) codeEntryAt.push_back(pool.add(c.first));
  for (const auto& r : regions) regionAt.push_back(pool.add(r.second));
  std::vector<std::array<uint32_t, 4>> areaAt;
  for (const VhdArea& a : areas)
    areaAt.push_back({pool.add(a.key), pool.add(a.text1), pool.add(a.text2), pool.add(a.text3)});
  if (unterminatedLastString && !pool.bytes.empty()) pool.bytes.pop_back();
  const uint32_t poolSize = static_cast<uint32_t>(pool.bytes.size());

  std::string out = "VHD1";
  putU32(out, version);
  putU32(out, static_cast<uint32_t>(records.size()));
  putU32(out, static_cast<uint32_t>(codes.size()));
  putU32(out, static_cast<uint32_t>(regions.size()));
  putU32(out, poolSize);
  for (size_t i = 0; i < records.size(); ++i) {
    const VhdRecord& r = records[i];
    putU32(out, r.refId);
    putU32(out, r.nameOffset == kAutoOffset      ? nameAt[i]
                : r.nameOffset == kPoolEndOffset ? poolSize
                                                 : static_cast<uint32_t>(r.nameOffset));
    putU16(out, r.level);
    putU16(out, 0);
    if (version >= 2) putU32(out, codeAt[i]);
    if (version >= 3) {
      putU16(out, r.attrA);
      putU16(out, r.attrB);
      putU32(out, r.attrC);
      putU32(out, r.attrD);
    }
  }
  for (size_t i = 0; i < codes.size(); ++i) {
    putU32(out, codeEntryAt[i]);
    putU32(out, codes[i].second);
  }
  for (size_t i = 0; i < regions.size(); ++i) {
    putU32(out, regions[i].first);
    putU32(out, regionAt[i]);
  }
  out += pool.bytes;
  if (version >= 4) {
    for (const VhdRecord& r : records)
      for (uint8_t t : r.typeIds) out.push_back(static_cast<char>(t));
  }
  if (version >= 5) {
    putU32(out, static_cast<uint32_t>(areaPairs.size()));
    putU32(out, static_cast<uint32_t>(areas.size()));
    for (const auto& p : areaPairs) {
      putU32(out, p.first);
      putU32(out, p.second);
    }
    for (const auto& a : areaAt)
      for (uint32_t v : a) putU32(out, v);
  }
  out += trailing;
  return out;
}

std::string vhdCutAt(std::string bytes, size_t n) {
  if (n < bytes.size()) bytes.resize(n);
  return bytes;
}

void vhdSetU32(std::string& bytes, size_t offset, uint32_t value) {
  for (int i = 0; i < 4 && offset + i < bytes.size(); ++i)
    bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::vector<std::pair<std::string, std::string>> vhdSeedFiles() {
  std::vector<std::pair<std::string, std::string>> out;
  for (uint32_t version = 1; version <= 5; ++version) {
    VhdFile f;
    f.version = version;
    f.records = {{7, "Wolf", 12, "MOB_WOLF", 100, 2500, 40, 9, {1, 2, 1, 1}},
                 {36030, "Market", 1, "NPC_OPEN_MARKET_JUEL", 0, 0, 0, 0, {1, 2, 2, 0}}};
    f.codes = {{"MOB_WOLF", 7}};
    f.regions = {{0x6A5C, "Jangan"}};
    f.areas = {{"AREA_JANGAN", "Jangan", "Castle town", ""}};
    f.areaPairs = {{0x6A5C, 0}};
    out.push_back({"version" + std::to_string(version), f.bytes()});
  }
  VhdFile cut;
  cut.records = {{1, "A", 1, "MOB_A", 0, 0, 0, 0, {}}};
  cut.areas = {{"K", "one", "two", "three"}};
  cut.areaPairs = {{1, 0}};
  const std::string whole = cut.bytes();
  out.push_back({"truncated_areas", vhdCutAt(whole, whole.size() - 5)});
  return out;
}

}  // namespace vantrel::test
