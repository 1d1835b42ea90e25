#include "assets/formats/pack_reader.h"

namespace vantrel::actor {

uint32_t PackReader::count(uint64_t minRecordSize) noexcept {
  const uint32_t n = u32();
  if (!good) return 0;
  if (uint64_t(n) * minRecordSize > left()) {  // at most 2^32 × a small size: no overflow
    good = false;
    return 0;
  }
  return n;
}

bool PackReader::blob(std::vector<uint8_t>& out) {
  const uint32_t n = u32();
  if (!good || left() < n) {
    good = false;
    return false;
  }
  out.assign(data + pos, data + pos + n);
  pos += n;
  return true;
}

std::string PackReader::str() {
  const uint32_t n = u32();
  if (!good || left() < n) {
    good = false;
    return {};
  }
  std::string text(reinterpret_cast<const char*>(data + pos), n);
  pos += n;
  return text;
}

void appendBytes(std::vector<uint8_t>& out, const void* data, size_t length) {
  if (length == 0) return;
  const auto* p = static_cast<const uint8_t*>(data);
  out.insert(out.end(), p, p + length);
}

void appendBlob(std::vector<uint8_t>& out, const std::vector<uint8_t>& bytes) {
  appendU32(out, uint32_t(bytes.size()));
  appendBytes(out, bytes.data(), bytes.size());
}

void appendStr(std::vector<uint8_t>& out, std::string_view text) {
  appendU32(out, uint32_t(text.size()));
  appendBytes(out, text.data(), text.size());
}

}  // namespace vantrel::actor
