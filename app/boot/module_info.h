// The identity of the running client: version, module version, build, commit
// and protocol numbers. One process-wide record, read and written only under
// its mutex; the world scene writes the version at start-up and reads a copy
// for its build line and device report.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

namespace vantrel_app {

struct ModuleInfo {
  std::string appVersionName;
  int64_t appVersionCode = 0;
  std::string moduleVersion = "dev";
  std::string moduleBuild;  // git commit and build time joined by "-"
  std::string gitCommit;    // short commit hash of the build
  std::string buildTime;    // ISO 8601, UTC, to the second, trailing "Z"
  int32_t jniAbiVersion = 1;
  int64_t dataVersion = 0;  // installed pack version, never below 0
  std::string dataNote;
  int64_t configRevision = 0;
  int32_t protocolMinor = 0;
  std::string extra;

  // The process-wide record, filled with the build identity on first use.
  // Hold moduleInfoMutex() while using it.
  static ModuleInfo& instance();
};

std::mutex& moduleInfoMutex();

// A copy of the whole record, taken under its mutex.
ModuleInfo currentModuleInfo();

}  // namespace vantrel_app
