#include "assets/file_io.h"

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

bool writeFileThrough(const std::filesystem::path& target, const std::filesystem::path& temporary,
                      const void* data, size_t count) {
  std::error_code ec;
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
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

bool writeFileAtomic(const std::filesystem::path& target, const void* data, size_t count) {
  const uint64_t n = gTemporaryCounter.fetch_add(1);
  std::filesystem::path temporary = target;
  temporary += ".tmp" + std::to_string(n) + "_" + std::to_string(count);
  return writeFileThrough(target, temporary, data, count);
}

}  // namespace vantrel::assets
