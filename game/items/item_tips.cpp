#include "game/items/item_tips.h"

#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>

namespace vantrel::game {
namespace {

uint32_t readU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Like the C library's atof: leading white space, then the longest number
// prefix, 0 when there is none; always with a '.' decimal point.
double toDouble(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i < text.size() && text[i] == '+') ++i;
  double value = 0;
  std::from_chars(text.data() + i, text.data() + text.size(), value);
  return value;
}

// Like atoi: leading white space, an optional sign, digits; 0 without digits.
// Out-of-range values saturate.
int32_t toInt(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i < text.size() && text[i] == '+') ++i;
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), value);
  if (ec == std::errc::result_out_of_range) return text.substr(i).starts_with("-") ? INT32_MIN : INT32_MAX;
  (void)end;
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return int32_t(value);
}

// A base-10 unsigned number as strtoul reads it, cut to 32 bits by saturation.
uint32_t toUint(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i < text.size() && text[i] == '+') ++i;
  uint64_t value = 0;
  auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), value);
  (void)end;
  if (ec == std::errc::result_out_of_range || value > UINT32_MAX) return UINT32_MAX;
  return uint32_t(value);
}

void applyAttribute(ItemTipData& tip, std::string_view key, std::string_view value) {
  if (key == "dk") {
    tip.dk = value;
  } else if (key == "cr") {
    tip.hasPrice = true;
    tip.price = toDouble(value);
  } else if (key == "cv") {
    tip.brokenFee = toDouble(value);
  } else if (key == "rv") {
    tip.brokenRepairable = true;
  } else if (key == "p0") {
    tip.p0 = toDouble(value);
  } else if (key == "ct") {
    const size_t colon = value.find(':');
    if (colon == std::string_view::npos) return;
    tip.cooldownGroup = toUint(value.substr(0, colon));
    tip.cooldownMs = toUint(value.substr(colon + 1));
  } else if (key == "fp") {
    const size_t first = value.find(':');
    if (first == std::string_view::npos) return;
    const size_t second = value.find(':', first + 1);
    if (second == std::string_view::npos) return;
    tip.fp = {toInt(value.substr(0, first)), toInt(value.substr(first + 1, second - first - 1)),
              toInt(value.substr(second + 1))};
  }
}

}  // namespace

bool ItemTipTable::load(const std::string& path) {
  bytes_.clear();
  count_ = 0;
  dataOffset_ = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  return loadBytes(std::move(bytes));
}

bool ItemTipTable::loadBytes(std::vector<uint8_t> bytes) {
  bytes_.clear();
  count_ = 0;
  dataOffset_ = 0;
  if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), "VIT1", 4) != 0) return false;
  const uint32_t count = readU32(bytes.data() + 4);
  const uint64_t dataOffset = kHeaderBytes + kIndexEntryBytes * uint64_t(count);
  if (bytes.size() < dataOffset) return false;
  bytes_ = std::move(bytes);
  count_ = count;
  dataOffset_ = dataOffset;
  return true;
}

std::optional<ItemTipData> ItemTipTable::find(uint32_t itemId) const {
  if (count_ == 0) return std::nullopt;
  const uint8_t* index = bytes_.data() + kHeaderBytes;
  // The first entry whose id is not below itemId.
  uint32_t low = 0;
  uint32_t high = count_;
  while (low < high) {
    const uint32_t middle = low + (high - low) / 2;
    if (readU32(index + middle * kIndexEntryBytes) < itemId) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (low == count_) return std::nullopt;
  const uint8_t* entry = index + uint64_t(low) * kIndexEntryBytes;
  if (readU32(entry) != itemId) return std::nullopt;
  const uint64_t offset = readU32(entry + 4);
  const uint64_t length = readU32(entry + 8);
  if (length < 4 || dataOffset_ + offset + length > bytes_.size()) return std::nullopt;

  const uint8_t* record = bytes_.data() + dataOffset_ + offset;
  ItemTipData tip;
  tip.optionSlots = record[0];
  tip.headerByte = record[1] == 255 ? -1 : record[1];
  tip.reqLevel = uint16_t(record[2] | record[3] << 8);

  const std::string_view text(reinterpret_cast<const char*>(record + 4), size_t(length - 4));
  const size_t attributesAt = text.find('\x02');
  const std::string_view main = text.substr(0, attributesAt);
  if (attributesAt != std::string_view::npos) {
    std::string_view rest = text.substr(attributesAt + 1);
    while (true) {
      const size_t semicolon = rest.find(';');
      const std::string_view item = rest.substr(0, semicolon);
      const size_t equals = item.find('=');
      if (equals == 2) applyAttribute(tip, item.substr(0, 2), item.substr(3));
      if (semicolon == std::string_view::npos) break;
      rest.remove_prefix(semicolon + 1);
    }
  }
  const size_t descriptionAt = main.find('\x01');
  tip.name = main.substr(0, descriptionAt);
  if (descriptionAt != std::string_view::npos) tip.description = main.substr(descriptionAt + 1);
  return tip;
}

}  // namespace vantrel::game
