// Compares a read-back picture with its stored reference. A missing reference
// is written and the test fails, so a new picture is looked at before it is
// committed; with VANTREL_WRITE_REFERENCES set every reference is rewritten.
// A picture too far off is written as "<name>.actual.png" in the temporary
// folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "gfx_render.h"

namespace vantrel::rml::test {

inline void expectReferencePicture(const Image& image, const std::filesystem::path& reference) {
  std::string error;
  const bool rewrite = std::getenv("VANTREL_WRITE_REFERENCES") != nullptr;
  if (rewrite || !std::filesystem::exists(reference)) {
    ASSERT_TRUE(writePng(reference, image, &error)) << error;
    if (!rewrite) ADD_FAILURE() << "no reference picture; wrote " << reference << " - look at it before committing it";
    return;
  }
  Image expected;
  ASSERT_TRUE(readPng(reference, expected, &error)) << error;
  const ImageDifference d = compareImages(image, expected);
  ASSERT_TRUE(d.sameSize) << reference;
  const bool close = d.meanAbsolute < 1.0 && d.farPixelShare < 0.002;
  const std::filesystem::path actual =
      std::filesystem::temp_directory_path() / (reference.stem().string() + ".actual.png");
  if (!close) writePng(actual, image);
  EXPECT_TRUE(close) << reference.filename() << ": mean channel difference " << d.meanAbsolute << ", "
                     << d.farPixelShare * 100 << "% of pixels far off; the picture is " << actual;
}

}  // namespace vantrel::rml::test
