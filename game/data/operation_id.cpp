#include "game/data/operation_id.h"

#include <sys/random.h>

#include <cerrno>
#include <chrono>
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

bool readDecimalUint64(std::string_view text, uint64_t& out) {
  // from_chars alone would take a leading '-' for no unsigned type, but checks
  // every other byte and the 64-bit range.
  if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  uint64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  out = value;
  return true;
}

uint64_t parseUint64(std::string_view text) {
  uint64_t value = 0;
  return readDecimalUint64(text, value) ? value : 0;
}

std::string decimalText(uint64_t value) {
  char buffer[24];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)ec;
  return std::string(buffer, end);
}

namespace {

// One field of a time text: optional white space (as scanf's %d and %lf skip
// it), then a number read with from_chars, so a comma-decimal locale changes
// nothing. False when no number starts there.
template <class Number>
bool readField(std::string_view text, size_t& at, Number& out) {
  while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) ++at;
  const char* first = text.data() + at;
  const char* last = text.data() + text.size();
  if (first < last && *first == '+') ++first;
  auto [end, ec] = std::from_chars(first, last, out);
  if (ec != std::errc()) return false;
  at = size_t(end - text.data());
  return true;
}

bool expect(std::string_view text, size_t& at, char c) {
  if (at >= text.size() || text[at] != c) return false;
  ++at;
  return true;
}

}  // namespace

double parseIsoTime(std::string_view text) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  double seconds = 0;
  size_t at = 0;
  if (!readField(text, at, year) || !expect(text, at, '-') || !readField(text, at, month) || !expect(text, at, '-') ||
      !readField(text, at, day) || !expect(text, at, 'T') || !readField(text, at, hour) || !expect(text, at, ':') ||
      !readField(text, at, minute) || !expect(text, at, ':') || !readField(text, at, seconds)) {
    return -1;
  }
  // Days from the civil date (proleptic Gregorian).
  const int64_t y = int64_t(year) - (month <= 2);
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t mp = month + (month > 2 ? -3 : 9);
  const int64_t doy = (153 * mp + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const double days = double(era) * 146097 + double(doe) - 719468;
  return (days * 86400 + hour * 3600.0 + minute * 60.0 + seconds) * 1000;
}

double systemNowMs() {
  using namespace std::chrono;
  return double(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

}  // namespace vantrel::game
