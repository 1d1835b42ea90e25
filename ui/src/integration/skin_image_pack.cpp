#include "ui/src/integration/skin_image_pack.h"

#include <cstring>

#include "game/data/packs.h"
#include "ui/src/integration/classic_texture_pack.h"
#include "ui/src/integration/pack_file.h"

namespace vantrel::ui {

SkinImagePack* currentSkinPack = nullptr;
uint32_t skinGeneration = 0;

namespace {

// Sizes decided by the classic pack, kept for the whole run so the entries
// handed out stay valid.
std::unordered_map<std::string, SkinImage, game::Fnv1a64, std::equal_to<>>& classicSizes() {
  static std::unordered_map<std::string, SkinImage, game::Fnv1a64, std::equal_to<>> sizes;
  return sizes;
}

}  // namespace

SkinImagePack::~SkinImagePack() {
  if (currentSkinPack == this) currentSkinPack = nullptr;
}

void SkinImagePack::clear() {
  bytes_.clear();
  bytes_.shrink_to_fit();
  images_.clear();
}

bool SkinImagePack::load(const std::string& path) {
  clear();
  std::vector<uint8_t> bytes;
  if (!readPackFile(path, bytes)) return false;
  return loadBytes(std::move(bytes));
}

bool SkinImagePack::loadBytes(std::vector<uint8_t> bytes) {
  clear();
  bytes_ = std::move(bytes);
  const size_t size = bytes_.size();
  const uint8_t* p = bytes_.data();
  if (size < 8 || std::memcmp(p, "VSK1", 4) != 0) {
    clear();
    return false;
  }
  const uint32_t count = game::packU32(p + 4);
  size_t at = 8;
  for (uint32_t i = 0; i < count; ++i) {
    if (size - at < 2) break;
    const size_t nameLength = game::packU16(p + at);
    if (size - at < 14 + nameLength) break;
    const uint8_t* fields = p + at + 2 + nameLength;
    SkinImage image;
    image.width = game::packU32(fields);
    image.height = game::packU32(fields + 4);
    const uint64_t offset = game::packU32(fields + 8);
    std::string name(reinterpret_cast<const char*>(p + at + 2), nameLength);
    at += 14 + nameLength;
    // Width x height x 4 can pass 64 bits; compare in 128.
    const unsigned __int128 end = offset + (unsigned __int128)image.width * image.height * 4;
    if (end > size) continue;
    image.pixels = p + offset;
    // A repeated name keeps its key and takes the later entry's size and pixels.
    images_.insert_or_assign(std::move(name), image);
  }
  if (images_.empty()) return false;  // the bytes stay until the next load or clear
  ++skinGeneration;
  return true;
}

const SkinImage* SkinImagePack::find(std::string_view name) const {
  auto it = images_.find(name);
  return it == images_.end() ? nullptr : &it->second;
}

const SkinImage* skinImageLookup(const SkinImagePack* pack, std::string_view name) {
  if (ClassicTexturePack* classic = ClassicTexturePack::current) {
    if (const ClassicTextureEntry* entry = classic->find(name)) {
      const SkinImage* own = pack ? pack->find(name) : nullptr;
      if (own && own->width == entry->width && own->height == entry->height) return own;
      auto& sizes = classicSizes();
      auto it = sizes.find(name);
      if (it == sizes.end()) it = sizes.emplace(std::string(name), SkinImage{}).first;
      it->second = SkinImage{entry->width, entry->height, nullptr};
      return &it->second;
    }
  }
  return pack ? pack->find(name) : nullptr;
}

}  // namespace vantrel::ui
