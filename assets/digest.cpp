#include "assets/digest.h"

#include <openssl/evp.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace vantrel::assets {

namespace {

constexpr size_t kFileBlock = 1u << 20;

// Fetched once: an implicit fetch on every digest would look the algorithm up
// again each time.
const EVP_MD* sha256Algorithm() {
  static EVP_MD* md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  if (!md) throw std::runtime_error("SHA-256 is not available from OpenSSL");
  return md;
}

std::string hexOf(const unsigned char* bytes, size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(count * 2, '\0');
  for (size_t i = 0; i < count; ++i) {
    out[2 * i] = kDigits[bytes[i] >> 4];
    out[2 * i + 1] = kDigits[bytes[i] & 0x0f];
  }
  return out;
}

// Value of one Base64 character, -1 for any other byte.
int base64Value(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string sha256Hex(const void* data, size_t count) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  static const unsigned char kNothing = 0;
  if (EVP_Digest(count ? data : &kNothing, count, md, &length, sha256Algorithm(), nullptr) != 1)
    throw std::runtime_error("SHA-256 failed");
  return hexOf(md, length);
}

struct Sha256Hasher::Impl {
  EVP_MD_CTX* ctx = nullptr;
  Impl() : ctx(EVP_MD_CTX_new()) {
    if (!ctx || EVP_DigestInit_ex(ctx, sha256Algorithm(), nullptr) != 1) {
      EVP_MD_CTX_free(ctx);
      throw std::runtime_error("SHA-256 could not start");
    }
  }
  ~Impl() { EVP_MD_CTX_free(ctx); }
};

Sha256Hasher::Sha256Hasher() : impl_(std::make_unique<Impl>()) {}
Sha256Hasher::~Sha256Hasher() = default;
Sha256Hasher::Sha256Hasher(Sha256Hasher&&) noexcept = default;
Sha256Hasher& Sha256Hasher::operator=(Sha256Hasher&&) noexcept = default;

void Sha256Hasher::add(const void* data, size_t count) {
  if (count == 0) return;
  EVP_DigestUpdate(impl_->ctx, data, count);
}

std::string Sha256Hasher::finishHex() {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(impl_->ctx, md, &length);
  return hexOf(md, length);
}

bool sha256FileHex(const std::filesystem::path& path, std::string& out) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  std::vector<char> block(kFileBlock);
  Sha256Hasher hasher;
  bool ok = true;
  while (true) {
    size_t got = std::fread(block.data(), 1, block.size(), file);
    hasher.add(block.data(), got);
    if (got < block.size()) {
      ok = !std::ferror(file);
      break;
    }
  }
  std::fclose(file);
  if (!ok) return false;
  out = hasher.finishHex();
  return true;
}

bool base64Decode(std::string_view text, std::string& out) {
  out.clear();
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.remove_suffix(1);
  if (text.size() % 4 != 0) return false;
  out.reserve(text.size() / 4 * 3);
  for (size_t at = 0; at < text.size(); at += 4) {
    const bool last = at + 4 == text.size();
    int values[4];
    int padding = 0;
    for (int i = 0; i < 4; ++i) {
      const unsigned char c = static_cast<unsigned char>(text[at + i]);
      if (c == '=') {
        // Padding only in the third and fourth place of the last group.
        if (!last || i < 2) return false;
        ++padding;
        values[i] = 0;
        continue;
      }
      if (padding > 0) return false;  // nothing may follow an "=" in its group
      values[i] = base64Value(c);
      if (values[i] < 0) return false;
    }
    const uint32_t bits = (uint32_t(values[0]) << 18) | (uint32_t(values[1]) << 12) |
                          (uint32_t(values[2]) << 6) | uint32_t(values[3]);
    out.push_back(static_cast<char>(bits >> 16));
    if (padding < 2) out.push_back(static_cast<char>((bits >> 8) & 0xff));
    if (padding < 1) out.push_back(static_cast<char>(bits & 0xff));
  }
  return true;
}

}  // namespace vantrel::assets
