#include "assets/signed_document.h"

#include <array>
#include <cmath>
#include <limits>

#include "assets/digest.h"
#include "core/json.h"
#include "core/net/ed25519.h"

namespace vantrel::assets {

const char* outcomeName(Outcome outcome) {
  static constexpr const char* kNames[] = {
      "ok",          "offline",      "network",  "not_found",   "bad_signature",
      "unknown_key", "bad_manifest", "rollback", "app_too_old", "corrupt",
      "disk_full",   "io",           "cancelled"};
  const auto code = static_cast<int32_t>(outcome);
  if (code < 0 || code >= static_cast<int32_t>(std::size(kNames))) return "?";
  return kNames[code];
}

const TrustedKey* findTrustedKey(const std::vector<TrustedKey>& keys, std::string_view keyId) {
  const TrustedKey* found = nullptr;
  for (const TrustedKey& key : keys) {
    if (key.keyId == keyId) found = &key;  // the last one with the id wins
  }
  return found;
}

Outcome verifyDocumentSignature(std::string_view documentText, std::string_view keyId,
                                std::string_view signatureText, const std::vector<TrustedKey>& keys) {
  const TrustedKey* key = findTrustedKey(keys, keyId);
  if (!key) return Outcome::UnknownKey;
  std::string signature;
  if (!base64Decode(signatureText, signature) || signature.size() != 64) return Outcome::BadSignature;
  if (!net::Ed25519Verify(key->publicKey.data(), reinterpret_cast<const uint8_t*>(signature.data()),
                          reinterpret_cast<const uint8_t*>(documentText.data()), documentText.size()))
    return Outcome::BadSignature;
  return Outcome::Ok;
}

int64_t documentInteger(const net::Json& value) {
  if (value.type == net::Json::Type::Int) return value.intValue;
  const double d = value.doubleValue;
  // -2^63 is the lowest double inside the range; 2^63 is the first one above it.
  constexpr double kLow = -9223372036854775808.0;
  constexpr double kHigh = 9223372036854775808.0;
  if (!(d >= kLow && d < kHigh)) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(d);
}

bool isSha256Hex(std::string_view text) {
  // A table instead of two range tests per character: manifests hold hundreds of
  // thousands of digests.
  static constexpr auto kLowerHex = [] {
    std::array<bool, 256> table{};
    for (int c = '0'; c <= '9'; ++c) table[c] = true;
    for (int c = 'a'; c <= 'f'; ++c) table[c] = true;
    return table;
  }();
  if (text.size() != 64) return false;
  bool ok = true;
  for (char c : text) ok &= kLowerHex[static_cast<unsigned char>(c)];
  return ok;
}

}  // namespace vantrel::assets
