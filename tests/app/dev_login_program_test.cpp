// The real program with the development login against the loopback
// development server: once tier 0 is on the device (a bundled release beside
// the program) it goes from the boot screen straight to the connection,
// enters the world, stays there, and ends cleanly when asked to quit.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "assets/build_inputs.h"
#include "tests/app/bundled_release.h"
#include "tests/app/program_runner.h"
#include "tests/support/world_data_folder.h"
#include "tests/support/dev_game_server.h"

namespace {

namespace fs = std::filesystem;
using namespace vantrel::test;

TEST(DevLoginProgram, EntersTheWorldOfALocalServerAndEndsCleanly) {
  const fs::path root = fs::path(::testing::TempDir()) / ("devlogin-" + std::to_string(::getpid()));
  fs::remove_all(root);
  std::map<std::string, std::string> env = isolatedProgramEnvironment(root);
  vantrel::test::DevGameServer server;
  // A bundled release in the data folder: tier 0 is ready without the network.
  BundledReleaseFolder bundle;
  const fs::path data = root / "data";
  // With the minimal world data the world load reads.
  writeWorldDataFolder(data);
  ASSERT_TRUE(bundle.install(data));
  for (const auto& [key, value] : bundle.programEnvironment(root / "ca.pem")) env[key] = value;
  // A game server address alone, with no gateway or login mode, is the
  // development login.
  const pid_t pid = spawnProgram({"--data", data.string(), "--assets", bundle.host.baseUrl(), "--prop",
                                  "debug.vantrel.server=" + server.address(), "--prop",
                                  "debug.vantrel.bundled=1", "--quit-after", "120"},
                                 env);
  ASSERT_GT(pid, 0);
  const fs::path logFile = data / "logs" / "vantrel.log";
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  while (readWholeFile(logFile).find("I/VantrelWorld: WorldEntered entity=") == std::string::npos &&
         std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // The quit request goes the way of --quit-after and a closed window.
  kill(pid, SIGTERM);
  EXPECT_EQ(waitProgramExit(pid, 60), 0);

  const std::string log = readWholeFile(logFile);
  size_t at = 0;
  const std::string handOver =
      "I/VantrelWorld: assets ready: phase 3 dev=1 gateway=" + std::string(vantrel::build::gatewayUrl()) +
      "\n";
  for (const std::string& line : std::vector<std::string>{
           "I/VantrelBoot: boot step: asset store: tier 0 ready (bundled)",
           "I/VantrelBoot: boot step: assets ready: loading the world data",
           "I/VantrelWorld: stage: auth (POST /auth/dev)\n", handOver, "I/VantrelWorld: stage: connecting\n",
           "I/VantrelWorld: stage: socket open, ClientHello sent\n",
           "I/VantrelWorld: stage: ServerHello, entering world\n", "I/VantrelWorld: stage: in world\n",
           "I/VantrelWorld: WorldEntered entity=7001 region=24999 pos=(950.5,12.2,1320.8) "
           "tickRate=20 serial=1\n"}) {
    const size_t found = log.find(line, at);
    EXPECT_NE(found, std::string::npos) << line << log;
    if (found != std::string::npos) at = found;
  }
  EXPECT_NE(log.find("I/VantrelBoot: boot step: boot screen shown"), std::string::npos) << log;
  EXPECT_EQ(log.find("dev-token-1"), std::string::npos);
  EXPECT_EQ(log.find("still runs"), std::string::npos) << log;
  EXPECT_TRUE(log.size() > 5 && log.compare(log.size() - 5, 5, "exit\n") == 0) << log;
  // The client said goodbye on its way out.
  auto connection = server.game().wss().waitForConnection(0, std::chrono::seconds(1));
  ASSERT_NE(connection, nullptr);
  EXPECT_TRUE(connection->waitClosed(std::chrono::seconds(10)));
  EXPECT_EQ(connection->closeCode(), 1000);

  // Asked to quit while it may still be logging in or connecting, it ends
  // just as cleanly. (3 s: the store thread opens and verifies the bundled
  // release and the world data load runs a few frames before the boot hands
  // over.)
  BundledReleaseFolder quickBundle;
  const fs::path quick = root / "quick";
  writeWorldDataFolder(quick);
  ASSERT_TRUE(quickBundle.install(quick));
  const pid_t early =
      spawnProgram({"--data", quick.string(), "--assets", quickBundle.host.baseUrl(), "--login", "dev",
                    "--server", server.address(), "--prop", "debug.vantrel.bundled=1", "--quit-after", "3"},
                   env);
  ASSERT_GT(early, 0);
  EXPECT_EQ(waitProgramExit(early, 60), 0);
  const std::string quickLog = readWholeFile(quick / "logs" / "vantrel.log");
  EXPECT_NE(quickLog.find("I/VantrelWorld: stage: auth (POST /auth/dev)\n"), std::string::npos) << quickLog;
  EXPECT_TRUE(quickLog.size() > 5 && quickLog.compare(quickLog.size() - 5, 5, "exit\n") == 0) << quickLog;
  fs::remove_all(root);
}

}  // namespace
