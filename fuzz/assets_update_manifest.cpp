// Fuzz target: the signed update manifest reader. The input is the manifest
// text, a NUL byte and the signature text; the trusted key is the public key of
// RFC 8032's first test vector. An accepted manifest keeps every field rule.
// fuzz-links: vantrel_assets
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "assets/update_manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantrel::assets;
  static const std::vector<TrustedKey> keys{
      {"k1",
       {0xd7, 0x5a, 0x98, 0x01, 0x82, 0xb1, 0x0a, 0xb7, 0xd5, 0x4b, 0xfe, 0xd3, 0xc9, 0x64, 0x07, 0x3a,
        0x0e, 0xe1, 0x72, 0xf3, 0xda, 0xa6, 0x23, 0x25, 0xaf, 0x02, 0x1a, 0x68, 0xf7, 0x07, 0x51, 0x1a}}};
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t nul = input.find('\0');
  const std::string_view text = input.substr(0, nul);
  const std::string_view signature =
      nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);
  UpdateManifest m;
  if (parseUpdateManifest(text, signature, keys, m) != Outcome::Ok) {
    if (m.valid) __builtin_trap();
    return 0;
  }
  if (!m.valid || m.latestVersionCode < 1 || m.minVersionCode < 1 || m.minVersionCode > m.latestVersionCode ||
      m.size < 0 || m.url.size() < 12 || m.url.size() > 512 || m.url.rfind("https://", 0) != 0 ||
      !isSha256Hex(m.sha256) || m.latestVersionName.size() > 40)
    __builtin_trap();
  for (const auto& [language, note] : m.notes) {
    if (language.size() > 8 || note.size() > 2000) __builtin_trap();
  }
  (void)m.noteFor("en");
  return 0;
}
