// The integrity audit's reading of the texture cache index and stamp.
#include "app/boot/texture_index.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vantrel_app::scanTextureIndex;
using vantrel_app::stampGeneration;

const std::string kIndexDigest(64, 'a');

TEST(TextureIndexScan, EntriesAndGeneration) {
  const vantrel_app::TextureIndex index = scanTextureIndex(
      R"({"generation": "g7", "files": [["a/b.ddj", 120, ")" + kIndexDigest + R"("], ["skip.ddj",5,")" +
      std::string(63, 'b') + R"("],["c.ddj",7,")" + kIndexDigest + R"("]]})");
  EXPECT_TRUE(index.readable);
  EXPECT_EQ(index.generation, "g7");
  ASSERT_EQ(index.files.size(), 2u);  // the 63-character digest is ignored
  EXPECT_EQ(index.files[0].name, "a/b.ddj");
  EXPECT_EQ(index.files[0].size, 120u);
  EXPECT_EQ(index.files[1].name, "c.ddj");
  EXPECT_EQ(index.files[1].size, 7u);
}

TEST(TextureIndexScan, EdgeCases) {
  struct Case {
    const char* name;
    std::string text;
    bool readable;
    std::string generation;
    size_t files;
    uint64_t firstSize;
  } cases[] = {
      {"no generation", R"({"files":[["a.ddj",1,")" + kIndexDigest + R"("]]})", true, "", 1, 1},
      {"no files key", R"({"generation":"g"})", false, "g", 0, 0},
      {"no bracket after files", R"({"generation":"g","files":{}})", false, "g", 0, 0},
      {"entry without digest ends the scan",
       R"({"files":[["a.ddj",1],["b.ddj",2,")" + kIndexDigest + R"("]]})", true, "", 0, 0},
      {"size saturates", R"({"files":[["a.ddj",99999999999999999999999,")" + kIndexDigest + R"("]]})", true,
       "", 1, UINT64_MAX},
      {"empty", "", false, "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const vantrel_app::TextureIndex index = scanTextureIndex(c.text);
    EXPECT_EQ(index.readable, c.readable);
    EXPECT_EQ(index.generation, c.generation);
    ASSERT_EQ(index.files.size(), c.files);
    if (c.files > 0) EXPECT_EQ(index.files[0].size, c.firstSize);
  }
}

TEST(TextureIndexScan, StampLine) {
  EXPECT_EQ(stampGeneration("g7\r\nmore\n"), "g7");
  EXPECT_EQ(stampGeneration("g7"), "g7");
  EXPECT_EQ(stampGeneration("g7\r\r\n"), "g7\r");
  EXPECT_EQ(stampGeneration(""), "");
}

}  // namespace
