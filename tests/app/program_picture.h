// Screenshots the running program writes, read back as pixels.
#pragma once

#include <stb/stb_image.h>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace vantrel::test {

// Pixels of a PNG as RGBA rows, top row first; empty when it cannot be read.
struct ProgramPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

inline ProgramPicture readProgramPicture(const std::filesystem::path& file) {
  ProgramPicture p;
  int channels = 0;
  if (uint8_t* data = stbi_load(file.c_str(), &p.width, &p.height, &channels, 4)) {
    p.rgba.assign(data, data + static_cast<size_t>(p.width) * p.height * 4);
    stbi_image_free(data);
  }
  return p;
}

}  // namespace vantrel::test
