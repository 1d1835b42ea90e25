#include "core/platform.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/breadcrumbs.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// Waits (up to 10 s) until `p` holds a line "end".
std::string waitForRecord(const fs::path& p) {
  for (int i = 0; i < 1000; ++i) {
    std::string text = readFile(p);
    if (text.find("end\n") != std::string::npos) return text;
    std::this_thread::sleep_for(10ms);
  }
  return readFile(p);
}

bool logged(const std::string& needle) {
  for (const auto& l : vantrel_app::crash::breadcrumbLines())
    if (l.find(needle) != std::string::npos) return true;
  return false;
}

class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) / ("platform-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // An executable shell script that records its arguments, one per line, in
  // `record`, then whether descriptor 77 was inherited, then "end".
  fs::path recorder(const std::string& name, const fs::path& record) {
    fs::path script = dir_ / name;
    std::ofstream(script) << "#!/bin/sh\n"
                             "out='"
                          << record.string()
                          << "'\n"
                             "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out\"; done\n"
                             "if [ -e /proc/$$/fd/77 ]; then echo fd77 >> \"$out\"; fi\n"
                             "echo end >> \"$out\"\n";
    fs::permissions(script, fs::perms::owner_all);
    return script;
  }

  fs::path dir_;
};

// ---- folders and text ----

using AppDataFolder = TempDir;

TEST_F(AppDataFolder, FollowsXdgDataHomeThenHome) {
  std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("XDG_DATA_HOME", (dir_ / "xdg").c_str(), 1);
  setenv("HOME", (dir_ / "home").c_str(), 1);
  EXPECT_EQ(vantrel::appDataFolder(), (dir_ / "xdg" / "Vantrel").string());
  EXPECT_TRUE(fs::is_directory(dir_ / "xdg" / "Vantrel"));

  // A relative XDG_DATA_HOME is invalid by the XDG rules and ignored.
  setenv("XDG_DATA_HOME", "relative", 1);
  EXPECT_EQ(vantrel::appDataFolder(), (dir_ / "home" / ".local" / "share" / "Vantrel").string());
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(vantrel::appDataFolder(), (dir_ / "home" / ".local" / "share" / "Vantrel").string());
  EXPECT_TRUE(fs::is_directory(dir_ / "home" / ".local" / "share" / "Vantrel"));
  setenv("HOME", savedHome.c_str(), 1);
}

TEST(ExeDirectory, IsTheFolderOfTheRunningProgram) {
  std::string dir = vantrel::exeDirectory();
  ASSERT_FALSE(dir.empty());
  EXPECT_NE(dir.back(), '/');
  EXPECT_TRUE(fs::is_regular_file(fs::path(dir) / "core_tests"));
  EXPECT_EQ(fs::path(vantrel::executablePath()).parent_path().string(), dir);
}

TEST(WideText, ConvertsBothWaysAndReplacesWhatIsNotUnicode) {
  struct Case {
    std::wstring wide;
    std::string utf8;
  } both[] = {
      {L"", ""},
      {L"abc", "abc"},
      {std::wstring{0xE9, 0x20AC, 0x1F600}, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
  };
  for (const auto& c : both) {
    EXPECT_EQ(vantrel::wideToUtf8(c.wide), c.utf8);
    EXPECT_EQ(vantrel::utf8ToWide(c.utf8), c.wide);
  }
  const std::string fffd = "\xEF\xBF\xBD";
  EXPECT_EQ(vantrel::wideToUtf8(std::wstring{L'a', wchar_t(0xD800), wchar_t(0x110000), L'b'}), "a" + fffd + fffd + "b");

  struct Bad {
    std::string utf8;
    std::wstring wide;
  } bad[] = {
      {"a\xFF" "b", L"a\xFFFD" L"b"},
      {"\xC0\xAF", L"\xFFFD\xFFFD"},                 // overlong
      {"\xED\xA0\x80", L"\xFFFD\xFFFD\xFFFD"},       // surrogate
      {"\xF4\x90\x80\x80", L"\xFFFD\xFFFD\xFFFD\xFFFD"},  // above U+10FFFF
      {"x\xE2\x82", L"x\xFFFD"},                     // cut short at the end
  };
  for (const auto& c : bad) EXPECT_EQ(vantrel::utf8ToWide(c.utf8), c.wide) << c.utf8;
}

// ---- asset files ----

class Assets : public TempDir {
 protected:
  void SetUp() override {
    TempDir::SetUp();
    fs::create_directories(dir_ / "ui" / "sub");
    std::ofstream(dir_ / "ui" / "a.rml") << "<rml/>";
    std::ofstream(dir_ / "ui" / "b.rcss") << "body{}";
    std::ofstream(dir_ / "ui" / "empty.txt");
    std::ofstream(dir_ / "ui" / "sub" / "deep.txt") << "x";
    fs::create_symlink(dir_ / "ui" / "a.rml", dir_ / "ui" / "link.rml");
    fs::create_directory_symlink(dir_ / "ui", dir_ / "ui-link");
    vantrel::setAssetRoot(dir_.string());
  }
};

TEST_F(Assets, ListingHoldsOnlyTheRegularFiles) {
  vantrel::AssetDir* d = vantrel::openAssetDir(vantrel::assetManager(), "ui");
  ASSERT_NE(d, nullptr);
  std::vector<std::string> names;
  while (const char* n = vantrel::nextAssetFileName(d)) names.push_back(n);
  EXPECT_EQ(vantrel::nextAssetFileName(d), nullptr);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.rml", "b.rcss", "empty.txt"}));
  vantrel::closeAssetDir(d);
  vantrel::closeAssetDir(nullptr);

  for (const char* refused : {"ui/a.rml", "missing", "ui-link"})
    EXPECT_EQ(vantrel::openAssetDir(vantrel::assetManager(), refused), nullptr) << refused;
}

TEST_F(Assets, FilesAreReadWhole) {
  ASSERT_NE(vantrel::assetManager(), nullptr);
  vantrel::Asset* a = vantrel::openAsset(vantrel::assetManager(), "ui/a.rml", 3);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(std::string(static_cast<const char*>(vantrel::assetBuffer(a)), vantrel::assetLength(a)), "<rml/>");
  vantrel::closeAsset(a);

  vantrel::Asset* e = vantrel::openAsset(vantrel::assetManager(), "ui/empty.txt", 3);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(vantrel::assetLength(e), 0);
  vantrel::closeAsset(e);

  EXPECT_EQ(vantrel::openAsset(vantrel::assetManager(), "ui/missing.rml", 3), nullptr);
  EXPECT_EQ(vantrel::openAsset(vantrel::assetManager(), "ui/sub", 3), nullptr);
  vantrel::closeAsset(nullptr);
}

// ---- web pages ----

using ExternalUrl = TempDir;

TEST_F(ExternalUrl, OnlyHttpAndHttpsReachTheBrowserAsOneArgument) {
  fs::path record = dir_ / "opened.txt";
  fs::create_directories(dir_ / "bin");
  fs::rename(recorder("xdg-open", record), dir_ / "bin" / "xdg-open");
  std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", ((dir_ / "bin").string() + ":" + savedPath).c_str(), 1);
  fs::path pwned = dir_ / "pwned";

  for (const char* ignored : {"HTTPS://example.com/", "Http://example.com/", "ftp://example.com/", "example.com",
                              "javascript:alert(1)", "", "https://example.com/\n--help", "http://a\x7f" "b"})
    vantrel::openExternalUrl(ignored);
  std::string shellBait = "https://example.com/a b;touch '" + pwned.string() + "'$(touch '" + pwned.string() + "')";
  vantrel::openExternalUrl(shellBait);
  EXPECT_EQ(lines(waitForRecord(record)), (std::vector<std::string>{shellBait, "end"}));
  EXPECT_FALSE(fs::exists(pwned));

  fs::remove(record);
  vantrel::openExternalUrl("http://127.0.0.1:8080/x?y=1&z=2");
  EXPECT_EQ(lines(waitForRecord(record)), (std::vector<std::string>{"http://127.0.0.1:8080/x?y=1&z=2", "end"}));
  setenv("PATH", savedPath.c_str(), 1);
}

// ---- restart and quit ----

class Relaunch : public TempDir {
 protected:
  void TearDown() override {
    vantrel::setOwnWindow(nullptr);
    vantrel::setQuitAction({});
    TempDir::TearDown();
  }
};

TEST_F(Relaunch, AddsRestartedUnlessAnArgumentIsExactlyThat) {
  int window = 0;
  int quits = 0;
  vantrel::setOwnWindow(&window);
  vantrel::setQuitAction([&] { ++quits; });
  EXPECT_EQ(vantrel::findOwnWindow(), &window);

  struct Case {
    std::vector<std::string> argv;
    std::vector<std::string> childArgs;  // what the new process receives after argv[0]
  } cases[] = {
      {{"vantrel"}, {"--restarted"}},
      {{"vantrel", "--data", "/games/--restarted-copy"}, {"--data", "/games/--restarted-copy", "--restarted"}},
      {{"vantrel", "--restarted=1"}, {"--restarted=1", "--restarted"}},
      {{"vantrel", "--restarted", "--console"}, {"--restarted", "--console"}},
      {{"vantrel", "a b", ""}, {"a b", "", "--restarted"}},
  };
  // A descriptor without close-on-exec must not reach the new process.
  int fd = ::open("/dev/null", O_RDONLY);
  ASSERT_EQ(::dup2(fd, 77), 77);
  ::close(fd);

  int n = 0;
  for (const auto& c : cases) {
    fs::path record = dir_ / ("args" + std::to_string(n) + ".txt");
    fs::path exe = recorder("vantrel" + std::to_string(n++), record);
    vantrel::saveStartArguments(exe.string(), c.argv);
    vantrel::relaunchSelf();
    std::vector<std::string> expect = c.childArgs;
    expect.push_back("end");
    EXPECT_EQ(lines(waitForRecord(record)), expect);
    EXPECT_EQ(quits, n);
  }
  ::close(77);
  EXPECT_TRUE(logged("VantrelBridge: restart: new process "));
}

TEST_F(Relaunch, FailedStartLogsAndKeepsRunning) {
  int window = 0;
  bool quit = false;
  vantrel::setOwnWindow(&window);
  vantrel::setQuitAction([&] { quit = true; });
  vantrel::saveStartArguments((dir_ / "no-such-program").string(), {"vantrel"});
  vantrel::relaunchSelf();
  EXPECT_FALSE(quit);
  EXPECT_TRUE(logged("VantrelBridge: restart: CreateProcess failed (2)"));
}

TEST_F(Relaunch, WithoutAWindowTheProcessEndsAtOnce) {
  fs::path record = dir_ / "args.txt";
  fs::path exe = recorder("vantrel", record);
  EXPECT_EXIT(
      {
        vantrel::setQuitAction([] { std::_Exit(9); });  // registered, but no window
        vantrel::saveStartArguments(exe.string(), {"vantrel"});
        vantrel::relaunchSelf();
        std::_Exit(8);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(lines(waitForRecord(record)), (std::vector<std::string>{"--restarted", "end"}));
}

TEST(QuitRequest, MadeBeforeTheShellRegistersIsDeliveredOnce) {
  vantrel::requestQuit();
  int quits = 0;
  vantrel::setQuitAction([&] { ++quits; });
  EXPECT_EQ(quits, 1);
  vantrel::setQuitAction([&] { ++quits; });
  EXPECT_EQ(quits, 1);
  vantrel::requestQuit();
  EXPECT_EQ(quits, 2);
  vantrel::setQuitAction({});
}

// ---- version and device facts ----

TEST(DeviceFacts, DefaultsAndDesktopAnswers) {
  EXPECT_EQ(vantrel::appVersionCode(), 2);
  EXPECT_EQ(vantrel::appVersionName(), "0.2-desktop");
  vantrel::setAppVersion(119, "1.0.19-desktop");
  EXPECT_EQ(vantrel::appVersionCode(), 119);
  EXPECT_EQ(vantrel::appVersionName(), "1.0.19-desktop");
  EXPECT_EQ(vantrel::networkState(), 1);
  EXPECT_EQ(vantrel::batteryLevel(), -1);

  // sysinfo and /proc/meminfo describe the same memory.
  std::ifstream meminfo("/proc/meminfo");
  long long memTotalKiB = 0;
  for (std::string key; meminfo >> key;) {
    if (key == "MemTotal:") {
      meminfo >> memTotalKiB;
      break;
    }
  }
  ASSERT_GT(memTotalKiB, 0);
  EXPECT_NEAR(static_cast<double>(vantrel::totalMemoryKiB()), static_cast<double>(memTotalKiB), 4.0);
}

// ---- bridge events ----

TEST(BridgeEvents, CaptchaResultsArriveInOrder) {
  vantrel::BridgeEvent out;
  out.value = 42;
  EXPECT_FALSE(vantrel::pollBridgeEvent(out));
  EXPECT_EQ(out.value, 42);

  vantrel::postCaptchaResult("tok", 3, "");
  vantrel::postCaptchaResult("", 4, "");
  vantrel::postCaptchaResult("", 5, "loopback_unavailable");
  struct Want {
    int version;
    const char* text;
    const char* error;
  } want[] = {{3, "tok", ""}, {4, "", "CAPTCHA_UNAVAILABLE"}, {5, "", "loopback_unavailable"}};
  for (const auto& w : want) {
    ASSERT_TRUE(vantrel::pollBridgeEvent(out));
    EXPECT_EQ(out.kind, vantrel::kBridgeCaptchaResult);
    EXPECT_EQ(out.value, w.version);
    EXPECT_EQ(out.text, w.text);
    EXPECT_EQ(out.error, w.error);
  }
  EXPECT_FALSE(vantrel::pollBridgeEvent(out));
}

TEST(BridgeEvents, PostsFromManyThreadsAreAllKeptInPerThreadOrder) {
  constexpr int kThreads = 4, kEach = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < kEach; ++i) vantrel::postCaptchaResult(std::to_string(t), i, "");
    });
  std::vector<int> next(kThreads, 0);
  int got = 0;
  vantrel::BridgeEvent e;
  while (got < kThreads * kEach) {
    if (!vantrel::pollBridgeEvent(e)) continue;
    int t = std::stoi(e.text);
    EXPECT_EQ(e.value, next[t]++);
    ++got;
  }
  for (auto& th : threads) th.join();
  EXPECT_FALSE(vantrel::pollBridgeEvent(e));
}

TEST(BridgeEvents, CaptchaGoesToTheRegisteredBridgeOrFailsAtOnce) {
  vantrel::startCaptcha("https://svc.example", "key", "login", 7);
  vantrel::BridgeEvent e;
  ASSERT_TRUE(vantrel::pollBridgeEvent(e));
  EXPECT_EQ(e.value, 7);
  EXPECT_EQ(e.error, "CAPTCHA_UNAVAILABLE");

  vantrel::setCaptchaLanguage("de");
  std::vector<std::string> calls;
  vantrel::setCaptchaHooks({[&](const std::string& l) { calls.push_back("lang " + l); },
                            [&](const std::string& u, const std::string& k, const std::string& a, int v) {
                              calls.push_back(u + " " + k + " " + a + " " + std::to_string(v));
                            }});
  vantrel::setCaptchaLanguage("fr");
  vantrel::startCaptcha("https://svc.example/", "k-1", "act", 8);
  EXPECT_EQ(calls, (std::vector<std::string>{"lang de", "lang fr", "https://svc.example/ k-1 act 8"}));
  EXPECT_FALSE(vantrel::pollBridgeEvent(e));
  vantrel::setCaptchaHooks({});
}

}  // namespace
