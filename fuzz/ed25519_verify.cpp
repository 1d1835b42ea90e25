// Fuzz target: the Ed25519 check on arbitrary key, signature and message bytes
// (32-byte key, 64-byte signature, the rest the message), compared with
// OpenSSL's own Ed25519 verification: the two must agree on every input.
// fuzz-links: vantrel_net crypto
#include <openssl/evp.h>

#include <cstddef>
#include <cstdint>

#include "core/net/ed25519.h"

namespace {

bool opensslVerify(const uint8_t* key, const uint8_t* sig, const uint8_t* msg, size_t len) {
  EVP_PKEY* pk = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key, 32);
  if (!pk) return false;
  EVP_MD_CTX* md = EVP_MD_CTX_new();
  bool ok = EVP_DigestVerifyInit(md, nullptr, nullptr, nullptr, pk) == 1 &&
            EVP_DigestVerify(md, sig, 64, msg, len) == 1;
  EVP_MD_CTX_free(md);
  EVP_PKEY_free(pk);
  return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 96) return 0;
  const uint8_t* key = data;
  const uint8_t* sig = data + 32;
  const uint8_t* msg = data + 96;
  const size_t len = size - 96;
  const bool ours = vantrel::net::Ed25519Verify(key, sig, len ? msg : nullptr, len);
  if (ours != opensslVerify(key, sig, msg, len)) __builtin_trap();
  return 0;
}
