#include "game/settings/file_replace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/log.h"

namespace vantrel::game {

namespace {

#ifdef VANTREL_TEST_HOOKS
std::function<bool(const std::filesystem::path&)>& testHook() {
  static std::function<bool(const std::filesystem::path&)> hook;
  return hook;
}
#endif

bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Makes the rename itself durable; a failure here is not worth failing the save.
void syncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

#ifdef VANTREL_TEST_HOOKS
void setReplaceFileHookForTesting(std::function<bool(const std::filesystem::path& temp)> hook) {
  testHook() = std::move(hook);
}
#endif

bool replaceFileContents(const std::filesystem::path& path, std::string_view data, const char* logTag) {
  std::filesystem::path temp = path;
  temp += ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    logPrint(kLogWarn, logTag, "could not write %s: %s", temp.c_str(), std::strerror(errno));
    return false;
  }
  bool ok = writeAll(fd, data);
  int savedErrno = ok ? 0 : errno;
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    savedErrno = errno;
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    savedErrno = errno;
  }
#ifdef VANTREL_TEST_HOOKS
  if (ok && testHook() && !testHook()(temp)) {
    ok = false;
    savedErrno = EIO;
  }
#endif
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    savedErrno = errno;
  }
  if (!ok) {
    logPrint(kLogWarn, logTag, "could not save %s: %s", path.c_str(), std::strerror(savedErrno));
    std::error_code ec;
    std::filesystem::remove(temp, ec);
    return false;
  }
  syncFolder(path.parent_path());
  return true;
}

}  // namespace vantrel::game
