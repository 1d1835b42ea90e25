#include "assets/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>

#include "core/file_bytes.h"

namespace vantrel::assets {

namespace {

std::atomic<uint64_t> gTemporaryCounter{0};

}  // namespace

bool readFileBytes(const std::filesystem::path& path, std::string& out) {
  std::string text;
  if (readWholeFile(path, UINT64_MAX, text) != FileReadStatus::ok) return false;
  out = std::move(text);
  return true;
}

namespace {

// The temporary file opened for writing; with a mode, created with exactly it
// (fchmod also narrows a left-over file of the same name).
std::FILE* openTemporary(const std::filesystem::path& temporary, std::filesystem::perms mode) {
  if (mode == std::filesystem::perms::unknown) return std::fopen(temporary.c_str(), "wb");
  const auto bits = static_cast<mode_t>(mode) & 07777;
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, bits);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fchmod(fd, bits) == 0 ? ::fdopen(fd, "wb") : nullptr;
  if (!file) {
    ::close(fd);
    std::error_code ec;
    std::filesystem::remove(temporary, ec);
  }
  return file;
}

}  // namespace

bool writeFileThrough(const std::filesystem::path& target, const std::filesystem::path& temporary,
                      const void* data, size_t count, std::filesystem::perms mode) {
  std::error_code ec;
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  std::FILE* file = openTemporary(temporary, mode);
  if (!file) return false;
  bool ok = count == 0 || std::fwrite(data, 1, count, file) == count;
  ok = std::fflush(file) == 0 && ok;
  // On disk before the rename, so a crash leaves the old file or the whole new one.
  ok = ::fsync(::fileno(file)) == 0 && ok;
  ok = std::fclose(file) == 0 && ok;
  if (ok) {
    std::filesystem::rename(temporary, target, ec);
    ok = !ec;
  }
  if (!ok) std::filesystem::remove(temporary, ec);
  return ok;
}

namespace {

std::filesystem::path uniqueTemporary(const std::filesystem::path& target, size_t count) {
  const uint64_t n = gTemporaryCounter.fetch_add(1);
  std::filesystem::path temporary = target;
  temporary += ".tmp" + std::to_string(n) + "_" + std::to_string(count);
  return temporary;
}

}  // namespace

bool writeFileAtomic(const std::filesystem::path& target, const void* data, size_t count) {
  return writeFileThrough(target, uniqueTemporary(target, count), data, count);
}

bool writeFileAtomic(const std::filesystem::path& target, std::string_view bytes,
                     std::filesystem::perms mode) {
  return writeFileThrough(target, uniqueTemporary(target, bytes.size()), bytes.data(), bytes.size(), mode);
}

}  // namespace vantrel::assets
