// Whole-file reads: regular files read whole across the 64 KiB blocks; paths
// that are not regular files fail at once (a FIFO never blocks), the size cap
// holds, and a failure leaves the vector empty.
#include "core/file_bytes.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace vantrel;

struct TempFolder {
  fs::path path;
  TempFolder() {
    char pattern[] = "/tmp/vantrel_file_bytes_XXXXXX";
    path = ::mkdtemp(pattern);
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream(path / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return (path / name).string();
  }
};

std::vector<uint8_t> pattern(size_t size) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t(i * 7 + i / 251);
  return bytes;
}

TEST(ReadFileBytes, ReadsRegularFilesWholeAcrossBlockEdges) {
  TempFolder dir;
  for (size_t size : {size_t(0), size_t(1), size_t(65535), size_t(65536), size_t(65537), size_t(200001)}) {
    const std::vector<uint8_t> bytes = pattern(size);
    std::vector<uint8_t> out = {1, 2, 3};  // replaced, not appended to
    ASSERT_TRUE(readFileBytes(dir.write("f" + std::to_string(size), bytes), out)) << size;
    EXPECT_EQ(out, bytes) << size;
  }
}

TEST(ReadFileBytes, WhatIsNotARegularFileFailsAtOnceAndLeavesTheVectorEmpty) {
  TempFolder dir;
  const std::string fifo = (dir.path / "pipe").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // no writer: opening it for reading would block
  const struct {
    std::string path;
    FileReadStatus status;
  } cases[] = {
      {(dir.path / "missing").string(), FileReadStatus::cannotOpen},
      {"", FileReadStatus::cannotOpen},
      {dir.path.string(), FileReadStatus::notRegular},
      {fifo, FileReadStatus::notRegular},
      {"/dev/null", FileReadStatus::notRegular},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> out = {9};
    EXPECT_FALSE(readFileBytes(c.path, out)) << c.path;
    EXPECT_TRUE(out.empty()) << c.path;
    EXPECT_EQ(readWholeFile(c.path, UINT64_MAX, out), c.status) << c.path;
  }
}

TEST(ReadFileBytes, FilesAboveTheLimitAreRefusedBeforeAnyAllocation) {
  TempFolder dir;
  const std::string path = dir.write("big", pattern(4097));
  std::vector<uint8_t> out;
  EXPECT_EQ(readWholeFile(path, 4096, out), FileReadStatus::tooLarge);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(readWholeFile(path, 4097, out), FileReadStatus::ok);
  // The loaders' cap: a sparse file one byte above 512 MiB takes no disk space.
  const std::string sparse = (dir.path / "sparse").string();
  ASSERT_EQ(::truncate(dir.write("sparse", {}).c_str(), off_t(kMaxLoadedFileBytes) + 1), 0);
  EXPECT_FALSE(readFileBytes(sparse, out));
  EXPECT_EQ(readWholeFile(sparse, kMaxLoadedFileBytes, out), FileReadStatus::tooLarge);
}

TEST(ReadFileBytes, TheTextFormSharesTheReader) {
  TempFolder dir;
  std::string text;
  ASSERT_EQ(readWholeFile(dir.write("t", {'a', 0, 'b'}), UINT64_MAX, text), FileReadStatus::ok);
  EXPECT_EQ(text, std::string("a\0b", 3));
  EXPECT_EQ(readWholeFile(dir.path, UINT64_MAX, text), FileReadStatus::notRegular);
  EXPECT_TRUE(text.empty());
}

}  // namespace
