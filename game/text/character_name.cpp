#include "game/text/character_name.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/text.h"
#include "game/text/unicode_tables.h"

namespace vantrel::game {
namespace {

constexpr CodePointRange kAllowed[] = {
    {0x0030, 0x0039}, {0x0041, 0x005A}, {0x005F, 0x005F}, {0x0061, 0x007A}, {0x00C0, 0x00CF},
    {0x00D1, 0x00D6}, {0x00D9, 0x00DD}, {0x00DF, 0x00EF}, {0x00F1, 0x00F6}, {0x00F9, 0x00FD},
    {0x00FF, 0x00FF}, {0x0102, 0x0103}, {0x0106, 0x0107}, {0x0110, 0x0111}, {0x0128, 0x0129},
    {0x0139, 0x013A}, {0x0143, 0x0144}, {0x0154, 0x0155}, {0x015A, 0x015B}, {0x0168, 0x0169},
    {0x0179, 0x017A}, {0x01A0, 0x01A1}, {0x01AF, 0x01B0}, {0x01D7, 0x01D8}, {0x01DB, 0x01DC},
    {0x01F4, 0x01F5}, {0x01F8, 0x01FD}, {0x0300, 0x0301}, {0x0303, 0x0303}, {0x0309, 0x0309},
    {0x0323, 0x0323}, {0x1E04, 0x1E05}, {0x1E08, 0x1E09}, {0x1E0C, 0x1E0D}, {0x1E24, 0x1E25},
    {0x1E2E, 0x1E33}, {0x1E36, 0x1E37}, {0x1E3E, 0x1E3F}, {0x1E42, 0x1E43}, {0x1E46, 0x1E47},
    {0x1E4C, 0x1E4F}, {0x1E54, 0x1E55}, {0x1E5A, 0x1E5B}, {0x1E62, 0x1E63}, {0x1E6C, 0x1E6D},
    {0x1E78, 0x1E79}, {0x1E7C, 0x1E83}, {0x1E88, 0x1E89}, {0x1E92, 0x1E93}, {0x1EA0, 0x1EF9},
    {0x20AB, 0x20AB},
};

// Decodes by the lead byte alone (continuation bytes are taken by their low
// six bits unchecked); none when a lead byte is 0x80-0xBF or a sequence runs
// past the end.
std::optional<std::u32string> decodeName(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = lead;
    if (lead >= 0xF0) {
      extra = 3;
      cp = lead & 0x07;
    } else if (lead >= 0xE0) {
      extra = 2;
      cp = lead & 0x0F;
    } else if (lead >= 0xC0) {
      extra = 1;
      cp = lead & 0x1F;
    } else if (lead >= 0x80) {
      return std::nullopt;
    }
    if (text.size() - i <= size_t(extra)) return std::nullopt;
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    out.push_back(cp);
    i += size_t(extra) + 1;
  }
  return out;
}

char32_t composite(char32_t base, char32_t mark) {
  const auto* begin = unicode::kMarkCompositions;
  const auto* end = begin + unicode::kMarkCompositionCount;
  const auto* it =
      std::lower_bound(begin, end, std::pair{base, mark}, [](const unicode::Composition& c, const auto& key) {
        return c.base != key.first ? c.base < key.first : c.mark < key.second;
      });
  return it != end && it->base == base && it->mark == mark ? it->composite : 0;
}

std::u32string compose(const std::u32string& cps) {
  std::u32string out;
  out.reserve(cps.size());
  for (char32_t cp : cps) {
    if (cp >= 0x0300 && cp <= 0x036F && !out.empty()) {
      if (const char32_t c = composite(out.back(), cp)) {
        out.back() = c;
        continue;
      }
    }
    out.push_back(cp);
  }
  return out;
}

bool isAllowed(char32_t cp) {
  const auto* end = std::end(kAllowed);
  const auto* it = std::lower_bound(std::begin(kAllowed), end, cp,
                                    [](const CodePointRange& r, char32_t c) { return r.last < c; });
  return it != end && it->first <= cp;
}

}  // namespace

const CodePointRange* characterNameRanges(size_t* count) {
  if (count) *count = std::size(kAllowed);
  return kAllowed;
}

std::string normalizeName(std::string_view name) {
  const size_t first = name.find_first_not_of(" \t\n\r");
  if (first == std::string_view::npos) return {};
  const std::string_view trimmed = name.substr(first, name.find_last_not_of(" \t\n\r") - first + 1);
  const std::optional<std::u32string> cps = decodeName(trimmed);
  if (!cps) return std::string(trimmed);
  // The shared encoder: a surrogate or a value beyond U+10FFFF that the
  // lead-byte decoding lets through is written as U+FFFD, never as bytes.
  std::string out;
  out.reserve(trimmed.size());
  for (char32_t cp : compose(*cps)) appendUtf8(out, cp);
  return out;
}

bool isValidCharacterName(std::string_view name) {
  const std::optional<std::u32string> cps = decodeName(name);
  if (!cps || cps->empty()) return false;
  size_t units = 0;
  for (char32_t cp : *cps) units += cp > 0xFFFF ? 2 : 1;
  if (units > kCharacterNameMaxUnits) return false;
  const std::u32string composed = compose(*cps);
  return std::all_of(composed.begin(), composed.end(), isAllowed);
}

}  // namespace vantrel::game
