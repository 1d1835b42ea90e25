// The skin art of the interface ("skin.vsk" in the UI data folder, format
// VSK1): uncompressed RGBA pictures addressed by names such as
// "interface/ifcommon/com_button", read whole into memory. Also the lookup
// every skin drawing uses (the desktop layout's classic pack decides sizes),
// the state picture of a skin element and custom UI image references.
//
// VSK1, little-endian: "VSK1", entry count; then per entry a 16-bit name
// length L, the name, width, height and the pixels' file offset (32-bit each).
// Pixels are width x height x 4 bytes, rows top to bottom, anywhere in the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/data/catalog.h"

namespace vantrel::rml {
class Element;
}

namespace vantrel::ui {

struct SkinImage {
  uint32_t width = 0;
  uint32_t height = 0;
  const uint8_t* pixels = nullptr;  // RGBA inside the pack's bytes; null for a size-only entry
};

class SkinImagePack {
 public:
  SkinImagePack() = default;
  SkinImagePack(const SkinImagePack&) = delete;
  SkinImagePack& operator=(const SkinImagePack&) = delete;
  // Clears currentSkinPack when it points here.
  ~SkinImagePack();

  // Clears the pack and reads the file; true (and skinGeneration raised) when
  // at least one picture was kept.
  bool load(const std::string& path);
  // The same on bytes already in memory (taken over by the pack).
  bool loadBytes(std::vector<uint8_t> bytes);
  // The picture of that exact name, or null; valid until the next load or clear.
  const SkinImage* find(std::string_view name) const;
  void clear();
  size_t size() const { return images_.size(); }

 private:
  std::vector<uint8_t> bytes_;
  std::unordered_map<std::string, SkinImage, game::Fnv1a64, std::equal_to<>> images_;
};

// The pack the UI draws from, or null before the first successful load. Main thread.
extern SkinImagePack* currentSkinPack;
// Raised by every successful SkinImagePack::load; skin elements compare it to
// notice a new pack. Only grows.
extern uint32_t skinGeneration;

// The picture every skin drawing uses. With a classic pack current that holds
// the name, the classic pack decides the size: `pack`'s own entry (with its
// pixels) only when both agree on width and height, else a size-only entry
// kept in a process-wide map. Without one, `pack`'s entry. Null when unknown.
const SkinImage* skinImageLookup(const SkinImagePack* pack, std::string_view name);

// The picture a skin element shows for its parent's state: "src-disabled"
// (parent class "disabled"), "src-press" (parent :active), "src-hover" (parent
// :hover), "src-on" (parent class "on"); the first that applies and is set and
// not empty, else "src".
std::string skinStatePicture(const rml::Element& element);
// The state picture, falling back to "src" when the current skin pack does not
// know it, resolved through resolveSkinSource.
std::string skinPictureName(const rml::Element& element);

// A custom UI image reference: "icon/custom-ui-image@" + a percent-encoded
// path of the form ui/icons/<name>.png, optionally ";fallback=" + a
// percent-encoded fallback name.
struct CustomUiImage {
  std::string path;
  std::string fallback;
  bool ok = false;
};
CustomUiImage parseCustomUiImage(std::string_view text);
// Decodes "%XX" escapes; false on a malformed escape or when the result is not
// well-formed UTF-8 (no overlong forms, surrogates or values above U+10FFFF).
bool percentDecodeUtf8(std::string_view text, std::string& out);
// A reference's pack name: "custom/" + the path without ".png" when the pack
// has it, else "icon/" + the fallback when the pack has that, else the
// fallback itself (empty without one). Anything else, or any name while no
// skin pack is current, comes back unchanged.
std::string resolveSkinSource(std::string_view name);

}  // namespace vantrel::ui
