// Fuzz target: a signed remote configuration pair as the worker and the cache
// read it. The input is the document, a NUL byte and the signature text; the
// trusted key is the public key of RFC 8032's first test vector. The document is
// accepted only when its key id and revision make sense, and the output is
// written only on success.
// fuzz-links: vantrel_assets
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "assets/remote_config_document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantrel::assets;
  static const std::vector<TrustedKey> keys{
      {"k1",
       {0xd7, 0x5a, 0x98, 0x01, 0x82, 0xb1, 0x0a, 0xb7, 0xd5, 0x4b, 0xfe, 0xd3, 0xc9, 0x64, 0x07, 0x3a,
        0x0e, 0xe1, 0x72, 0xf3, 0xda, 0xa6, 0x23, 0x25, 0xaf, 0x02, 0x1a, 0x68, 0xf7, 0x07, 0x51, 0x1a}}};
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t nul = input.find('\0');
  const std::string_view document = input.substr(0, nul);
  const std::string_view signature =
      nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);
  remoteconfig::Config c;
  c.revision = -7;
  const FetchOutcome outcome = parseConfig(document, signature, keys, c);
  if (outcome != FetchOutcome::Ok) {
    if (c.revision != -7) __builtin_trap();
    if (outcome != FetchOutcome::BadSignature && outcome != FetchOutcome::UnknownKey &&
        outcome != FetchOutcome::BadDocument)
      __builtin_trap();
    return 0;
  }
  if (c.keyId != "k1" || c.revision <= 0 || c.format != 1 || document.size() > kMaxConfigDocumentBytes)
    __builtin_trap();
  return 0;
}
