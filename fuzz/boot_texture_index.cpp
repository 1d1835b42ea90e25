// The integrity audit's text scan of "bccache-index.json" and the first line
// of "bccache/index.stamp" over arbitrary bytes: every entry found carries a
// 64-character digest and a name from the text, and the stamp line holds no
// line feed and is the first line less at most one trailing CR.
// fuzz-links: vantrel_app
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/boot/texture_index.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const vantrel_app::TextureIndex index = vantrel_app::scanTextureIndex(text);
  if (!index.readable && !index.files.empty()) std::abort();
  for (const vantrel_app::TextureIndexEntry& entry : index.files) {
    if (entry.sha256.size() != 64) std::abort();
    if (text.find(entry.name) == std::string_view::npos) std::abort();
  }
  const std::string stamp = vantrel_app::stampGeneration(text);
  const std::string_view line = text.substr(0, text.find('\n'));
  if (!(line == stamp ||
        (line.size() == stamp.size() + 1 && line.back() == '\r' && line.substr(0, stamp.size()) == stamp)))
    std::abort();
  return 0;
}
