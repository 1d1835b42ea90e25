// The debug command line a local program writes into "debug.vantrel.cmd",
// run through the scene's poll on a scene over its stand-ins (in the world,
// with a small camera record). A command never holds more than 91 characters,
// "gmf" reads nothing outside the data folder and "pickgrid" never asks for a
// screenshot outside the logs folder.
// fuzz-links: vantrel_app
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/world/world_scene.h"
#include "core/props.h"

namespace {

struct DebugCommandRig {
  DebugCommandRig() {
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "vantrel-fuzz-debugcmd";
    std::filesystem::create_directories(root / "data");
    std::filesystem::create_directories(root / "logs");
    logs = (root / "logs").string();
    scene.dataDir = (root / "data").string();
    scene.debugLogsDir = logs;
    scene.inWorld = true;
    scene.lastCamera.valid = true;
    scene.lastCamera.width = 96;
    scene.lastCamera.height = 64;
    scene.clock = [this] { return t; };
    scene.requestScreenshot = [this](const std::string& path) {
      if (std::filesystem::path(path).parent_path().string() != logs) std::abort();
    };
    scene.remoteEntities.entities[2001].kind = "mob";
    scene.remoteEntities.entities[2001].id = 2001;
    scene.remoteEntities.entities[3001].kind = "npc";
    scene.remoteEntities.entities[3001].id = 3001;
  }
  double t = 0.0;
  std::string logs;
  vantrel_app::WorldScene scene;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static DebugCommandRig rig;
  std::string value(reinterpret_cast<const char*>(data), size);
  if (const size_t nul = value.find('\0'); nul != std::string::npos) value.resize(nul);
  vantrel::systemPropertySet("debug.vantrel.cmd", value);
  rig.t += 1.0;
  rig.scene.pollDebugCommand();
  if (rig.scene.lastDebugCommand.size() > 91) std::abort();
  // Whatever ran, the scene takes the next command.
  rig.scene.worldFlows.tapResult.targetId = size % 2 ? 2001 : 0;
  return 0;
}
