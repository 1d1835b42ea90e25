// The safe unpacker on packages written with libarchive: plain files and
// folders land with masked modes; unsafe entries, too many entries, too many
// bytes and damaged packages are refused without writing outside the target.
#include "assets/safe_unpack.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/assets/scratch.h"
#include "tests/support/release_package.h"

namespace vantrel::assets {
namespace {

namespace fs = std::filesystem;
using fixture::readFile;
using fixture::ScratchDir;
using fixture::writeFile;
using Entry = test::PackageEntry;

class SafeUnpack : public ::testing::Test {
 protected:
  UnpackResult unpack(const std::vector<Entry>& entries, const UnpackLimits& limits = {}) {
    writeFile(package, test::zipPackage(entries));
    return unpackZip(package.string(), target.string(), limits);
  }
  // Every path below the scratch folder, outside the target folder.
  std::vector<std::string> outsideTarget() const {
    std::vector<std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(dir.path())) {
      const std::string p = e.path().string();
      if (p.rfind(target.string(), 0) != 0 && e.path() != package && e.path() != target) found.push_back(p);
    }
    return found;
  }
  static unsigned modeOf(const fs::path& p) {
    struct stat st {};
    ::lstat(p.c_str(), &st);
    return st.st_mode & 07777;
  }

  ScratchDir dir;
  fs::path package = dir / "p.zip";
  fs::path target = dir / "stage";
  void SetUp() override { fs::create_directories(target); }
};

TEST_F(SafeUnpack, UnpacksFilesAndFoldersWithMaskedModes) {
  const mode_t old = ::umask(022);
  const UnpackResult r = unpack({
      {"game/", Entry::Type::Folder, "", 0777},
      {"game/vantrel", Entry::Type::File, "#!/bin/sh\n", 04777},
      {"game/lib/libx.so", Entry::Type::File, "so", 02775},
      {"game/readme.txt", Entry::Type::File, std::string(70000, 'r'), 0666, "", true},
      {"empty.txt", Entry::Type::File, "", 0600},
  });
  ::umask(old);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.entries, 5u);
  EXPECT_EQ(r.bytes, 10u + 2u + 70000u);
  EXPECT_EQ(readFile(target / "game/vantrel"), "#!/bin/sh\n");
  EXPECT_EQ(readFile(target / "game/readme.txt"), std::string(70000, 'r'));
  EXPECT_TRUE(fs::is_regular_file(target / "empty.txt"));
  EXPECT_EQ(modeOf(target / "game"), 0755u);
  EXPECT_EQ(modeOf(target / "game/vantrel"), 0755u);  // execute kept, set-user-id and writes dropped
  EXPECT_EQ(modeOf(target / "game/lib/libx.so"), 0755u);
  EXPECT_EQ(modeOf(target / "game/readme.txt"), 0644u);
  EXPECT_EQ(modeOf(target / "empty.txt"), 0600u);
  EXPECT_TRUE(outsideTarget().empty());
}

TEST_F(SafeUnpack, RefusesUnsafeEntriesWithoutWritingOutside) {
  const std::string absolute = (dir / "escaped-abs").string();
  const struct {
    const char* name;
    Entry entry;
  } cases[] = {
      {"dot-dot", {"../escaped", Entry::Type::File, "x"}},
      {"inner dot-dot", {"a/../../escaped", Entry::Type::File, "x"}},
      {"absolute", {absolute, Entry::Type::File, "x"}},
      {"symbolic link", {"link", Entry::Type::Symlink, "", 0777, "../escaped"}},
      {"symbolic link to a folder", {"up", Entry::Type::Symlink, "", 0777, ".."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(target);
    fs::create_directories(target);
    // A harmless entry first, the unsafe one, then one that would write through it.
    const UnpackResult r =
        unpack({{"ok.txt", Entry::Type::File, "fine"}, c.entry, {"up/escaped", Entry::Type::File, "x"}});
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(readFile(target / "ok.txt"), "fine");
    EXPECT_TRUE(outsideTarget().empty()) << testing::PrintToString(outsideTarget());
    EXPECT_FALSE(fs::exists(fs::symlink_status(target / "link")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(target / "up")));
  }
}

TEST_F(SafeUnpack, CapsEntriesAndBytes) {
  const std::vector<Entry> four = {{"a", Entry::Type::File, "123456"},
                                   {"b", Entry::Type::File, "12345"},
                                   {"c/", Entry::Type::Folder},
                                   {"d", Entry::Type::File, ""}};
  const struct {
    uint64_t entries, bytes;
    bool ok;
  } cases[] = {{4, 11, true}, {3, 11, false}, {4, 10, false}, {4, 6, false}};
  for (const auto& c : cases) {
    fs::remove_all(target);
    fs::create_directories(target);
    const UnpackResult r = unpack(four, UnpackLimits{c.entries, c.bytes});
    EXPECT_EQ(r.ok, c.ok) << c.entries << " entries, " << c.bytes << " bytes: " << r.error;
  }
}

TEST_F(SafeUnpack, RefusesDamagedPackagesAndMissingTargets) {
  std::string bytes = test::zipPackage({{"a.txt", Entry::Type::File, std::string(5000, 'a')}});
  const struct {
    const char* name;
    std::string package;
  } cases[] = {
      {"empty", ""},
      {"not a zip", "hello, this is text"},
      {"cut short", bytes.substr(0, bytes.size() / 2)},
  };
  for (const auto& c : cases) {
    writeFile(package, c.package);
    EXPECT_FALSE(unpackZip(package.string(), target.string()).ok) << c.name;
  }
  writeFile(package, bytes);
  EXPECT_FALSE(unpackZip((dir / "missing.zip").string(), target.string()).ok);
  EXPECT_FALSE(unpackZip(package.string(), (dir / "no-such-folder").string()).ok);
  EXPECT_TRUE(unpackZip(package.string(), target.string()).ok);
}

}  // namespace
}  // namespace vantrel::assets
