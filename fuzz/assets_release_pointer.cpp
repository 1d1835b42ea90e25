// Fuzz target: the release pointer reader. The input is the pointer text, a NUL
// byte and the signature text (no NUL: an empty signature). The trusted key is
// the public key of RFC 8032's first test vector, so seeds signed with its
// published secret reach the field checks.
// fuzz-links: vantrel_assets
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "assets/store/release.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantrel::assets;
  static const std::vector<TrustedKey> keys{
      {"k1",
       {0xd7, 0x5a, 0x98, 0x01, 0x82, 0xb1, 0x0a, 0xb7, 0xd5, 0x4b, 0xfe, 0xd3, 0xc9, 0x64, 0x07, 0x3a,
        0x0e, 0xe1, 0x72, 0xf3, 0xda, 0xa6, 0x23, 0x25, 0xaf, 0x02, 0x1a, 0x68, 0xf7, 0x07, 0x51, 0x1a}}};
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t nul = input.find('\0');
  const std::string_view pointer = input.substr(0, nul);
  const std::string_view signature =
      nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);
  ReleasePointer out;
  out.channel = "before";
  const Outcome got = parseReleasePointer(pointer, signature, keys, out);
  if (got == Outcome::Ok) {
    // Only a pointer that passed every rule is handed out.
    if (out.valid != 1 || out.version < 0 || out.manifestSize < 1 || out.manifestSize > kMaxManifestBytes ||
        !isSha256Hex(out.manifestSha256) || out.keyId != "k1")
      __builtin_trap();
  } else if (out.channel != "before" || out.valid != 0) {
    __builtin_trap();  // a refused pointer leaves the record alone
  }
  return 0;
}
