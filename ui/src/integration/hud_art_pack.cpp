#include "ui/src/integration/hud_art_pack.h"

#include <cstring>

#include "game/data/packs.h"
#include "ui/src/integration/pack_file.h"

namespace vantrel::ui {

HudArtPack* currentHudArtPack = nullptr;

namespace {
constexpr size_t kHeaderBytes = 16;
constexpr uint64_t kEntryBytes = 68;
constexpr size_t kNameBytes = 40;
}  // namespace

HudArtPack::~HudArtPack() {
  if (currentHudArtPack == this) currentHudArtPack = nullptr;
}

void HudArtPack::clear() {
  bytes_.clear();
  entries_.clear();
}

bool HudArtPack::load(const std::string& path) {
  clear();
  std::vector<uint8_t> bytes;
  if (!readPackFile(path, bytes)) return false;
  return loadBytes(std::move(bytes));
}

bool HudArtPack::loadBytes(std::vector<uint8_t> bytes) {
  clear();
  bytes_ = std::move(bytes);
  const uint64_t fileSize = bytes_.size();
  const uint8_t* p = bytes_.data();
  // The sums are taken in 64 bits: none of them can wrap.
  const bool headerOk = fileSize >= kHeaderBytes && std::memcmp(p, "VHA1", 4) == 0 &&
                        uint64_t(game::packU32(p + 8)) == uint64_t(game::packU32(p + 4)) * kEntryBytes &&
                        uint64_t(game::packU32(p + 12)) == uint64_t(game::packU32(p + 8)) + kHeaderBytes &&
                        uint64_t(game::packU32(p + 12)) <= fileSize;
  if (!headerOk) {
    clear();
    return false;
  }
  const uint32_t count = game::packU32(p + 4);
  const uint64_t dataOffset = game::packU32(p + 12);
  // The data offset rule puts the whole table inside the file.
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* e = p + kHeaderBytes + kEntryBytes * i;
    HudArtEntry entry;
    entry.width = game::packU32(e + 40);
    entry.height = game::packU32(e + 44);
    entry.textureWidth = game::packU32(e + 48);
    entry.textureHeight = game::packU32(e + 52);
    const uint64_t offset = game::packU32(e + 56);
    entry.size = game::packU32(e + 60);
    if (dataOffset + offset + entry.size > fileSize) continue;
    entry.data = p + dataOffset + offset;
    const void* nul = std::memchr(e, 0, kNameBytes);
    const size_t nameLength = nul ? size_t(static_cast<const uint8_t*>(nul) - e) : kNameBytes;
    // A later entry of the same name replaces the earlier one.
    entries_.insert_or_assign(std::string(reinterpret_cast<const char*>(e), nameLength), entry);
  }
  if (entries_.empty()) clear();
  return !entries_.empty();
}

const HudArtEntry* HudArtPack::find(std::string_view name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : &it->second;
}

}  // namespace vantrel::ui
