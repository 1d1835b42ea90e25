#include "game/data/packs.h"

#include <cstring>

#include "core/mapped_file.h"

namespace vantrel::game {

// ---- names ----

bool NameTable::take(std::shared_ptr<const void> owner, const uint8_t* data, size_t size) {
  if (size < 8 || std::memcmp(data, "VNM1", 4) != 0) return false;
  const uint32_t count = packU32(data + 4);
  if (uint64_t(count) * 4 + 12 > size) return false;  // header and count + 1 offsets
  owner_ = std::move(owner);
  data_ = data;
  size_ = size;
  count_ = count;
  return true;
}

bool NameTable::load(const std::string& path) {
  auto file = MappedFile::open(path);
  if (!file) return false;
  const uint8_t* data = file->data();
  const size_t size = file->size();
  return take(std::move(file), data, size);
}

std::string_view NameTable::text(uint32_t index) const {
  const bool own = data_ && index < count_;
  if (extension && index >= extensionBase && !own) return extension->text(index - extensionBase);
  if (own) {
    const uint64_t textsAt = 8 + (uint64_t(count_) + 1) * 4;
    const uint64_t start = textsAt + packU32(data_ + 8 + uint64_t(index) * 4);
    const uint64_t end = textsAt + packU32(data_ + 8 + (uint64_t(index) + 1) * 4);
    if (start < end && end <= size_) {
      return {reinterpret_cast<const char*>(data_ + start), size_t(end - start)};
    }
  }
  return fallback ? fallback->text(index) : std::string_view();
}

// ---- icons ----

namespace {

bool iconHeader(const uint8_t* data, size_t size, uint32_t& count, uint32_t& iconSize) {
  if (size < IconAtlas::kHeaderBytes || std::memcmp(data, "VIA1", 4) != 0) return false;
  count = packU32(data + 4);
  iconSize = packU32(data + 8);
  if (packU32(data + 12) != 1) return false;
  if (iconSize < 8 || iconSize > 260 || iconSize % 4 != 0) return false;
  const uint64_t perIcon = uint64_t(iconSize / 4) * (iconSize / 4) * 16;
  return uint64_t(count) * perIcon <= size - IconAtlas::kHeaderBytes;
}

}  // namespace

bool IconAtlas::validate(const void* data, size_t size) {
  uint32_t count = 0;
  uint32_t iconSize = 0;
  return data && iconHeader(static_cast<const uint8_t*>(data), size, count, iconSize);
}

bool IconAtlas::take(std::shared_ptr<const void> owner, const uint8_t* data, size_t size) {
  uint32_t count = 0;
  uint32_t iconSize = 0;
  if (!data || !iconHeader(data, size, count, iconSize)) return false;
  owner_ = std::move(owner);
  data_ = data;
  size_ = size;
  count_ = count;
  iconSize_ = iconSize;
  return true;
}

bool IconAtlas::load(const std::string& path) {
  auto file = MappedFile::open(path);
  if (!file) return false;
  const uint8_t* data = file->data();
  const size_t size = file->size();
  return take(std::move(file), data, size);
}

const uint8_t* IconAtlas::iconBlocks(int index) const {
  if (index < 0) return nullptr;
  const IconAtlas* atlas = this;
  uint64_t i = uint64_t(index);
  while (atlas->next) {
    if (i < atlas->nextBase || (atlas->data_ && i < atlas->count_)) break;
    i -= atlas->nextBase;
    atlas = atlas->next;
  }
  if (!atlas->data_ || i >= atlas->count_) return nullptr;
  const uint64_t perIcon = uint64_t(atlas->iconSize_ / 4) * (atlas->iconSize_ / 4) * 16;
  return atlas->data_ + kHeaderBytes + i * perIcon;
}

}  // namespace vantrel::game
