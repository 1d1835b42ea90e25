// Fuzz target: the HUD tables file reader. A failed read keeps the tables a
// good file filled; every lookup stays inside what was read.
// fuzz-links: vantrel_app
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/world/feedback/hud_tables.h"

namespace {

// A small sound file: one record (ref id 7, "A", code "MOB_A"), version 5.
const std::string& soundHudTables() {
  static const std::string bytes = [] {
    std::string b = "VHD1";
    auto u32 = [&](uint32_t v) {
      for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>(v >> (8 * i)));
    };
    u32(5);
    u32(1);
    u32(0);
    u32(0);
    u32(9);  // pool: "\0A\0MOB_A\0"
    u32(7);  // ref id
    u32(1);  // name
    u32(0);  // level and the unread half
    u32(3);  // code
    u32(0), u32(0), u32(0);
    b += std::string("\0A\0MOB_A\0", 9);
    u32(0);          // type ids
    u32(0), u32(0);  // no areas
    return b;
  }();
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  vantrel_app::HudTables tables;
  if (!tables.parseBytes(soundHudTables())) std::abort();
  const bool ok = tables.parseBytes(bytes);
  if (!ok && (tables.byRefId(7) == nullptr || tables.byRefId(7)->name != "A")) std::abort();
  if (ok && tables.recordCount() > size) std::abort();
  for (uint32_t id = 0; id < 4; ++id) {
    if (const vantrel_app::HudRecord* r = tables.byRefId(id))
      if (r->name.size() > size) std::abort();
    (void)tables.regionName(id);
    (void)tables.areaKeyForRegion(static_cast<uint16_t>(id));
  }
  (void)tables.byCode(bytes.substr(0, 16));
  (void)tables.area(bytes.substr(0, 16));
  (void)vantrel_app::isRawCodeName(bytes);
  return 0;
}
