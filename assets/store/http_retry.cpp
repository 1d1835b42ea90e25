#include "assets/store/http_retry.h"

#include <cstdint>
#include <limits>

#include "core/text.h"

namespace vantrel::assets {

namespace {

constexpr double kMaxRetryDelayMs = 900000.0;

bool isAsciiSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}
bool isAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// A cursor over the date text that reads the way C's formatted input reads the
// pattern "%3[A-Za-z], %d %3[A-Za-z] %d %d:%d:%d %7s", without its undefined
// behaviour on numbers that do not fit.
struct DateReader {
  std::string_view text;
  size_t at = 0;

  void skipSpace() {
    while (at < text.size() && isAsciiSpace(text[at])) ++at;
  }
  // One to three letters, no leading white space (as a scan set reads).
  bool letters(std::string_view& out) {
    const size_t start = at;
    while (at < text.size() && at - start < 3 && isAsciiLetter(text[at])) ++at;
    out = text.substr(start, at - start);
    return !out.empty();
  }
  bool literal(char c) {
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    return true;
  }
  // A decimal with optional sign after optional white space; false without
  // digits or when the value does not fit in 32 bits.
  bool integer(int64_t& out) {
    skipSpace();
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
      negative = text[at] == '-';
      ++at;
    }
    if (at >= text.size() || !isDigit(text[at])) return false;
    int64_t value = 0;
    while (at < text.size() && isDigit(text[at])) {
      value = value * 10 + (text[at] - '0');
      if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1) return false;
      ++at;
    }
    value = negative ? -value : value;
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
      return false;
    out = value;
    return true;
  }
};

int monthNumber(std::string_view name) {
  static constexpr const char* kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                            "jul", "aug", "sep", "oct", "nov", "dec"};
  const std::string lower = asciiLower(name);
  for (int i = 0; i < 12; ++i) {
    if (lower == kMonths[i]) return i + 1;
  }
  return 0;
}

int64_t floorDiv(int64_t a, int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// Days from 1970-01-01 in the proleptic Gregorian calendar.
int64_t daysFromCivil(int64_t year, int64_t month, int64_t day) {
  const int64_t y = month <= 2 ? year - 1 : year;
  const int64_t era = floorDiv(y, 400);
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

}  // namespace

bool isPermanentHttpStatus(int status) {
  switch (status) {
    case 400:
    case 401:
    case 403:
    case 404:
    case 405:
    case 410:
    case 414:
    case 451:
      return true;
    default:
      return false;
  }
}

std::optional<double> parseHttpDate(std::string_view text) {
  DateReader r{text};
  std::string_view weekday, monthName;
  int64_t day = 0, year = 0, hour = 0, minute = 0, second = 0;
  if (!r.letters(weekday) || !r.literal(',') || !r.integer(day)) return std::nullopt;
  r.skipSpace();
  if (!r.letters(monthName) || !r.integer(year) || !r.integer(hour) || !r.literal(':') ||
      !r.integer(minute) || !r.literal(':') || !r.integer(second))
    return std::nullopt;
  // The zone, and anything after it, is not looked at.
  const int month = monthNumber(monthName);
  if (month == 0 || day < 1 || day > 31) return std::nullopt;
  const int64_t days = daysFromCivil(year, month, day);
  return static_cast<double>(days) * 86400000.0 + static_cast<double>(hour) * 3600000.0 +
         static_cast<double>(minute) * 60000.0 + static_cast<double>(second) * 1000.0;
}

std::optional<double> parseRetryAfter(std::string_view value, double nowMs) {
  const std::string_view text = trimAsciiSpace(value);
  if (text.empty()) return std::nullopt;
  double delay = 0;
  bool allDigits = true;
  for (char c : text) allDigits = allDigits && isDigit(c);
  if (allDigits) {
    uint64_t seconds = 0;
    for (char c : text) {
      const uint64_t digit = static_cast<uint64_t>(c - '0');
      seconds = seconds > (std::numeric_limits<uint64_t>::max() - digit) / 10
                    ? std::numeric_limits<uint64_t>::max()
                    : seconds * 10 + digit;
    }
    delay = static_cast<double>(seconds) * 1000.0;
  } else {
    const std::optional<double> when = parseHttpDate(text);
    if (!when) return std::nullopt;
    delay = *when - nowMs;
  }
  if (!(delay > 0)) return 0.0;
  return delay > kMaxRetryDelayMs ? kMaxRetryDelayMs : delay;
}

}  // namespace vantrel::assets
