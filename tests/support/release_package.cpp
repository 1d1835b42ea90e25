#include "tests/support/release_package.h"

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

#include <stdexcept>

namespace vantrel::test {

namespace {

la_ssize_t appendBytes(archive*, void* client, const void* data, size_t size) {
  static_cast<std::string*>(client)->append(static_cast<const char*>(data), size);
  return static_cast<la_ssize_t>(size);
}

void check(archive* a, int rc, const char* what) {
  if (rc < ARCHIVE_WARN) throw std::runtime_error(std::string(what) + ": " + archive_error_string(a));
}

}  // namespace

std::string zipPackage(const std::vector<PackageEntry>& entries) {
  std::string out;
  archive* a = archive_write_new();
  check(a, archive_write_set_format_zip(a), "zip format");
  // Whole 10240-byte blocks are a tar habit; a zip ends where its data ends.
  archive_write_set_bytes_in_last_block(a, 1);
  check(a, archive_write_open(a, &out, nullptr, appendBytes, nullptr), "open");
  for (const PackageEntry& e : entries) {
    if (e.stored)
      archive_write_zip_set_compression_store(a);
    else
      archive_write_zip_set_compression_deflate(a);
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, e.path.c_str());
    archive_entry_set_mtime(entry, 1700000000, 0);
    switch (e.type) {
      case PackageEntry::Type::File:
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_size(entry, static_cast<la_int64_t>(e.content.size()));
        break;
      case PackageEntry::Type::Folder:
        archive_entry_set_filetype(entry, AE_IFDIR);
        break;
      case PackageEntry::Type::Symlink:
        archive_entry_set_filetype(entry, AE_IFLNK);
        archive_entry_set_symlink(entry, e.linkTarget.c_str());
        break;
    }
    archive_entry_set_perm(entry, e.mode);
    check(a, archive_write_header(a, entry), "header");
    if (e.type == PackageEntry::Type::File && !e.content.empty())
      if (archive_write_data(a, e.content.data(), e.content.size()) < 0) check(a, ARCHIVE_FATAL, "data");
    archive_entry_free(entry);
  }
  check(a, archive_write_close(a), "close");
  archive_write_free(a);
  return out;
}

}  // namespace vantrel::test
