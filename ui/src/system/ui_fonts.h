// The UI's own font services: the desktop font registry ("pc/fonts/fonts.json"),
// text measuring in a family at a pixel size, and the escaping the glyph
// warm-up document needs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::ui {

// Bytes of every face loaded from memory; they stay until the engine shuts down.
using FontBuffers = std::vector<std::vector<uint8_t>>;

// A face file above this size is skipped by the registry.
inline constexpr uint64_t kMaxRegistryFaceBytes = 64ull << 20;

// What "fonts.json" lists: face names by family index (empty where the
// element is not a usable name) and the vector face's name (empty when it is
// refused). Names that are absolute or climb out of the folder are refused.
struct PcFontRegistryList {
  std::vector<std::string> regular;
  std::vector<std::string> bold;
  std::string vector;
};
// False when the text is not JSON or its root is not an object.
bool parsePcFontRegistry(std::string_view text, PcFontRegistryList& out);

// Loads the faces "fonts.json" in `dir` lists: "regular" (weight 400) and
// "bold" (700) arrays, element i becoming family uiFontFamily(i), and the
// vector face "vector" ("Arial.ttf" when absent) as "qoxarial" with the UI's
// own bold face beside it. Returns the number of faces the engine accepted; 0
// when the file is missing, malformed or not an object. Face names that are
// absolute or climb out of `dir` are refused.
int loadPcFontRegistry(const std::string& dir, FontBuffers& buffers);
// Reads `path` whole and registers it as "qoxarial" at `weight`; false when
// the file is empty, missing or refused.
bool loadVectorFace(FontBuffers& buffers, const std::string& path, int weight);
// The file's bytes, read in 64 KiB chunks; empty when it cannot be opened.
std::vector<uint8_t> readWholeFile(const std::string& path);
// "QoxUI" for 0 and below, else "QoxUIIndex" + index.
std::string uiFontFamily(int index);
// Width in pixels of `text` in the family at `sizePx` (weight 400, no letter
// spacing); 0 when the text is empty, the size not positive or no face matches.
float textWidthInFace(const std::string& family, int sizePx, const std::string& text);
// "font-size: Ndp;" with the largest N in (minSize, maxSize] at which the text
// fits maxWidth, else minSize; maxSize unmeasured when minSize >= maxSize.
std::string fitFontSizeStyle(const std::string& family, int maxSize, int minSize, const std::string& text,
                             float maxWidth);
// "&", "<" and ">" as entities; every other byte unchanged.
std::string escapeRmlText(const std::string& text);

// The vector family's name.
inline constexpr const char* kVectorFamily = "qoxarial";

}  // namespace vantrel::ui
