// The real program enters the world of the loopback development server: the
// entry line with the converted position, the combat line with the server's
// values, the remembered channel and the end of the session by the server.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "tests/app/bundled_release.h"
#include "tests/app/program_runner.h"
#include "tests/support/dev_game_server.h"
#include "tests/support/world_data_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace vantrel::test;

constexpr uint16_t kEntryPingCode = 0x00F0;
constexpr uint16_t kEntryErrorCode = 0xFFFF;

TEST(WorldEntryProgram, DevelopmentLoginEntersTheWorldAndRemembersTheChannel) {
  const fs::path root = fs::path(::testing::TempDir()) / ("world-entry-" + std::to_string(::getpid()));
  fs::remove_all(root);
  std::map<std::string, std::string> env = isolatedProgramEnvironment(root);
  DevGameServer server;
  BundledReleaseFolder bundle;
  const fs::path data = root / "data";
  writeWorldDataFolder(data);
  ASSERT_TRUE(bundle.install(data));
  for (const auto& [key, value] : bundle.programEnvironment(root / "ca.pem")) env[key] = value;
  const pid_t pid = spawnProgram(
      {"--data", data.string(), "--assets", bundle.host.baseUrl(), "--server", server.address(), "--prop",
       "debug.vantrel.bundled=1", "--prop", "debug.vantrel.loadtimeline=1", "--quit-after", "120"},
      env);
  ASSERT_GT(pid, 0);
  const fs::path logFile = data / "logs" / "vantrel.log";
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  auto entered = [&] { return readWholeFile(logFile).find("combat: hp ") != std::string::npos; };
  while (!entered() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // The channel is written by the session watch of a later frame.
  const auto channelUntil = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!fs::exists(data / "channel.txt") && std::chrono::steady_clock::now() < channelUntil)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // The server then ends the session for good: the next ping is answered
  // with an error that no reconnection mends.
  server.game().script(kEntryPingCode, [](const RealtimeFrame& ping) {
    return std::vector<std::pair<uint16_t, std::string>>{
        {kEntryErrorCode, errorText("CLIENT_UPDATE_REQUIRED", ping.sequence)}};
  });
  const auto endUntil = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  auto ended = [&] { return readWholeFile(logFile).find("session ended: ") != std::string::npos; };
  while (!ended() && std::chrono::steady_clock::now() < endUntil)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  kill(pid, SIGTERM);
  EXPECT_EQ(waitProgramExit(pid, 60), 0);

  const std::string log = readWholeFile(logFile);
  // Region 24999 is (167, 97); the world data's origin is (0, 0).
  const size_t entry = log.find("I/VantrelWorld: entered: world pos (321590.5, 12.2, 187560.8) own actor ");
  EXPECT_NE(entry, std::string::npos) << log;
  const size_t combatLine = log.find("I/VantrelWorld: combat: hp 420/420 mp 180 lvl 12 skills 3\n");
  EXPECT_NE(combatLine, std::string::npos) << log;
  EXPECT_LT(combatLine, entry) << "combat is set up before the entry line";
  EXPECT_EQ(readWholeFile(data / "channel.txt"), "1");
  EXPECT_NE(log.find("I/VantrelWorld: session ended: CLIENT_UPDATE_REQUIRED\n"), std::string::npos) << log;
  EXPECT_TRUE(log.size() > 5 && log.compare(log.size() - 5, 5, "exit\n") == 0) << log;
  fs::remove_all(root);
}

}  // namespace
