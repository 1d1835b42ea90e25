// SHA-256 as 64 lower-case hexadecimal digits (of a buffer, a running stream and
// a whole file) and the strict Base64 decoder of signature files. No state;
// callable from any thread.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace vantrel::assets {

// SHA-256 of `count` bytes at `data` (null allowed when count is 0).
std::string sha256Hex(const void* data, size_t count);
inline std::string sha256Hex(std::string_view bytes) {
  return sha256Hex(bytes.data(), bytes.size());
}

// A running SHA-256. Bytes are added in any number of pieces; finishHex ends the
// computation and may be called once.
class Sha256Hasher {
 public:
  Sha256Hasher();
  ~Sha256Hasher();
  Sha256Hasher(Sha256Hasher&&) noexcept;
  Sha256Hasher& operator=(Sha256Hasher&&) noexcept;
  Sha256Hasher(const Sha256Hasher&) = delete;
  Sha256Hasher& operator=(const Sha256Hasher&) = delete;

  // A count of 0 adds nothing.
  void add(const void* data, size_t count);
  void add(std::string_view bytes) { add(bytes.data(), bytes.size()); }
  std::string finishHex();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// SHA-256 of the whole file, read in 1 MiB blocks. False when the file cannot be
// opened or a read fails; `out` is set only on success.
bool sha256FileHex(const std::filesystem::path& path, std::string& out);

// Strict standard Base64 (RFC 4648 alphabet with "+" and "/", "=" padding only in
// the third and fourth place of the last group). Trailing line feeds, carriage
// returns and spaces are dropped first; anything else out of place, a line break
// inside the text included, fails. `out` is cleared first. An empty text decodes
// to no bytes.
bool base64Decode(std::string_view text, std::string& out);

}  // namespace vantrel::assets
