// The read-only whole-file mapper: regular files map, everything else is refused
// without blocking, and a mapping survives the file being replaced by rename.
#include "core/mapped_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using vantrel::MappedFile;

struct TempFolder {
  fs::path path;
  TempFolder() {
    char pattern[] = "/tmp/vantrel_mapped_XXXXXX";
    path = ::mkdtemp(pattern);
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::string write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path / name, std::ios::binary) << bytes;
    return (path / name).string();
  }
};

int openDescriptors() {
  int n = 0;
  std::error_code ec;
  for (fs::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec)) ++n;
  return n;
}

TEST(MappedFile, MapsRegularFilesOnly) {
  TempFolder dir;
  const std::string regular = dir.write("pack.bin", std::string("VWPK\0\x01", 6));
  const std::string empty = dir.write("empty.bin", "");
  const std::string fifo = (dir.path / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string socketPath = (dir.path / "sock").string();
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, socketPath.c_str(), sizeof addr.sun_path - 1);
  ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);

  const int before = openDescriptors();
  auto file = MappedFile::open(regular);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->size(), 6u);
  EXPECT_EQ(std::memcmp(file->data(), "VWPK\0\x01", 6), 0);
  // Each of these returns at once (the FIFO has no writer) and leaves no descriptor behind.
  for (const std::string& path : {empty, fifo, socketPath, dir.path.string(), std::string("/dev/null"),
                                  (dir.path / "missing").string(), std::string()}) {
    EXPECT_FALSE(MappedFile::open(path)) << path;
  }
  EXPECT_EQ(openDescriptors(), before);
  ::close(sock);
}

TEST(MappedFile, MappingOutlivesReplacementByRename) {
  TempFolder dir;
  const std::string path = dir.write("w.vwpk", std::string(10000, 'a'));
  auto file = MappedFile::open(path);
  ASSERT_TRUE(file);
  const std::string fresh = dir.write("w.vwpk.tmp", "b");
  fs::rename(fresh, path);
  EXPECT_EQ(file->data()[9999], 'a');
  auto again = MappedFile::open(path);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->size(), 1u);
  EXPECT_EQ(again->data()[0], 'b');
}

}  // namespace
