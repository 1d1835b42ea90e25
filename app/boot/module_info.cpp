#include "app/boot/module_info.h"

// The build identity comes from the build (app/CMakeLists.txt): the checkout's
// short commit and its commit time in UTC, so that two builds of one commit
// carry the same identity.
#ifndef VANTREL_GIT_COMMIT
#define VANTREL_GIT_COMMIT ""
#endif
#ifndef VANTREL_BUILD_TIME
#define VANTREL_BUILD_TIME ""
#endif

namespace vantrel_app {

namespace {

ModuleInfo buildIdentity() {
  ModuleInfo info;
  info.gitCommit = VANTREL_GIT_COMMIT;
  info.buildTime = VANTREL_BUILD_TIME;
  info.moduleBuild = info.gitCommit + "-" + info.buildTime;
  return info;
}

}  // namespace

std::mutex& moduleInfoMutex() {
  static std::mutex mutex;
  return mutex;
}

ModuleInfo& ModuleInfo::instance() {
  static ModuleInfo info = buildIdentity();
  return info;
}

ModuleInfo currentModuleInfo() {
  std::lock_guard<std::mutex> lock(moduleInfoMutex());
  return ModuleInfo::instance();
}

}  // namespace vantrel_app
