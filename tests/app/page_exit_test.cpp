// The page-exit record the restart writes: its text, owner-only mode, the
// atomic replace, and the calls that write nothing.
#include "app/session/page_exit.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace vantrel_app {
namespace {

namespace fs = std::filesystem;

std::string pageExitText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(PageExit, WritesReasonAndTimeOwnerOnly) {
  const fs::path dir = fs::temp_directory_path() / ("vantrel-page-exit-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  const fs::path file = dir / "page.exit.v1";

  EXPECT_TRUE(writePageExit(dir.string(), "update", 1765958400123));
  EXPECT_EQ(pageExitText(file), "update 1765958400123");
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Replaced whole, no temporary left behind.
  EXPECT_TRUE(writePageExit(dir.string(), "quit", 5));
  EXPECT_EQ(pageExitText(file), "quit 5");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

  // An empty reason or folder writes nothing.
  EXPECT_FALSE(writePageExit(dir.string(), "", 7));
  EXPECT_FALSE(writePageExit("", "update", 7));
  EXPECT_EQ(pageExitText(file), "quit 5");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vantrel_app
