#include "assets/trusted_keys.h"

#include <algorithm>
#include <cstring>

#include "assets/build_inputs.h"
#include "assets/digest.h"
#include "core/log.h"

namespace vantrel::assets {

std::vector<TrustedKey> trustedKeys() {
  std::vector<TrustedKey> keys;
  for (const build::KeyInput& input : build::trustedKeyInputs()) {
    TrustedKey key;
    key.keyId = input.keyId;
    std::string bytes;
    if (base64Decode(input.publicKeyBase64, bytes) && bytes.size() == key.publicKey.size()) {
      std::memcpy(key.publicKey.data(), bytes.data(), bytes.size());
    } else if (!input.publicKeyBase64.empty()) {
      logPrint(kLogWarn, "VantrelAssets", "trusted key %s left out: not 32 bytes of Base64",
               input.keyId.c_str());
    }
    // An unset or malformed key reads as all zero bytes: never trusted.
    if (std::all_of(key.publicKey.begin(), key.publicKey.end(), [](uint8_t b) { return b == 0; })) continue;
    keys.push_back(std::move(key));
  }
  return keys;
}

}  // namespace vantrel::assets
