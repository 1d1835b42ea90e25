#include "app/session/page_exit.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace vantrel_app {

bool writePageExit(const std::string& dataDir, const std::string& reason, int64_t timeMs) {
  if (dataDir.empty() || reason.empty()) return false;
  namespace fs = std::filesystem;
  static std::atomic<unsigned> serial{0};
  const fs::path target = fs::path(dataDir) / "page.exit.v1";
  const fs::path temporary =
      fs::path(dataDir) / ("page.exit.v1.tmp" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  // Session files are the player's alone: created 0600, never widened by umask.
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const std::string text = reason + " " + std::to_string(timeMs);
  size_t done = 0;
  bool ok = true;
  while (ok && done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      ok = false;
    else
      done += static_cast<size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = std::rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) fs::remove(temporary, ec);
  return ok;
}

}  // namespace vantrel_app
