#include "app/desktop/instance_guard.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace {

using namespace vantrel::desktop;
namespace fs = std::filesystem;

class InstanceGuard : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(::testing::TempDir()) / ("guard-" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "runtime");
    fs::create_directories(root_ / "data" / "sub");
    setenv("XDG_RUNTIME_DIR", (root_ / "runtime").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("XDG_RUNTIME_DIR");
    fs::remove_all(root_);
  }
  fs::path root_;
};

TEST_F(InstanceGuard, OneFolderHasOneSpelling) {
  const std::string data = (root_ / "data").string();
  fs::create_directory_symlink(root_ / "data", root_ / "link");
  const std::string cwd = fs::current_path().string();
  fs::current_path(root_);
  for (const std::string& other : {data + "/", data + "//", data + "/sub/..", data + "/./", std::string("data"),
                                   std::string("./data/"), (root_ / "link").string()}) {
    EXPECT_EQ(canonicalDataDir(other), data) << other;
  }
  fs::current_path(cwd);
  // Case is kept: the file system tells "Data" and "data" apart.
  EXPECT_NE(canonicalDataDir((root_ / "Data").string()), data);
  EXPECT_NE(dataDirHash(data), dataDirHash((root_ / "Data").string()));
  EXPECT_EQ(canonicalDataDir("/"), "/");
}

TEST_F(InstanceGuard, SecondHolderIsRefusedUntilTheFirstLetsGo) {
  const std::string data = (root_ / "data").string();
  ASSERT_TRUE(acquireDataDirGuard(data, 0));
  // Another open file description of the same lock file conflicts, as another
  // process would; the second spelling reaches the same file.
  EXPECT_FALSE(acquireDataDirGuard(data + "/", 0));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(acquireDataDirGuard(data + "/sub/..", 300));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
  EXPECT_TRUE(acquireDataDirGuard((root_ / "data" / "sub").string(), 0));  // another folder
  int locks = 0;
  for (const auto& e : fs::directory_iterator(root_ / "runtime")) {
    EXPECT_EQ(e.path().filename().string().rfind("VantrelNativeDesktop-", 0), 0u);
    ++locks;
  }
  EXPECT_EQ(locks, 2);
}

TEST_F(InstanceGuard, FallbackFolderIsPrivate) {
  unsetenv("XDG_RUNTIME_DIR");
  setenv("XDG_DATA_HOME", (root_ / "xdg").c_str(), 1);
  const std::string folder = lockFolder();
  EXPECT_EQ(folder, (root_ / "xdg" / "Vantrel" / "locks").string());
  struct stat st{};
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A folder open to others is closed; a link in its place is refused.
  chmod(folder.c_str(), 0777);
  EXPECT_EQ(lockFolder(), folder);
  stat(folder.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  fs::remove(folder);
  fs::create_directory_symlink(root_ / "runtime", folder);
  EXPECT_EQ(lockFolder(), "");
  unsetenv("XDG_DATA_HOME");
}

TEST_F(InstanceGuard, TwoSlots) {
  EXPECT_TRUE(InstanceSlots(0));
  EXPECT_TRUE(fs::exists(root_ / "runtime" / "VantrelNativeSlot-0.lock"));
}

}  // namespace
