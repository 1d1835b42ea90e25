#include "ui/src/system/ui_fonts.h"

#include <cstdio>
#include <filesystem>
#include <string_view>

#include "core/json.h"
#include "core/text.h"
#include "rml/core.h"
#include "rml/text/font_engine.h"
#include "ui/src/integration/font_fallback.h"

namespace vantrel::ui {

namespace {

constexpr size_t kReadChunk = 64 * 1024;

// A face name from a downloaded "fonts.json" stays inside its folder: no
// absolute path, no "..", no empty name.
bool confinedFaceName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

bool faceFileTooLarge(const std::string& path) {
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(path, ec);
  return !ec && size > kMaxRegistryFaceBytes;
}

}  // namespace

std::vector<uint8_t> readWholeFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return bytes;
  uint8_t chunk[kReadChunk];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  std::fclose(file);
  return bytes;
}

std::string uiFontFamily(int index) {
  return index <= 0 ? std::string("QoxUI") : "QoxUIIndex" + std::to_string(index);
}

bool loadVectorFace(FontBuffers& buffers, const std::string& path, int weight) {
  std::vector<uint8_t> bytes = readWholeFile(path);
  if (bytes.empty()) return false;
  buffers.push_back(std::move(bytes));
  return rml::LoadFontFace(buffers.back(), kVectorFamily, false, weight, false);
}

bool parsePcFontRegistry(std::string_view text, PcFontRegistryList& out) {
  out = PcFontRegistryList{};
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  const std::optional<net::Json> root = net::Json::parse(text);
  if (!root || root->type != net::Json::Type::Object) return false;
  auto names = [&](const char* key, std::vector<std::string>& list) {
    const net::Json* array = root->find(key);
    if (!array || array->type != net::Json::Type::Array) return;
    for (const net::Json& item : array->arrayValue)
      list.push_back(item.type == net::Json::Type::String && confinedFaceName(item.stringValue)
                         ? item.stringValue
                         : std::string());
  };
  names("regular", out.regular);
  names("bold", out.bold);
  const net::Json* vector = root->find("vector");
  out.vector =
      vector && vector->type == net::Json::Type::String ? vector->stringValue : std::string("Arial.ttf");
  if (!confinedFaceName(out.vector)) out.vector.clear();
  return true;
}

int loadPcFontRegistry(const std::string& dir, FontBuffers& buffers) {
  const std::vector<uint8_t> bytes = readWholeFile(dir + "/fonts.json");
  if (bytes.empty()) return 0;
  PcFontRegistryList list;
  if (!parsePcFontRegistry(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), list))
    return 0;

  int count = 0;
  const std::pair<const std::vector<std::string>*, int> weights[] = {{&list.regular, 400}, {&list.bold, 700}};
  for (const auto& [names, weight] : weights) {
    for (size_t i = 0; i < names->size(); ++i) {
      if ((*names)[i].empty()) continue;
      const std::string path = dir + "/" + (*names)[i];
      if (faceFileTooLarge(path)) continue;
      std::vector<uint8_t> face = readWholeFile(path);
      if (face.empty()) continue;
      buffers.push_back(std::move(face));
      if (rml::LoadFontFace(buffers.back(), uiFontFamily(int(i)), false, weight, false)) ++count;
    }
  }

  bool vectorLoaded = false;
  if (!list.vector.empty() && !faceFileTooLarge(dir + "/" + list.vector))
    vectorLoaded = loadVectorFace(buffers, dir + "/" + list.vector, 400);
  if (vectorLoaded) {
    ++count;
    // The UI folder's own bold face (a fixed path of ours, not from the file).
    if (loadVectorFace(buffers, dir + "/../../fonts/LiberationSans-Bold.ttf", 700)) ++count;
  }
  fontfallback::setVectorFallbackFamily(vectorLoaded ? kVectorFamily : "liberation sans");
  return count;
}

float textWidthInFace(const std::string& family, int sizePx, const std::string& text) {
  if (text.empty() || sizePx <= 0) return 0;
  rml::FontEngine& engine = rml::GetFontEngine();
  const rml::FontFaceHandle* face = engine.GetFontFaceHandle(asciiLower(family), false, 400, float(sizePx));
  if (!face) return 0;
  return engine.GetStringWidth(*face, text, 0, 0);
}

std::string fitFontSizeStyle(const std::string& family, int maxSize, int minSize, const std::string& text,
                             float maxWidth) {
  int size = maxSize;
  if (minSize < maxSize) {
    size = minSize;
    for (int n = maxSize; n > minSize; --n) {
      if (!(textWidthInFace(family, n, text) > maxWidth)) {
        size = n;
        break;
      }
    }
  }
  return "font-size: " + std::to_string(size) + "dp;";
}

std::string escapeRmlText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace vantrel::ui
