#include "core/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <string>

namespace vantrel {

namespace {

std::atomic<uint64_t> gTemporaryCounter{0};

#ifdef VANTREL_TEST_HOOKS
std::function<bool(const std::filesystem::path&)>& writeHook() {
  static std::function<bool(const std::filesystem::path&)> hook;
  return hook;
}
#endif

bool writeAll(int fd, const char* data, size_t count) {
  while (count > 0) {
    const ssize_t n = ::write(fd, data, count);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

// Makes the rename itself durable; a failure here is not worth failing the write.
void syncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::filesystem::path uniqueTemporary(const std::filesystem::path& target, size_t count) {
  const uint64_t n = gTemporaryCounter.fetch_add(1);
  std::filesystem::path temporary = target;
  temporary += ".tmp" + std::to_string(n) + "_" + std::to_string(count);
  return temporary;
}

}  // namespace

#ifdef VANTREL_TEST_HOOKS
void setFileWriteHookForTesting(std::function<bool(const std::filesystem::path& temporary)> hook) {
  writeHook() = std::move(hook);
}
#endif

bool writeFileThrough(const std::filesystem::path& target, const std::filesystem::path& temporary,
                      const void* data, size_t count, std::filesystem::perms mode) {
  std::error_code ec;
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  const bool exactMode = mode != std::filesystem::perms::unknown;
  const mode_t bits = exactMode ? static_cast<mode_t>(mode) & 07777 : 0666;
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, bits);
  if (fd < 0) return false;
  // fchmod also narrows a left-over file of the same name.
  bool ok = !exactMode || ::fchmod(fd, bits) == 0;
  ok = ok && writeAll(fd, static_cast<const char*>(data), count);
  // On disk before the rename, so a crash leaves the old file or the whole new one.
  ok = ok && ::fsync(fd) == 0;
  int savedErrno = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    savedErrno = errno;
  }
#ifdef VANTREL_TEST_HOOKS
  if (ok && writeHook() && !writeHook()(temporary)) {
    ok = false;
    savedErrno = EIO;
  }
#endif
  if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
    ok = false;
    savedErrno = errno;
  }
  if (!ok) {
    std::filesystem::remove(temporary, ec);
    errno = savedErrno;
    return false;
  }
  syncFolder(target.parent_path());
  return true;
}

bool writeFileAtomic(const std::filesystem::path& target, const void* data, size_t count) {
  return writeFileThrough(target, uniqueTemporary(target, count), data, count);
}

bool writeFileAtomic(const std::filesystem::path& target, std::string_view bytes,
                     std::filesystem::perms mode) {
  return writeFileThrough(target, uniqueTemporary(target, bytes.size()), bytes.data(), bytes.size(), mode);
}

}  // namespace vantrel
