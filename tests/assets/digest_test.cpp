#include "assets/digest.h"

#include <gtest/gtest.h>

#include "tests/assets/scratch.h"

namespace vantrel::assets {
namespace {

namespace fs = std::filesystem;

using fixture::ScratchDir;
using fixture::writeFile;

constexpr const char* kEmptySha = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
constexpr const char* kAbcSha = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

TEST(Sha256, KnownDigestsInLowerCaseHex) {
  EXPECT_EQ(sha256Hex(nullptr, 0), kEmptySha);
  EXPECT_EQ(sha256Hex("abc"), kAbcSha);
}

TEST(Sha256, HasherInPiecesEqualsOneShot) {
  std::string text;
  for (int i = 0; i < 100000; ++i) text.push_back(static_cast<char>(i * 7));
  Sha256Hasher hasher;
  hasher.add(text.data(), 0);  // adds nothing
  for (size_t at = 0; at < text.size(); at += 4093) hasher.add(std::string_view(text).substr(at, 4093));
  EXPECT_EQ(hasher.finishHex(), sha256Hex(text));
  EXPECT_EQ(sha256Hex(text), test::sha256HexOf(text));
}

TEST(Sha256, FileDigestAcrossBlocksAndFailures) {
  ScratchDir dir;
  // Two and a half 1 MiB blocks, so the reads cross block boundaries.
  std::string bytes(2621440 + 3, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31 + (i >> 11));
  writeFile(dir / "big.bin", bytes);
  writeFile(dir / "empty.bin", "");

  std::string out = "untouched";
  ASSERT_TRUE(sha256FileHex(dir / "big.bin", out));
  EXPECT_EQ(out, test::sha256HexOf(bytes));
  ASSERT_TRUE(sha256FileHex(dir / "empty.bin", out));
  EXPECT_EQ(out, kEmptySha);

  out = "untouched";
  EXPECT_FALSE(sha256FileHex(dir / "missing.bin", out));
  EXPECT_FALSE(sha256FileHex(dir.path(), out));  // opens, but reading a folder fails
  EXPECT_EQ(out, "untouched");
}

TEST(Base64, StrictDecoding) {
  struct Case {
    const char* text;
    bool ok;
    std::string bytes;
  };
  const Case cases[] = {
      {"", true, ""},
      {"TWFu", true, "Man"},
      {"TWE=", true, "Ma"},
      {"TQ==", true, "M"},
      {"+/+/", true, "\xfb\xff\xbf"},
      {"TWFuTWE=\n", true, "ManMa"},
      {"TWFu \r\n \n", true, "Man"},
      {"\n", true, ""},
      {"TWF", false, ""},         // not a multiple of four
      {"TQ==TWFu", false, ""},    // "=" outside the last group
      {"=QTW", false, ""},        // "=" in the first place
      {"T=WF", false, ""},        // "=" in the second place
      {"TW=u", false, ""},        // a character after "=" in its group
      {"TWFu\nTWFu", false, ""},  // a line break inside the text
      {"TW-u", false, ""},        // URL alphabet is not accepted
      {" TWFu", false, ""},       // leading space
      {"TWFu\t", false, ""},      // only spaces, CR and LF are dropped at the end
  };
  for (const Case& c : cases) {
    std::string out = "old";
    EXPECT_EQ(base64Decode(c.text, out), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(out, c.bytes) << c.text;
    }
  }
}

TEST(Base64, DecodesWhatOpenSslEncodes) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) {
    bytes.push_back(static_cast<char>(i));
    std::string out;
    ASSERT_TRUE(base64Decode(test::base64Encode(bytes), out)) << i;
    EXPECT_EQ(out, bytes);
  }
}

}  // namespace
}  // namespace vantrel::assets
