#include "game/data/operation_id.h"

#include <sys/random.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>

namespace vantrel::game {
namespace {

// Fills `out` from getrandom; only when the kernel refuses outright (no
// getrandom, a seccomp filter) does a process-wide generator seeded from
// std::random_device stand in, so an id is always made.
void randomBytes(unsigned char* out, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t got = getrandom(out + done, size - done, 0);
    if (got > 0) {
      done += static_cast<size_t>(got);
    } else if (got < 0 && errno != EINTR) {
      break;
    }
  }
  if (done == size) return;
  static std::mutex mutex;
  static std::mt19937_64 fallback{std::random_device{}()};
  std::lock_guard<std::mutex> lock(mutex);
  for (; done < size; ++done) out[done] = static_cast<unsigned char>(fallback());
}

std::string formatUuid(uint64_t hi, uint64_t lo) {
  hi = (hi & ~uint64_t{0xF000}) | 0x4000;                     // version 4
  lo = (lo & ~(uint64_t{0xC} << 60)) | (uint64_t{0x8} << 60);  // variant 10
  char text[40];
  std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(hi >> 32),
                static_cast<unsigned>((hi >> 16) & 0xFFFF), static_cast<unsigned>(hi & 0xFFFF),
                static_cast<unsigned>(lo >> 48),
                static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFull));
  return std::string(text, 36);
}

}  // namespace

std::string makeUuid(uint64_t seed) {
  uint64_t hi = 0;
  uint64_t lo = 0;
  if (seed != 0) {
    std::mt19937_64 generator(seed);
    hi = generator();
    lo = generator();
  } else {
    unsigned char bytes[16];
    randomBytes(bytes, sizeof bytes);
    std::memcpy(&hi, bytes, 8);
    std::memcpy(&lo, bytes + 8, 8);
  }
  return formatUuid(hi, lo);
}

uint64_t parseUint64(std::string_view text) {
  uint64_t value = 0;
  if (text.empty()) return 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return 0;
  return value;
}

std::string decimalText(uint64_t value) {
  char buffer[24];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)ec;
  return std::string(buffer, end);
}

}  // namespace vantrel::game
