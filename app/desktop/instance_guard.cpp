#include "app/desktop/instance_guard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>

#include "core/platform.h"

namespace vantrel::desktop {

const char kAlreadyRunningCaption[] = "Vantrel Native (desktop)";
const char kAlreadyRunningText[] =
    "Vantrel Native (desktop) is already running with this data directory.\n\n"
    "Use --data <dir> to start a second instance.";
const char kSlotsFullCaption[] = "Vantrel";
const char kSlotsFullText[] = "Vantrel is already open on this computer.\n\nClose a Vantrel window and try again.";

namespace {

namespace fs = std::filesystem;

constexpr uint64_t kHashStart = 0x56414E5452454C31ull;  // the program's own start value ("VANTREL1")
constexpr uint64_t kFnvPrime = 1099511628211ull;
constexpr int kPollMs = 50;

// The fds of the held locks; never closed, the process end releases them.
int gDataDirFd = -1;
int gSlotFd = -1;

bool folderIsPrivate(const std::string& folder) {
  struct stat st{};
  if (lstat(folder.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return false;
  if ((st.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0) return false;
  return true;
}

// Opens (creating) the lock file and tries to lock it until `waitMs` has
// passed. Returns the locked fd, -1 when another holds it, -2 when the file
// cannot be opened.
int lockFile(const std::string& path, int waitMs) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return -2;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs > 0 ? waitMs : 0);
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    if (errno != EWOULDBLOCK && errno != EINTR) {
      close(fd);
      return -2;
    }
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
  }
  close(fd);
  return -1;
}

}  // namespace

std::string canonicalDataDir(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(path.empty() ? "." : path), ec);
  if (ec) p = fs::path(path);
  fs::path c = fs::weakly_canonical(p, ec);
  if (ec) c = p.lexically_normal();
  std::string text = c.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

uint64_t dataDirHash(const std::string& text) {
  uint64_t hash = kHashStart;
  for (unsigned char byte : text) {
    hash ^= byte;
    hash *= kFnvPrime;
  }
  return hash;
}

std::string lockFolder() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
    std::error_code ec;
    if (fs::is_directory(runtime, ec)) return runtime;
  }
  const std::string folder = appDataFolder() + "/locks";
  mkdir(folder.c_str(), 0700);
  return folderIsPrivate(folder) ? folder : std::string();
}

bool acquireDataDirGuard(const std::string& dataDir, int waitMs) {
  const std::string folder = lockFolder();
  if (folder.empty()) return true;
  char name[64];
  std::snprintf(name, sizeof name, "/VantrelNativeDesktop-%016llx.lock",
                static_cast<unsigned long long>(dataDirHash(canonicalDataDir(dataDir))));
  const int fd = lockFile(folder + name, waitMs);
  if (fd == -1) return false;
  if (fd >= 0) gDataDirFd = fd;
  return true;
}

bool InstanceSlots(int waitMs) {
  if (gSlotFd >= 0) return true;
  const std::string folder = lockFolder();
  if (folder.empty()) return true;
  static const char kSlotStem[] = "/VantrelNativeSlot-";
  for (int slot = 0; slot < 2; ++slot) {
    const std::string path = folder + kSlotStem + std::to_string(slot) + ".lock";
    const int fd = lockFile(path, waitMs);
    if (fd >= 0) {
      gSlotFd = fd;
      return true;
    }
  }
  return false;
}

}  // namespace vantrel::desktop
