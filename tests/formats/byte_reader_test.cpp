#include "assets/formats/byte_reader.h"

#include <gtest/gtest.h>

#include "tests/support/legacy_bytes.h"

namespace vantrel::legacy {
namespace {

using test::LegacyBytes;

TEST(ByteReader, ShortReadsYieldZeroMoveToTheEndAndNeverRecover) {
  const uint8_t bytes[] = {1, 2, 3};
  ByteReader r(bytes);
  EXPECT_EQ(r.readU32(), 0u);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.pos, 3u);
  EXPECT_EQ(r.readU8(), 0u);
  r.seek(0);
  EXPECT_FALSE(r.ok);  // ok never comes back, even after a valid seek
  EXPECT_EQ(r.readU8(), 1u);
  EXPECT_FALSE(r.ok);
}

TEST(ByteReader, ReadsLittleEndianValues) {
  LegacyBytes b;
  b.u8(0xAB).u16(0x1234).u32(0xDEADBEEF).f32(-2.5f).i32(-7);
  ByteReader r(b.view());
  EXPECT_EQ(r.readU8(), 0xAB);
  EXPECT_EQ(r.readU16(), 0x1234);
  EXPECT_EQ(r.readU32(), 0xDEADBEEFu);
  EXPECT_EQ(r.readF32(), -2.5f);
  EXPECT_EQ(r.readI32(), -7);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.remaining(), 0u);
}

TEST(ByteReader, MatrixStoresZeroForEveryValueThatDoesNotFit) {
  LegacyBytes b;
  for (int i = 1; i <= 10; ++i) b.f32(float(i));
  b.u16(0xFFFF);
  ByteReader r(b.view());
  const Mat4 m = r.readMatrix16();
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.pos, b.size());
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], i < 10 ? float(i + 1) : 0.0f) << i;
}

TEST(ByteReader, StringsEndAtTheFirstZeroButConsumeTheirWholeLength) {
  LegacyBytes b;
  b.u32(8).raw(std::string_view("abc\0\0\0\0\0", 8)).str("tail");
  ByteReader r(b.view());
  EXPECT_EQ(r.readString(), "abc");
  EXPECT_EQ(r.pos, 12u);
  EXPECT_EQ(r.readString(), "tail");
  EXPECT_TRUE(r.ok);
}

TEST(ByteReader, StringLongerThanTheRestIsEmptyAndFails) {
  LegacyBytes b;
  b.u32(9).raw(std::string_view("abcdefgh"));
  ByteReader r(b.view());
  EXPECT_EQ(r.readString(), "");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.pos, b.size());

  const uint8_t two[] = {5, 0};  // not even the length word
  ByteReader s(two);
  EXPECT_EQ(s.readString(), "");
  EXPECT_FALSE(s.ok);
  EXPECT_EQ(s.pos, 2u);
}

TEST(ByteReader, SeekAndSkipStopAtTheEnd) {
  const uint8_t bytes[8] = {};
  ByteReader r(bytes);
  r.seek(8);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.pos, 8u);
  r.seek(9);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.pos, 8u);

  ByteReader s(bytes);
  s.skip(5);
  EXPECT_TRUE(s.ok);
  s.skip(4);
  EXPECT_FALSE(s.ok);
  EXPECT_EQ(s.pos, 8u);

  ByteReader t(bytes);
  t.skip(UINT64_MAX);  // no wrap-around
  EXPECT_FALSE(t.ok);
  EXPECT_EQ(t.pos, 8u);
}

TEST(ByteReader, HasRoomCountsAWidthOfZeroAsOneAndFailsInPlace) {
  const uint8_t bytes[10] = {};
  ByteReader r(bytes);
  r.skip(2);
  EXPECT_TRUE(r.hasRoom(8, 0));
  EXPECT_TRUE(r.hasRoom(2, 4));
  EXPECT_TRUE(r.ok);
  EXPECT_FALSE(r.hasRoom(9, 0));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.pos, 2u);  // the position stays
  ByteReader huge(bytes);
  EXPECT_FALSE(huge.hasRoom(UINT64_MAX, UINT64_MAX / 2));
}

TEST(ByteReader, StartsInsideALargerImage) {
  const uint8_t bytes[] = {9, 8, 7, 6};
  ByteReader r(std::span<const uint8_t>(bytes), 2);
  EXPECT_EQ(r.readU16(), 0x0607);
  ByteReader beyond(std::span<const uint8_t>(bytes), 5);
  EXPECT_FALSE(beyond.ok);
  EXPECT_EQ(beyond.pos, 4u);
}

TEST(ReadSignature, PassesOnThePrefixAndReturnsTheWholeText) {
  LegacyBytes b;
  b.signature("QKZVRES 0109").u32(1);
  ByteReader r(b.view());
  std::string error = "untouched";
  auto text = readSignature(r, "QKZVRES", &error);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "QKZVRES 0109");
  EXPECT_EQ(r.pos, 12u);
  EXPECT_EQ(error, "untouched");
}

TEST(ReadSignature, FailuresNameTheTextReadAndThePrefix) {
  struct Case {
    std::string bytes;
    std::string message;
  };
  const Case cases[] = {
      {"QKZVBMS 0110", R"(Unexpected signature: "QKZVBMS 0110" (expected "QKZVRES"))"},
      {std::string("QKZV\0RES 0109", 12), R"(Unexpected signature: "QKZV" (expected "QKZVRES"))"},
      {"QKZVRE", R"(Unexpected signature: "" (expected "QKZVRES"))"},    // fewer than 12 bytes
      {"QKZVRES0", R"(Unexpected signature: "" (expected "QKZVRES"))"},  // 8 bytes
  };
  for (const Case& c : cases) {
    std::span<const uint8_t> view(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
    ByteReader r(view);
    std::string error;
    EXPECT_FALSE(readSignature(r, "QKZVRES", &error)) << c.message;
    EXPECT_EQ(error, c.message);
    EXPECT_FALSE(readSignature(r, "QKZVRES", nullptr));  // no sink: no crash, same result
  }
}

TEST(ReadSignature, FailsWhenTheReaderHasAlreadyFailed) {
  LegacyBytes b;
  b.signature("QKZVRES 0109");
  ByteReader r(b.view());
  r.ok = false;
  std::string error;
  EXPECT_FALSE(readSignature(r, "QKZVRES", &error));
  EXPECT_EQ(error, R"(Unexpected signature: "QKZVRES 0109" (expected "QKZVRES"))");
}

}  // namespace
}  // namespace vantrel::legacy
