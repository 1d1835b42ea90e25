#include "game/text/formatting.h"

#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>

#include "core/text.h"
#include "game/text/string_table.h"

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
  hi = (hi & ~uint64_t{0xF000}) | 0x4000;                      // version 4
  lo = (lo & ~(uint64_t{0xC} << 60)) | (uint64_t{0x8} << 60);  // variant 10
  char text[40];
  std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(hi >> 32),
                static_cast<unsigned>((hi >> 16) & 0xFFFF), static_cast<unsigned>(hi & 0xFFFF),
                static_cast<unsigned>(lo >> 48), static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFull));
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
  if (readDecimalUint64(text, value)) return value;
  // Digits only but too many for 64 bits: the largest value.
  if (!text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos) return UINT64_MAX;
  return 0;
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
  if (!readField(text, at, year) || !expect(text, at, '-') || !readField(text, at, month) ||
      !expect(text, at, '-') || !readField(text, at, day) || !expect(text, at, 'T') ||
      !readField(text, at, hour) || !expect(text, at, ':') || !readField(text, at, minute) ||
      !expect(text, at, ':') || !readField(text, at, seconds)) {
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

namespace {

std::string decimal(int64_t value) {
  char buffer[24];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)ec;
  return std::string(buffer, end);
}

}  // namespace

DurationUnits durationUnitsFrom(const StringTable& table) {
  DurationUnits units;
  units.day = std::string(table.lookup("dur.day", "d"));
  units.hour = std::string(table.lookup("dur.hour", "h"));
  units.minute = std::string(table.lookup("dur.minute", "m"));
  units.second = std::string(table.lookup("dur.second", "s"));
  units.gap = std::string(table.lookup("dur.gap", ""));
  return units;
}

std::string formatDuration(double ms, const DurationUnits& units, int maxParts, bool roundUp) {
  if (!std::isfinite(ms)) return {};
  const double wholeMs = std::round(std::max(ms, 0.0));
  const double secondsExact = wholeMs / 1000;
  const int64_t total = saturatingCast<int64_t>(roundUp ? std::ceil(secondsExact) : std::floor(secondsExact));
  const int64_t values[4] = {total / 86400, (total % 86400) / 3600, (total % 3600) / 60, total % 60};
  const std::string* words[4] = {&units.day, &units.hour, &units.minute, &units.second};
  int first = 3;
  for (int i = 0; i < 3; ++i) {
    if (values[i] > 0) {
      first = i;
      break;
    }
  }
  const int last = int(std::min<int64_t>(int64_t(first) + std::max(maxParts, 1) - 1, 3));
  std::string out;
  for (int i = first; i <= last; ++i) {
    if (i != first && values[i] == 0) continue;
    if (!out.empty()) out.push_back(' ');
    out += decimal(values[i]);
    out += units.gap;
    out += *words[i];
  }
  return out;
}

std::string formatCooldown(double seconds) {
  if (!std::isfinite(seconds) || seconds <= 0.05) return {};
  if (seconds < 1) {
    // ceil(seconds * 10) / 10 with one decimal, written without the locale.
    const int64_t tenths = saturatingCast<int64_t>(std::ceil(seconds * 10));
    return decimal(tenths / 10) + "." + decimal(tenths % 10);
  }
  const int64_t a = saturatingCast<int64_t>(std::ceil(seconds));
  if (a < 60) return decimal(a);
  const int64_t h = a / 3600, m = (a % 3600) / 60, s = a % 60;
  char buffer[48];
  if (h > 0) {
    std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld", static_cast<long long>(h),
                  static_cast<long long>(m), static_cast<long long>(s));
  } else {
    std::snprintf(buffer, sizeof buffer, "%lld:%02lld", static_cast<long long>(m), static_cast<long long>(s));
  }
  return buffer;
}

std::string formatThousands(uint64_t value) {
  const std::string digits = decimalText(value);
  std::string out;
  out.reserve(digits.size() + digits.size() / 3);
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

const char* amountColour(uint64_t amount) {
  static constexpr struct {
    uint64_t below;
    const char* colour;
  } kRows[] = {
      {10'000, "#ffffff"},         {100'000, "#fffa85"},         {1'000'000, "#ffd348"},
      {10'000'000, "#ffad5c"},     {100'000'000, "#ff9aa1"},     {1'000'000'000, "#eba1ff"},
      {10'000'000'000, "#b8bbff"}, {100'000'000'000, "#95deff"},
  };
  for (const auto& row : kRows)
    if (amount < row.below) return row.colour;
  return "#8bffe5";
}

std::string fillTemplate3(const std::string& tmpl, const std::string& a0, const std::string& a1,
                          const std::string& a2) {
  const std::string* args[3] = {&a0, &a1, &a2};
  std::string out;
  out.reserve(tmpl.size());
  for (size_t i = 0; i < tmpl.size(); ++i) {
    if (tmpl[i] == '{' && i + 2 < tmpl.size() && tmpl[i + 1] >= '0' && tmpl[i + 1] <= '2' &&
        tmpl[i + 2] == '}') {
      out += *args[tmpl[i + 1] - '0'];
      i += 2;
      continue;
    }
    out.push_back(tmpl[i]);
  }
  return out;
}

}  // namespace vantrel::game
