// Fuzz target: the strict Base64 decoder. Whatever it decodes, OpenSSL encodes
// back to the same text (less the trailing blanks the decoder drops).
// fuzz-links: vantrel_assets crypto
#include <openssl/evp.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "assets/digest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string out;
  if (!vantrel::assets::base64Decode(text, out)) return 0;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.remove_suffix(1);
  std::string again(4 * ((out.size() + 2) / 3) + 1, '\0');
  const int n =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(again.data()),
                      reinterpret_cast<const unsigned char*>(out.data()), static_cast<int>(out.size()));
  again.resize(static_cast<size_t>(n));
  // Unused low bits of a padded group need not be zero, so the texts are compared
  // by length and by decoding the canonical one again.
  std::string decodedAgain;
  if (!vantrel::assets::base64Decode(again, decodedAgain) || decodedAgain != out) __builtin_trap();
  if (again.size() != text.size()) __builtin_trap();
  return 0;
}
