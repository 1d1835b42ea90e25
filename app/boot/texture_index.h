// The texture cache's index as the integrity audit reads it:
// "bccache-index.json" ("generation" and "files": [[name, size, "sha"], ...])
// by a text scan, and the first line of "bccache/index.stamp".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel_app {

struct TextureIndexEntry {
  std::string name;
  uint64_t size = 0;  // saturates at the largest value
  std::string sha256;
};

struct TextureIndex {
  bool readable = false;  // "files" and the "[" behind it were found
  std::string generation;
  std::vector<TextureIndexEntry> files;
};

// Scans the index text. Entries whose digest is not 64 characters long are
// skipped; the scan ends at the first entry that lacks a part.
TextureIndex scanTextureIndex(std::string_view text);

// The first line of the stamp text without one trailing CR.
std::string stampGeneration(std::string_view text);

}  // namespace vantrel_app
