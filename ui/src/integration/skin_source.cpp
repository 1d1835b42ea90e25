// Which skin picture an element shows: the state picture of its parent's
// state, and custom UI image references resolved to pack names.
#include <array>
#include <utility>

#include "rml/dom/element.h"
#include "ui/src/hud/image_names.h"
#include "ui/src/integration/skin_image_pack.h"

namespace vantrel::ui {
namespace {

constexpr std::string_view kCustomPrefix = "icon/custom-ui-image@";
constexpr std::string_view kFallbackKey = ";fallback=";
constexpr std::string_view kIconFolder = "ui/icons/";

std::string attribute(const rml::Element& element, std::string_view name) {
  const std::string* value = element.findAttribute(name);
  return value ? *value : std::string();
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool wellFormedUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    size_t extra;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the first continuation byte
    if (b >= 0xC2 && b <= 0xDF) {
      extra = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      extra = 2;
      if (b == 0xE0) lo = 0xA0;  // no overlong three-byte forms
      if (b == 0xED) hi = 0x9F;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
      extra = 3;
      if (b == 0xF0) lo = 0x90;  // no overlong four-byte forms
      if (b == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
      return false;
    }
    if (text.size() - i <= extra) return false;
    for (size_t k = 1; k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      const unsigned char min = k == 1 ? lo : 0x80, max = k == 1 ? hi : 0xBF;
      if (c < min || c > max) return false;
    }
    i += extra + 1;
  }
  return true;
}

bool iconFileName(std::string_view name) {
  if (name.size() <= 4 || !name.ends_with(".png")) return false;
  name.remove_suffix(4);
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

std::string skinStatePicture(const rml::Element& element) {
  const std::string base = attribute(element, "src");
  const rml::Element* parent = element.GetParentNode();
  if (!parent) return base;
  const std::array<std::pair<bool, std::string_view>, 4> states = {{
      {parent->IsClassSet("disabled"), "src-disabled"},
      {parent->IsPseudoClassSet("active"), "src-press"},
      {parent->IsPseudoClassSet("hover"), "src-hover"},
      {parent->IsClassSet("on"), "src-on"},
  }};
  for (const auto& [applies, key] : states) {
    if (!applies) continue;
    std::string picture = attribute(element, key);
    if (!picture.empty()) return picture;
  }
  return base;
}

std::string skinPictureName(const rml::Element& element) {
  std::string picture = skinStatePicture(element);
  const std::string base = attribute(element, "src");
  if (picture != base && currentSkinPack && !skinImageLookup(currentSkinPack, picture)) picture = base;
  return resolveSkinSource(picture);
}

bool percentDecodeUtf8(std::string_view text, std::string& out) {
  out.clear();
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (text.size() - i < 3) return false;
    const int hi = hexDigit(text[i + 1]), lo = hexDigit(text[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out += char(hi * 16 + lo);
    i += 2;
  }
  return wellFormedUtf8(out);
}

CustomUiImage parseCustomUiImage(std::string_view text) {
  CustomUiImage result;
  if (!text.starts_with(kCustomPrefix)) return result;
  text.remove_prefix(kCustomPrefix.size());
  const size_t semicolon = text.find(';');
  const std::string_view encodedPath = text.substr(0, semicolon);
  if (encodedPath.empty()) return result;
  std::string_view encodedFallback;
  if (semicolon != std::string_view::npos) {
    const std::string_view rest = text.substr(semicolon);
    if (!rest.starts_with(kFallbackKey) || rest.size() <= kFallbackKey.size()) return result;
    encodedFallback = rest.substr(kFallbackKey.size());
    if (encodedFallback.find_first_of("\n\r") != std::string_view::npos) return result;
  }
  std::string path;
  if (!percentDecodeUtf8(encodedPath, path)) return result;
  if (!path.starts_with(kIconFolder) || !iconFileName(std::string_view(path).substr(kIconFolder.size())))
    return result;
  result.path = std::move(path);
  if (!encodedFallback.empty() && !percentDecodeUtf8(encodedFallback, result.fallback))
    result.fallback.clear();
  result.ok = true;
  return result;
}

std::string resolveSkinSource(std::string_view name) {
  const CustomUiImage ref = parseCustomUiImage(name);
  if (!ref.ok || !currentSkinPack) return std::string(name);
  std::string custom = "custom/" + ref.path.substr(0, ref.path.size() - 4);
  if (skinImageLookup(currentSkinPack, custom)) return custom;
  if (ref.fallback.empty()) return {};
  const std::string_view bare = stripImageExtension(ref.fallback);
  std::string icon = "icon/" + std::string(bare);
  if (skinImageLookup(currentSkinPack, icon)) return icon;
  return std::string(bare);
}

}  // namespace vantrel::ui
