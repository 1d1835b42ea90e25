// The self-updater against the loopback asset host with packages made in the
// test: download, checks and staging, every refusal, the guards of a start,
// the swap with its ".old" entries and relaunch of the new program, the
// roll-back of a failed swap, the cleanup at the next start, and a shutdown
// or an exit in the middle of a slow download.
#include "assets/self_updater.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "assets/digest.h"
#include "core/platform.h"
#include "core/props.h"
#include "tests/app/log_capture.h"
#include "tests/assets/scratch.h"
#include "tests/support/asset_host.h"
#include "tests/support/release_package.h"
#include "tests/support/test_pki.h"

extern char** environ;

namespace vantrel::assets {
namespace {

namespace fs = std::filesystem;
using fixture::readFile;
using fixture::ScratchDir;
using fixture::writeFile;
using Entry = test::PackageEntry;

constexpr const char* kUpdaterTag = "VantrelUpdater";
constexpr const char* kPackagePath = "pkg/vantrel-7.zip";

bool updaterEventually(const std::function<bool()>& done, int seconds = 30) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Every entry below a folder with its content ("/" for folders), "update" left out.
std::map<std::string, std::string> treeOf(const fs::path& root) {
  std::map<std::string, std::string> tree;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string rel = fs::relative(it->path(), root).string();
    if (rel == "update") {
      it.disable_recursion_pending();
      continue;
    }
    tree[rel] = it->is_directory() ? "/" : readFile(it->path());
  }
  return tree;
}

// A stand-in program: records the arguments it was started with.
std::string recorderScript(const fs::path& ran, const std::string& version) {
  return "#!/bin/sh\necho \"" + version + " $@\" > '" + ran.string() + ".tmp' && mv '" + ran.string() +
         ".tmp' '" + ran.string() + "'\n";
}

class SelfUpdate : public ::testing::Test {
 protected:
  void SetUp() override {
    resetSelfUpdateForTesting();
    writeFile(dir / "ca.pem", test::trustedIdentity().caPem);
    ::setenv("VANTREL_TEST_CA_BUNDLE", (dir / "ca.pem").string().c_str(), 1);
    systemPropertySet("debug.vantrel.bundled", "1");
    writeFile(program, recorderScript(ran, "old"));
    fs::permissions(program, fs::perms::owner_all);
    saveStartArguments(program.string(), {program.string(), "--data", "d"});
  }
  void TearDown() override {
    resetSelfUpdateForTesting();
    setSelfUpdateRenameHookForTesting({});
    systemPropertySet("debug.vantrel.bundled", "");
    ::unsetenv("VANTREL_TEST_CA_BUNDLE");
    saveStartArguments(std::string(), {});
  }

  std::string url() const { return host.baseUrl() + kPackagePath; }
  // Serves the package and downloads it with its own size and digest unless
  // others are given; waits for the end of the download.
  void download(const std::string& bytes, int64_t size = -1, std::string sha = {}) {
    host.serve(kPackagePath, bytes);
    startSelfUpdate(url(), sha.empty() ? sha256Hex(bytes) : sha, size < 0 ? int64_t(bytes.size()) : size, 7);
    ASSERT_TRUE(updaterEventually([] { return selfUpdateState() != kSelfUpdateDownloading; }));
  }
  // A release in one top folder: the new program and a library folder.
  std::string release(std::vector<Entry> extra = {}) const {
    std::vector<Entry> entries = {{"vantrel-7/vantrel", Entry::Type::File, recorderScript(ran, "new"), 0755},
                                  {"vantrel-7/lib/libgame.so", Entry::Type::File, "new library"}};
    entries.insert(entries.end(), extra.begin(), extra.end());
    return test::zipPackage(entries);
  }

  ScratchDir dir;
  fs::path game = dir / "game";
  fs::path program = game / "vantrel";
  fs::path ran = dir / "ran.txt";
  test::LoopbackAssetHost host;
};

TEST_F(SelfUpdate, StagesAGoodPackageInItsTopFolder) {
  LogCapture log;
  // Entries directly in the package that hold no program are ignored.
  download(release({{"notes.txt", Entry::Type::File, "top level"}}));
  EXPECT_EQ(selfUpdateState(), kSelfUpdateReady);
  EXPECT_EQ(selfUpdateProgress(), 1000);
  const fs::path root = game / "update/stage/vantrel-7";
  EXPECT_EQ(readFile(game / "update/root.txt"), root.string());
  EXPECT_FALSE(fs::exists(game / "update/update.zip"));
  EXPECT_EQ(fs::status(root / "vantrel").permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
  const auto lines = log.lines(kUpdaterTag);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "update to version code 7");
  EXPECT_EQ(lines[1],
            "downloading " + url() + " (" + std::to_string(host.stats(kPackagePath).bodyBytes) + " bytes)");
  EXPECT_EQ(lines[2], "update ready (" + root.string() + ")");
  EXPECT_EQ(readFile(program), recorderScript(ran, "old"));  // nothing swapped yet
}

TEST_F(SelfUpdate, FailedDownloadsLeaveTheProgramFolderAlone) {
  const std::string good = release();
  const std::string absolute = (dir / "escaped-abs").string();
  const struct {
    const char* name;
    std::string package;
    int64_t size;
    std::string sha;
    std::string message;
  } cases[] = {
      {"size", good, int64_t(good.size()) + 1, sha256Hex(good), "size differs from linux-x86_64.json"},
      {"digest", good, -1, sha256Hex("other"), "sha256 differs from linux-x86_64.json"},
      {"data", release({{"vantrel-7/data/player.cfg", Entry::Type::File, "theirs"}}), -1, "",
       "the update carries a data directory (refused: player data is never replaced)"},
      {"no program", test::zipPackage({{"other/launcher", Entry::Type::File, "x", 0755}}), -1, "",
       "the update has no game exe (vantrel)"},
      {"dot-dot", release({{"../escaped", Entry::Type::File, "x"}}), -1, "", "cannot extract the update zip"},
      {"absolute", release({{absolute, Entry::Type::File, "x"}}), -1, "", "cannot extract the update zip"},
      {"link", release({{"vantrel-7/lib/up", Entry::Type::Symlink, "", 0777, "../../.."}}), -1, "",
       "cannot extract the update zip"},
  };
  writeFile(game / "data/player.cfg", "mine");
  const auto before = treeOf(game);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    resetSelfUpdateForTesting();
    download(c.package, c.size, c.sha);
    EXPECT_EQ(selfUpdateState(), kSelfUpdateFailed);
    ASSERT_FALSE(log.lines(kUpdaterTag).empty());
    EXPECT_EQ(log.lines(kUpdaterTag).back(), "update failed: " + c.message);
    EXPECT_EQ(treeOf(game), before);
    EXPECT_FALSE(fs::exists(game / "update/escaped"));
    EXPECT_FALSE(fs::exists(dir / "escaped"));
    EXPECT_FALSE(fs::exists(absolute));
  }
}

TEST_F(SelfUpdate, HttpFailuresNameTheStatus) {
  LogCapture log;
  host.script(kPackagePath, {test::HttpReply{404}});
  startSelfUpdate(url(), std::string(64, 'a'), 10, 7);
  ASSERT_TRUE(updaterEventually([] { return selfUpdateState() != kSelfUpdateDownloading; }));
  EXPECT_EQ(selfUpdateState(), kSelfUpdateFailed);
  EXPECT_EQ(log.lines(kUpdaterTag).back(), "update failed: http status 404 ");

  test::HttpReply dropped;
  dropped.dropConnection = true;
  host.script(kPackagePath, {dropped});
  startSelfUpdate(url(), std::string(64, 'a'), 10, 7);
  ASSERT_TRUE(updaterEventually([] { return selfUpdateState() != kSelfUpdateDownloading; }));
  EXPECT_EQ(selfUpdateState(), kSelfUpdateFailed);
  EXPECT_EQ(log.lines(kUpdaterTag).back().rfind("update failed: http status 0 ", 0), 0u);
}

TEST_F(SelfUpdate, StartGuardsChangeNothing) {
  LogCapture log;
  const std::string good = release();
  host.serve(kPackagePath, good);
  const std::string sha = sha256Hex(good);
  const int64_t size = static_cast<int64_t>(good.size());
  const struct {
    const char* name;
    std::string url;
    std::string sha;
    int64_t size;
  } cases[] = {
      {"http", "http" + url().substr(5), sha, size},
      {"no scheme", "127.0.0.1/" + std::string(kPackagePath), sha, size},
      {"digest of 63", url(), sha.substr(1), size},
      {"size 0", url(), sha, 0},
  };
  for (const auto& c : cases) {
    startSelfUpdate(c.url, c.sha, c.size, 7);
    EXPECT_EQ(selfUpdateState(), kSelfUpdateIdle) << c.name;
  }
  systemPropertySet("debug.vantrel.bundled", "true");
  EXPECT_FALSE(selfUpdateAvailable());
  startSelfUpdate(url(), sha, size, 7);
  EXPECT_EQ(selfUpdateState(), kSelfUpdateIdle);
  EXPECT_EQ(host.stats(kPackagePath).requests, 0u);
  EXPECT_TRUE(log.lines(kUpdaterTag).empty());

  // A slow answer keeps the download running; a second start is ignored.
  systemPropertySet("debug.vantrel.bundled", "1");
  test::HttpReply slow;
  slow.body = good;
  slow.delayMs = 1500;
  host.script(kPackagePath, {slow});
  startSelfUpdate(url(), sha, size, 7);
  EXPECT_EQ(selfUpdateState(), kSelfUpdateDownloading);
  startSelfUpdate(url(), sha, size, 8);
  ASSERT_TRUE(updaterEventually([] { return selfUpdateState() != kSelfUpdateDownloading; }));
  EXPECT_EQ(selfUpdateState(), kSelfUpdateReady);
  EXPECT_EQ(host.stats(kPackagePath).requests, 1u);
  EXPECT_EQ(log.lines(kUpdaterTag).front(), "update to version code 7");

  // From ready a new start downloads again.
  host.serve(kPackagePath, good);
  startSelfUpdate(url(), sha, size, 9);
  ASSERT_TRUE(updaterEventually([] { return selfUpdateState() != kSelfUpdateDownloading; }));
  EXPECT_EQ(selfUpdateState(), kSelfUpdateReady);
  EXPECT_EQ(host.stats(kPackagePath).requests, 2u);
}

TEST_F(SelfUpdate, AppliesMovesAsideRelaunchesAndCleansUpNextStart) {
  LogCapture log;
  writeFile(game / "vantrel.old", "from an earlier update");
  writeFile(game / "lib/libgame.so", "old library");
  writeFile(game / "keep.txt", "not in the release");
  writeFile(game / "data/player.cfg", "mine");
  download(
      release({{"vantrel-7/new.txt", Entry::Type::File, "added"}, {"vantrel-7/data", Entry::Type::Folder}}));
  // A "data" entry is refused before any swap.
  EXPECT_EQ(selfUpdateState(), kSelfUpdateFailed);
  resetSelfUpdateForTesting();
  download(release({{"vantrel-7/new.txt", Entry::Type::File, "added"}}));
  ASSERT_EQ(selfUpdateState(), kSelfUpdateReady);

  int quits = 0;
  int window = 0;
  setOwnWindow(&window);
  setQuitAction([&] { ++quits; });
  applySelfUpdate();
  setOwnWindow(nullptr);
  setQuitAction({});

  EXPECT_EQ(quits, 1);
  EXPECT_EQ(selfUpdateState(), kSelfUpdateApplying);
  EXPECT_EQ(log.lines(kUpdaterTag).back(), "update installed (3 entries), restarting");
  EXPECT_EQ(readFile(program), recorderScript(ran, "new"));
  EXPECT_EQ(readFile(game / "vantrel.old"), recorderScript(ran, "old"));
  EXPECT_EQ(readFile(game / "lib/libgame.so"), "new library");
  EXPECT_EQ(readFile(game / "lib.old/libgame.so"), "old library");
  EXPECT_EQ(readFile(game / "new.txt"), "added");
  EXPECT_EQ(readFile(game / "keep.txt"), "not in the release");
  EXPECT_EQ(readFile(game / "data/player.cfg"), "mine");
  // The new program was started with the old arguments.
  ASSERT_TRUE(updaterEventually([&] { return fs::exists(ran); }));
  EXPECT_EQ(readFile(ran), "new --data d --restarted\n");
  // A second apply does nothing: the state is no longer ready.
  applySelfUpdate();
  EXPECT_EQ(quits, 1);

  // The next process removes the ".old" entries and the work folder.
  resetSelfUpdateForTesting();
  EXPECT_TRUE(selfUpdateAvailable());
  EXPECT_FALSE(fs::exists(game / "vantrel.old"));
  EXPECT_FALSE(fs::exists(game / "lib.old"));
  EXPECT_FALSE(fs::exists(game / "update"));
  EXPECT_EQ(readFile(game / "data/player.cfg"), "mine");
  EXPECT_EQ(readFile(game / "new.txt"), "added");
}

TEST_F(SelfUpdate, AFailedSwapRestoresThePreviousVersion) {
  const struct {
    const char* name;
    bool firstIsNew;
    bool failStagedMove;  // else the move aside of the second entry fails
  } cases[] = {
      {"replaced first entry restored", false, false},
      {"new first entry removed", true, false},
      {"failed move in after the move aside", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    resetSelfUpdateForTesting();
    fs::remove_all(game);
    writeFile(program, recorderScript(ran, "old"));
    if (!c.firstIsNew) writeFile(game / "a.txt", "old a");
    writeFile(game / "b.txt", "old b");
    const auto before = treeOf(game);
    download(test::zipPackage({{"a.txt", Entry::Type::File, "new a"},
                               {"b.txt", Entry::Type::File, "new b"},
                               {"vantrel", Entry::Type::File, "new program", 0755}}));
    ASSERT_EQ(selfUpdateState(), kSelfUpdateReady);
    const fs::path stagedB = game / "update/stage/b.txt";
    setSelfUpdateRenameHookForTesting([&](const fs::path& from, const fs::path& to) {
      return c.failStagedMove ? from == stagedB : (from == game / "b.txt" && to == game / "b.txt.old");
    });
    int quits = 0;
    int window = 0;
    setOwnWindow(&window);
    setQuitAction([&] { ++quits; });
    applySelfUpdate();
    setOwnWindow(nullptr);
    setQuitAction({});
    setSelfUpdateRenameHookForTesting({});

    EXPECT_EQ(quits, 0);
    EXPECT_EQ(selfUpdateState(), kSelfUpdateFailed);
    EXPECT_EQ(log.lines(kUpdaterTag).back(),
              "update failed: the swap failed; the previous version was restored");
    EXPECT_EQ(treeOf(game), before);
  }
}

TEST_F(SelfUpdate, ShutdownEndsASlowDownloadPromptly) {
  test::HttpReply slow;
  slow.body = std::string(64 * 1024, 's');
  slow.chunkBytes = 1024;
  slow.chunkDelayMs = 200;  // some 13 s for the whole body
  host.script(kPackagePath, {slow});
  startSelfUpdate(url(), sha256Hex(slow.body), int64_t(slow.body.size()), 7);
  ASSERT_TRUE(updaterEventually([] { return selfUpdateProgress() > 0; }));
  const auto before = std::chrono::steady_clock::now();
  shutdownSelfUpdate();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));
  EXPECT_EQ(selfUpdateState(), kSelfUpdateFailed);
  EXPECT_LT(selfUpdateProgress(), 1000);
}

// The body of the exit test, run in a process of its own: starts a slow
// download and lets the process end in the middle of it.
TEST(SelfUpdateExitChild, EndsDuringADownload) {
  const char* url = ::getenv("VANTREL_SELF_UPDATE_CHILD_URL");
  if (url == nullptr) GTEST_SKIP() << "run by SelfUpdateExit";
  saveStartArguments(::getenv("VANTREL_SELF_UPDATE_CHILD_EXE"), {});
  systemPropertySet("debug.vantrel.bundled", "1");
  startSelfUpdate(url, std::string(64, 'a'), 64 * 1024, 7);
  ASSERT_TRUE(updaterEventually([] { return selfUpdateProgress() > 0; }));
}

TEST_F(SelfUpdate, AProcessEndingMidDownloadExitsNormally) {
  test::HttpReply slow;
  slow.body = std::string(64 * 1024, 's');
  slow.chunkBytes = 1024;
  slow.chunkDelayMs = 200;
  host.script(kPackagePath, {slow});
  const std::string exe = fs::read_symlink("/proc/self/exe").string();
  std::vector<std::string> envText;
  for (char** e = environ; *e; ++e) envText.emplace_back(*e);
  envText.push_back("VANTREL_SELF_UPDATE_CHILD_URL=" + url());
  envText.push_back("VANTREL_SELF_UPDATE_CHILD_EXE=" + program.string());
  std::vector<char*> envp;
  for (auto& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string arg0 = exe, filter = "--gtest_filter=SelfUpdateExitChild.EndsDuringADownload";
  char* argv[] = {arg0.data(), filter.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  ASSERT_TRUE(updaterEventually([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 60));
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(host.stats(kPackagePath).requests, 1u);
}

}  // namespace
}  // namespace vantrel::assets
