// Writes a small BDF bitmap face (one strike) for the tests of faces without
// outlines: FreeType opens it as a non-scalable face with MONO bitmaps at one
// bit per pixel and grey bitmaps at 2, 4 and 8.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vantrel::rml::test {

struct BdfGlyph {
  char32_t codePoint = 0;
  int advance = 0;
  int xOffset = 0;
  int yOffset = 0;  // of the bitmap's bottom row from the baseline
  // Rows top first, one character per pixel: '.' is 0, a digit d is d, '#'
  // is the largest value the bit depth holds.
  std::vector<std::string> rows;
};

// `pixelSize` is the strike; ascent + descent = pixelSize.
inline std::string bdfText(const std::string& family, int pixelSize, int ascent, int bitsPerPixel,
                           const std::vector<BdfGlyph>& glyphs) {
  const int top = (1 << bitsPerPixel) - 1;
  std::string s = "STARTFONT 2.2\n";
  s += "FONT -test-" + family + "-medium-r-normal--" + std::to_string(pixelSize) + "-" +
       std::to_string(pixelSize * 10) + "-75-75-c-80-iso10646-1\n";
  s += "SIZE " + std::to_string(pixelSize) + " 75 75" +
       (bitsPerPixel > 1 ? " " + std::to_string(bitsPerPixel) : std::string()) + "\n";
  s += "FONTBOUNDINGBOX " + std::to_string(pixelSize) + " " + std::to_string(pixelSize) + " 0 " +
       std::to_string(ascent - pixelSize) + "\n";
  s += "STARTPROPERTIES 6\n";
  s += "FAMILY_NAME \"" + family + "\"\n";
  s += "PIXEL_SIZE " + std::to_string(pixelSize) + "\n";
  s += "FONT_ASCENT " + std::to_string(ascent) + "\n";
  s += "FONT_DESCENT " + std::to_string(pixelSize - ascent) + "\n";
  s += "CHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\nENDPROPERTIES\n";
  s += "CHARS " + std::to_string(glyphs.size()) + "\n";
  for (const BdfGlyph& g : glyphs) {
    const int w = g.rows.empty() ? 0 : static_cast<int>(g.rows[0].size());
    const int h = static_cast<int>(g.rows.size());
    char name[32];
    std::snprintf(name, sizeof name, "U%04X", static_cast<unsigned>(g.codePoint));
    s += std::string("STARTCHAR ") + name + "\nENCODING " + std::to_string(g.codePoint) + "\n";
    s += "SWIDTH " + std::to_string(g.advance * 1000 / pixelSize) + " 0\n";
    s += "DWIDTH " + std::to_string(g.advance) + " 0\n";
    s += "BBX " + std::to_string(w) + " " + std::to_string(h) + " " + std::to_string(g.xOffset) + " " +
         std::to_string(g.yOffset) + "\nBITMAP\n";
    for (const std::string& row : g.rows) {
      std::vector<int> bits;
      for (char c : row) {
        const int v = c == '#' ? top : (c >= '0' && c <= '9') ? c - '0' : 0;
        for (int b = bitsPerPixel - 1; b >= 0; --b) bits.push_back((v >> b) & 1);
      }
      while (bits.size() % 8) bits.push_back(0);
      for (size_t i = 0; i < bits.size(); i += 8) {
        int byte = 0;
        for (int b = 0; b < 8; ++b) byte = byte << 1 | bits[i + b];
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", byte);
        s += hex;
      }
      s += "\n";
    }
    s += "ENDCHAR\n";
  }
  s += "ENDFONT\n";
  return s;
}

// Writes the face to a file of its own below the test temporary folder.
inline std::filesystem::path writeBdf(const std::string& fileName, const std::string& text) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vantrel-bdf-test";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const std::filesystem::path path = dir / fileName;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

}  // namespace vantrel::rml::test
