// Fuzz target: custom UI image references (percent-decoding, UTF-8 checks) and
// their resolution against a small skin pack.
// fuzz-links: vantrel_ui
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/src/integration/skin_image_pack.h"

namespace {

vantrel::ui::SkinImagePack& pack() {
  static vantrel::ui::SkinImagePack p;
  static const bool loaded = [] {
    // "custom/ui/icons/flag" and "icon/mm_party", 1 x 1 each.
    std::vector<uint8_t> bytes = {'V', 'S', 'K', '1', 2, 0, 0, 0};
    const std::string names[2] = {"custom/ui/icons/flag", "icon/mm_party"};
    const size_t headers = 8 + 2 * 14 + names[0].size() + names[1].size();
    for (const std::string& n : names) {
      bytes.push_back(uint8_t(n.size()));
      bytes.push_back(0);
      bytes.insert(bytes.end(), n.begin(), n.end());
      for (uint32_t v : {1u, 1u, uint32_t(headers)})
        for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(v >> (8 * i)));
    }
    bytes.insert(bytes.end(), {1, 2, 3, 4});
    return p.loadBytes(std::move(bytes));
  }();
  (void)loaded;
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string decoded;
  vantrel::ui::percentDecodeUtf8(text, decoded);
  const vantrel::ui::CustomUiImage ref = vantrel::ui::parseCustomUiImage(text);
  if (ref.ok && (ref.path.size() < 14 || ref.path.rfind("ui/icons/", 0) != 0)) __builtin_trap();
  vantrel::ui::currentSkinPack = &pack();
  vantrel::ui::resolveSkinSource(text);
  vantrel::ui::currentSkinPack = nullptr;
  return 0;
}
