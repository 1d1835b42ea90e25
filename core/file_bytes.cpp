#include "core/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>

namespace vantrel {
namespace {

constexpr size_t kReadBlock = 65536;

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// One read() that retries when a signal interrupted it; -1 on an error.
ssize_t readSome(int fd, void* to, size_t count) {
  while (true) {
    const ssize_t got = ::read(fd, to, count);
    if (got >= 0 || errno != EINTR) return got;
  }
}

template <typename Buffer>
FileReadStatus readInto(const std::filesystem::path& path, uint64_t maxBytes, Buffer& out) {
  out.clear();
  // O_NONBLOCK makes the open of a FIFO without a writer return at once; it has
  // no effect on the regular files that are read.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return FileReadStatus::cannotOpen;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return FileReadStatus::readFailed;
  if (!S_ISREG(st.st_mode)) return FileReadStatus::notRegular;
  const uint64_t length = uint64_t(st.st_size);
  if (length > maxBytes) return FileReadStatus::tooLarge;
  Buffer buffer;
  try {
    buffer.resize(size_t(length));
    size_t filled = 0;
    while (true) {
      ssize_t got;
      if (filled < buffer.size()) {
        got = readSome(fd.get(), buffer.data() + filled, std::min(kReadBlock, buffer.size() - filled));
        if (got > 0) filled += size_t(got);
      } else {
        // The file may have grown since fstat; take what follows block by block.
        char block[kReadBlock];
        got = readSome(fd.get(), block, sizeof block);
        if (got > 0) {
          if (filled + uint64_t(got) > maxBytes) return FileReadStatus::tooLarge;
          buffer.insert(buffer.end(), block, block + got);
          filled += size_t(got);
        }
      }
      if (got < 0) return FileReadStatus::readFailed;
      if (got == 0) break;
    }
    buffer.resize(filled);  // shrank since fstat: what was there when the read ended
  } catch (const std::bad_alloc&) {
    return FileReadStatus::outOfMemory;
  } catch (const std::length_error&) {
    return FileReadStatus::outOfMemory;
  }
  out.swap(buffer);
  return FileReadStatus::ok;
}

}  // namespace

FileReadStatus readWholeFile(const std::filesystem::path& path, uint64_t maxBytes,
                             std::vector<uint8_t>& out) {
  return readInto(path, maxBytes, out);
}

FileReadStatus readWholeFile(const std::filesystem::path& path, uint64_t maxBytes, std::string& out) {
  return readInto(path, maxBytes, out);
}

bool readFileBytes(const std::string& path, std::vector<uint8_t>& bytes) {
  return readWholeFile(path, kMaxLoadedFileBytes, bytes) == FileReadStatus::ok;
}

}  // namespace vantrel
