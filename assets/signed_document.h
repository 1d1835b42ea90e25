// What every signed document of the asset host shares: the outcome codes the
// store and the update check report, the trusted Ed25519 keys chosen by key id,
// the signature check in its fixed order, and the number rule of the documents.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::net {
struct Json;
}

namespace vantrel::assets {

// Result of every store operation, of the update manifest and of the asset boot.
enum class Outcome : int32_t {
  Ok = 0,
  Offline = 1,       // no response from the asset host
  Network = 2,       // error status or broken transfer
  NotFound = 3,      // a status that retrying cannot change
  BadSignature = 4,  // key id or signature missing, malformed or not verifying
  UnknownKey = 5,    // no trusted key carries the key id
  BadManifest = 6,   // a document breaks a rule, or does not match its pointer
  Rollback = 7,      // older than the highest release adopted before
  AppTooOld = 8,     // the app's version code is below the release's minApp
  Corrupt = 9,       // data failed its size or SHA-256 check
  DiskFull = 10,
  Io = 11,         // a local file could not be written, moved or recorded
  Cancelled = 12,  // abandoned because the store is stopping
};

// "ok" ... "cancelled" for 0-12, "?" for any other value.
const char* outcomeName(Outcome outcome);
inline const char* outcomeName(int32_t code) {
  return outcomeName(static_cast<Outcome>(code));
}

// An Ed25519 public key and the id documents name it by.
struct TrustedKey {
  std::string keyId;
  std::array<uint8_t, 32> publicKey{};
};

// The last key in `keys` whose id equals `keyId` byte for byte, or null.
const TrustedKey* findTrustedKey(const std::vector<TrustedKey>& keys, std::string_view keyId);

// The signature check of a signed document, after its key id has been read:
// UnknownKey when no key carries the id (an empty list included), BadSignature
// when the signature text does not decode to exactly 64 bytes or does not verify
// over the exact bytes of `documentText`, else Ok.
Outcome verifyDocumentSignature(std::string_view documentText, std::string_view keyId,
                                std::string_view signatureText, const std::vector<TrustedKey>& keys);

// A number of a signed document as a 64-bit integer: an integer as it is, a
// floating value truncated toward zero, and a floating value outside the signed
// 64-bit range (or NaN) as the most negative 64-bit value. `value` must be a
// number (Json::isNumber).
int64_t documentInteger(const net::Json& value);

// The low 32 bits of a 64-bit document number, as 32-bit fields keep them.
inline int32_t low32(int64_t value) {
  return static_cast<int32_t>(static_cast<uint32_t>(value));
}

// Exactly 64 characters, each 0-9 or a-f (upper-case letters fail).
bool isSha256Hex(std::string_view text);

}  // namespace vantrel::assets
