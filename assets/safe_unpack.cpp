#include "assets/safe_unpack.h"

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string_view>

namespace vantrel::assets {

namespace {

namespace fs = std::filesystem;

struct ReaderDeleter {
  void operator()(archive* a) const { archive_read_free(a); }
};
struct WriterDeleter {
  void operator()(archive* a) const { archive_write_free(a); }
};

// A relative path whose components are neither empty-after-a-leading-slash nor
// "..": the checks libarchive's secure flags make, done before the target
// folder is put in front of the name (the flags cannot tell the two apart).
const char* pathProblem(const char* name) {
  if (name == nullptr || *name == '\0') return "an entry without a name";
  const std::string_view path(name);
  if (path.front() == '/') return "an absolute path";
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return "a \"..\" path";
    start = end + 1;
  }
  return nullptr;
}

const char* typeProblem(archive_entry* entry) {
  if (archive_entry_hardlink(entry) != nullptr) return "a hard link";
  switch (archive_entry_filetype(entry)) {
    case AE_IFREG:
    case AE_IFDIR:
      return nullptr;
    case AE_IFLNK:
      return "a symbolic link";
    default:
      return "a special file";
  }
}

UnpackResult refuse(UnpackResult result, std::string why) {
  result.ok = false;
  result.error = std::move(why);
  return result;
}

}  // namespace

UnpackResult unpackZip(const std::string& zipPath, const std::string& targetDir, const UnpackLimits& limits) {
  UnpackResult result;
  // The target without links in its own path: the writer's link check then
  // only ever sees the folders it made itself.
  std::error_code ec;
  const fs::path root = fs::canonical(targetDir, ec);
  if (ec || !fs::is_directory(root, ec)) return refuse(result, "the target folder is not there");

  std::unique_ptr<archive, ReaderDeleter> reader(archive_read_new());
  std::unique_ptr<archive, WriterDeleter> writer(archive_write_disk_new());
  if (!reader || !writer) return refuse(result, "out of memory");
  archive_read_support_format_zip(reader.get());
  archive_write_disk_set_options(
      writer.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_SECURE_NODOTDOT);
  if (archive_read_open_filename(reader.get(), zipPath.c_str(), 64 * 1024) != ARCHIVE_OK)
    return refuse(result, std::string("cannot open the package: ") + archive_error_string(reader.get()));

  for (;;) {
    archive_entry* entry = nullptr;
    const int next = archive_read_next_header(reader.get(), &entry);
    if (next == ARCHIVE_EOF) break;
    if (next != ARCHIVE_OK && next != ARCHIVE_WARN) {
      const char* text = archive_error_string(reader.get());
      return refuse(result, std::string("unreadable entry: ") + (text ? text : "?"));
    }
    if (++result.entries > limits.maxEntries) return refuse(result, "too many entries");
    const char* name = archive_entry_pathname(entry);
    if (const char* why = pathProblem(name)) return refuse(result, why);
    if (const char* why = typeProblem(entry)) return refuse(result, why);
    const bool isFile = archive_entry_filetype(entry) == AE_IFREG;
    if (isFile && archive_entry_size_is_set(entry) && archive_entry_size(entry) > 0 &&
        static_cast<uint64_t>(archive_entry_size(entry)) > limits.maxBytes - result.bytes)
      return refuse(result, "the unpacked size is too large");

    // rwxr-xr-x at most: no set-id or sticky bits, no write for group or others.
    archive_entry_set_perm(entry, archive_entry_perm(entry) & 0755);
    archive_entry_set_uid(entry, 0);
    archive_entry_set_gid(entry, 0);
    const std::string full = (root / name).string();
    archive_entry_set_pathname(entry, full.c_str());

    if (archive_write_header(writer.get(), entry) != ARCHIVE_OK) {
      const char* text = archive_error_string(writer.get());
      return refuse(result, std::string("cannot write an entry: ") + (text ? text : "?"));
    }
    if (isFile) {
      for (;;) {
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        const int read = archive_read_data_block(reader.get(), &block, &size, &offset);
        if (read == ARCHIVE_EOF) break;
        if (read != ARCHIVE_OK) {
          const char* text = archive_error_string(reader.get());
          return refuse(result, std::string("unreadable data: ") + (text ? text : "?"));
        }
        if (size > limits.maxBytes - result.bytes) return refuse(result, "the unpacked size is too large");
        result.bytes += size;
        if (archive_write_data_block(writer.get(), block, size, offset) != ARCHIVE_OK) {
          const char* text = archive_error_string(writer.get());
          return refuse(result, std::string("cannot write data: ") + (text ? text : "?"));
        }
      }
    }
    if (archive_write_finish_entry(writer.get()) != ARCHIVE_OK) {
      const char* text = archive_error_string(writer.get());
      return refuse(result, std::string("cannot finish an entry: ") + (text ? text : "?"));
    }
  }
  if (archive_write_close(writer.get()) != ARCHIVE_OK) return refuse(result, "cannot finish the folders");
  result.ok = true;
  return result;
}

}  // namespace vantrel::assets
