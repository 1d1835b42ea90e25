#include "assets/formats/mapped_package.h"

#include <sys/mman.h>

#include "core/mapped_file.h"

namespace vantrel::world {

namespace {

constexpr uint64_t kPageStep = 4096;
constexpr uint32_t kStringsTag = packageTag("STRS");

}  // namespace

void reportPackageError(const char* message, const std::string& path, std::string* error) {
  if (!error) return;
  try {
    error->assign(message);
    error->append(": ");
    error->append(path);
  } catch (...) {
    error->clear();  // out of memory while building the text: leave it empty rather than throw
  }
}

MappedPackage::MappedPackage() = default;

MappedPackage::~MappedPackage() {
  close();
}

bool MappedPackage::open(const std::string& path, PackageKind kind, std::string* error) {
  close();
  std::shared_ptr<MappedFile> file = MappedFile::open(path);
  if (!file) return fail("cannot open package", path, error);
  base_ = file->data();
  size_ = file->size();
  mapping_.file = std::move(file);
  return validate(path, kind, error);
}

bool MappedPackage::openBytes(std::vector<uint8_t> bytes, const std::string& name, PackageKind kind,
                              std::string* error) {
  close();
  if (bytes.empty()) return fail("cannot open package", name, error);
  mapping_.bytes = std::move(bytes);
  base_ = mapping_.bytes.data();
  size_ = mapping_.bytes.size();
  return validate(name, kind, error);
}

bool MappedPackage::validate(const std::string& path, PackageKind kind, std::string* error) {
  if (size_ < kHeaderBytes) return fail("package too small", path, error);
  if (std::memcmp(base_, "VWPK", 4) != 0) return fail("bad package magic", path, error);
  if (loadU32(base_ + 4) != kVersion) return fail("unsupported package version", path, error);
  if (loadU32(base_ + 8) != static_cast<uint32_t>(kind)) return fail("unexpected package kind", path, error);
  const uint32_t count = loadU32(base_ + 12);
  if (count > kMaxSections || kHeaderBytes + uint64_t(count) * sizeof(PackageSection) > size_) {
    return fail("bad section table", path, error);
  }
  kind_ = kind;
  // Both a mapping and a heap buffer start at least 16-byte aligned, so the
  // table at byte 32 is aligned for its uint32 fields.
  sections_ = reinterpret_cast<const PackageSection*>(base_ + kHeaderBytes);
  sectionCount_ = count;
  for (uint32_t i = 0; i < count; ++i) {
    const PackageSection& s = sections_[i];
    if (s.offset % 16 != 0 || uint64_t(s.offset) + s.size > size_) {
      return fail("section out of range", path, error);
    }
  }
  for (uint32_t i = 0; i < count; ++i) {
    if (sections_[i].tag == kStringsTag) {
      strings_ = reinterpret_cast<const char*>(base_ + sections_[i].offset);
      stringsSize_ = sections_[i].size;
      break;
    }
  }
  return true;
}

bool MappedPackage::fail(const char* message, const std::string& path, std::string* error) {
  reportPackageError(message, path, error);
  close();
  return false;
}

void MappedPackage::close() {
  mapping_.file.reset();
  mapping_.bytes = std::vector<uint8_t>();  // releases the buffer, not only its contents
  base_ = nullptr;
  size_ = 0;
  kind_ = PackageKind{0};
  sections_ = nullptr;
  sectionCount_ = 0;
  strings_ = nullptr;
  stringsSize_ = 0;
}

const uint8_t* MappedPackage::find(uint32_t tag, uint32_t* count, uint32_t* size) const {
  for (uint32_t i = 0; i < sectionCount_; ++i) {
    if (sections_[i].tag != tag) continue;
    if (count) *count = sections_[i].count;
    if (size) *size = sections_[i].size;
    return base_ + sections_[i].offset;
  }
  if (count) *count = 0;
  if (size) *size = 0;
  return nullptr;
}

std::string_view MappedPackage::string(uint32_t offset) const {
  if (!strings_ || offset >= stringsSize_) return std::string_view("", 0);
  const char* start = strings_ + offset;
  const size_t room = stringsSize_ - offset;
  const void* nul = std::memchr(start, 0, room);
  return std::string_view(start, nul ? static_cast<size_t>(static_cast<const char*>(nul) - start) : room);
}

void MappedPackage::touchPages() const {
  if (!base_) return;
  if (mapping_.file) {
    // Start the read-ahead for the whole view; the loop below then mostly finds
    // its pages resident. The view starts on a page boundary.
    ::madvise(const_cast<uint8_t*>(base_), size_, MADV_WILLNEED);
  }
  for (uint32_t i = 0; i < sectionCount_; ++i) {
    const volatile uint8_t* section = base_ + sections_[i].offset;
    for (uint64_t at = 0; at < sections_[i].size; at += kPageStep) (void)section[at];
  }
}

}  // namespace vantrel::world
