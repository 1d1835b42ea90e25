// A world scene driven into the world without a server: the session's entry
// record is set as the game session leaves it, the clock is the rig's.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/world/world_scene.h"
#include "core/props.h"
#include "log_capture.h"

namespace vantrel_app {
namespace {

struct EntrySceneRig {
  EntrySceneRig() {
    vantrel::resetPropertiesForTesting();
    scene->clock = [this] { return t; };
    dir = std::filesystem::temp_directory_path() / ("vantrel-entry-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    scene->dataDir = dir.string();
  }
  ~EntrySceneRig() {
    scene.reset();
    std::filesystem::remove_all(dir);
    vantrel::resetPropertiesForTesting();
  }
  // A field entry at region (x 188, z 95) + offsets, or a cave.
  void setEntry(double region, double x, double y, double z) {
    auto& e = scene->session.worldEntered;
    e.entityId = 4242;
    e.regionId = region;
    e.x = x;
    e.y = y;
    e.z = z;
    e.heading = 0.5;
    e.hp = 120;
    e.maxHp = 300;
    e.mp = 40;
    e.maxMp = 90;
    e.level = 17;
    e.learnedSkillIds = std::vector<double>{101, 102, 103};
    scene->session.worldEntries += 1;
    scene->session.inWorld = true;
  }
  std::unique_ptr<WorldScene> scene = std::make_unique<WorldScene>();
  double t = 1000.0;
  std::filesystem::path dir;
};

bool entryLogHas(const LogCapture& log, const std::string& line) {
  for (const std::string& l : log.lines("VantrelWorld"))
    if (l == line) return true;
  return false;
}

}  // namespace
}  // namespace vantrel_app
