// The real program in the world of the loopback development server, for the
// program tests: an isolated environment in a folder of the test's own, the
// development game server, a bundled release installed over a world data
// folder, and the arguments that point the program at them.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "tests/app/bundled_release.h"
#include "tests/app/program_runner.h"
#include "tests/support/dev_game_server.h"
#include "tests/support/world_data_folder.h"

namespace vantrel::test {

struct DevWorldProgram {
  // The folder is <temp>/<name>-<pid>, emptied first.
  explicit DevWorldProgram(const std::string& name)
      : root(std::filesystem::path(::testing::TempDir()) / (name + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(root);
    env = isolatedProgramEnvironment(root);
  }
  // Writes the world data and installs the release; false when it could not.
  bool install() {
    writeWorldDataFolder(data);
    if (!bundle.install(data)) return false;
    for (const auto& [key, value] : bundle.programEnvironment(root / "ca.pem")) env[key] = value;
    return true;
  }
  // The data folder, the asset host and the server, then `extra`.
  std::vector<std::string> args(std::initializer_list<std::string> extra) const {
    std::vector<std::string> out{"--data",   data.string(),   "--assets", bundle.host.baseUrl(),
                                 "--server", server.address()};
    out.insert(out.end(), extra);
    return out;
  }
  std::filesystem::path logFile() const { return data / "logs" / "vantrel.log"; }
  bool waitForLine(const std::string& text, int seconds) const {
    return waitForLogLine(logFile(), text, seconds);
  }

  std::filesystem::path root;
  std::filesystem::path data = root / "data";
  std::map<std::string, std::string> env;
  DevGameServer server;
  BundledReleaseFolder bundle;
};

}  // namespace vantrel::test
