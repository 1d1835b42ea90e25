#include "core/crash_report.h"

#include <algorithm>
#include <limits>

#include "core/text.h"

namespace vantrel_app::crash {
namespace {

bool isControl(unsigned char c) { return c < 32 || c == 127; }


// strtoll's reading: leading white space, an optional sign, then the leading
// digits; no digits give 0 and values out of range give the nearest limit.
int64_t leadingInteger(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  uint64_t limit = negative ? uint64_t{1} << 63 : static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  uint64_t value = 0;
  bool saturated = false;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    unsigned digit = static_cast<unsigned>(s[i] - '0');
    if (saturated || value > (limit - digit) / 10) {
      saturated = true;
      continue;
    }
    value = value * 10 + digit;
  }
  if (saturated) value = limit;
  if (negative) return value == (uint64_t{1} << 63) ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(value);
  return static_cast<int64_t>(value);
}

void appendToString(void* context, const char* data, size_t size) noexcept {
  static_cast<std::string*>(context)->append(data, size);
}

}  // namespace

// ---- FixedText ----

FixedText::FixedText(char* buffer, size_t capacity) noexcept : buffer_(buffer), capacity_(capacity) {
  if (capacity_ > 0) buffer_[0] = '\0';
}

void FixedText::clear() noexcept {
  size_ = 0;
  if (capacity_ > 0) buffer_[0] = '\0';
}

FixedText& FixedText::add(std::string_view text) noexcept {
  if (capacity_ == 0) return *this;
  size_t room = capacity_ - 1 - size_;
  size_t n = text.size() < room ? text.size() : room;
  for (size_t i = 0; i < n; ++i) buffer_[size_ + i] = text[i];
  size_ += n;
  buffer_[size_] = '\0';
  return *this;
}

FixedText& FixedText::addChar(char c) noexcept { return add(std::string_view(&c, 1)); }

FixedText& FixedText::addUnsigned(uint64_t value) noexcept {
  char digits[20];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) addChar(digits[--n]);
  return *this;
}

FixedText& FixedText::addDecimal(int64_t value) noexcept {
  if (value >= 0) return addUnsigned(static_cast<uint64_t>(value));
  addChar('-');
  // Negate in unsigned arithmetic so that INT64_MIN stays defined.
  return addUnsigned(uint64_t{0} - static_cast<uint64_t>(value));
}

FixedText& FixedText::addHex(uint64_t value, int minDigits) noexcept {
  static const char kDigits[] = "0123456789abcdef";
  char digits[16];
  int n = 0;
  do {
    digits[n++] = kDigits[value & 0xF];
    value >>= 4;
  } while (value != 0);
  for (int pad = n; pad < minDigits && pad < 16; ++pad) addChar('0');
  while (n > 0) addChar(digits[--n]);
  return *this;
}

// ---- CrashTextWriter ----

void CrashTextWriter::clipped(std::string_view text) noexcept {
  text = vantrel::utf8Cut(text, kCrashLineBytes);
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!isControl(static_cast<unsigned char>(text[i]))) continue;
    raw(text.substr(start, i - start));
    raw(" ");
    start = i + 1;
  }
  raw(text.substr(start));
}

void CrashTextWriter::begin() noexcept {
  raw(kCrashReportMarker);
  raw("\n");
}

void CrashTextWriter::header(std::string_view key, std::string_view value) noexcept {
  if (value.empty()) return;
  raw(key);
  raw(": ");
  clipped(value);
  raw("\n");
}

void CrashTextWriter::time(int64_t seconds) noexcept {
  if (seconds <= 0) return;
  char buf[24];
  FixedText t(buf, sizeof buf);
  header("time", t.addDecimal(seconds).view());
}

void CrashTextWriter::version(std::string_view name, int64_t code) noexcept {
  if (name.empty() && code <= 0) return;
  raw("version: ");
  // The whole value is clipped as one text. Bytes of the name past the 401st
  // cannot change where that cut falls, so a plain byte cut is enough here.
  char buf[kCrashLineBytes + 32];
  FixedText t(buf, sizeof buf);
  t.add(name.substr(0, kCrashLineBytes + 1)).add(" (").addDecimal(code).add(")");
  clipped(t.view());
  raw("\n");
}

void CrashTextWriter::frame(std::string_view text) noexcept {
  if (framesOffered_ >= kCrashMaxFrames) return;
  ++framesOffered_;
  header("frame", text);
}

void CrashTextWriter::section(std::string_view marker) noexcept {
  raw(marker);
  raw("\n");
}

void CrashTextWriter::line(std::string_view text) noexcept {
  clipped(text);
  raw("\n");
}

// ---- Text form ----

std::string clipLine(std::string_view text, size_t maxBytes) {
  std::string out(vantrel::utf8Cut(text, maxBytes));
  for (char& c : out)
    if (isControl(static_cast<unsigned char>(c))) c = ' ';
  return out;
}

std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t lf = text.find('\n', pos);
    size_t end = lf == std::string_view::npos ? text.size() : lf;
    std::string_view line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (lf == std::string_view::npos) break;
    pos = lf + 1;
  }
  return lines;
}

std::string formatCrashReport(const CrashReport& r) {
  std::string text;
  text.reserve(1024);
  CrashTextWriter w(appendToString, &text);
  w.begin();
  w.header("kind", r.kind);
  w.time(r.time);
  w.header("build", r.build);
  w.version(r.versionName, r.versionCode);
  w.header("device", r.device);
  w.header("android", r.android);
  w.header("abi", r.abi);
  w.header("thread", r.thread);
  w.header("signal", r.signal);
  w.header("fault", r.fault);
  w.header("message", r.message);
  for (const auto& f : r.frames) w.frame(f);
  if (!r.stack.empty()) {
    w.section(kStackSectionMarker);
    size_t n = std::min(r.stack.size(), kCrashMaxStackLines);
    for (size_t i = 0; i < n; ++i) w.line(r.stack[i]);
  }
  if (!r.log.empty()) {
    w.section(kLogSectionMarker);
    size_t first = r.log.size() > kCrashMaxLogLines ? r.log.size() - kCrashMaxLogLines : 0;
    for (size_t i = first; i < r.log.size(); ++i) w.line(r.log[i]);
  }
  return text;
}

bool parseCrashReport(std::string_view text, CrashReport& out) {
  std::vector<std::string_view> lines = splitLines(text);
  if (lines.empty() || lines[0] != kCrashReportMarker) return false;

  enum class Section { Header, Stack, Log } section = Section::Header;
  CrashReport r;
  for (size_t i = 1; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    if (line == kStackSectionMarker) {
      section = Section::Stack;
      continue;
    }
    if (line == kLogSectionMarker) {
      section = Section::Log;
      continue;
    }
    if (section == Section::Stack) {
      if (r.stack.size() < kCrashMaxStackLines) r.stack.emplace_back(line);
      continue;
    }
    if (section == Section::Log) {
      if (r.log.size() < kCrashMaxLogLines) r.log.emplace_back(line);
      continue;
    }
    if (line.size() < 2) continue;
    size_t colon = line.find(": ");
    if (colon == std::string_view::npos) continue;
    std::string_view key = line.substr(0, colon);
    std::string_view value = vantrel::trimBlanks(line.substr(colon + 2));

    if (key == "kind") r.kind = value;
    else if (key == "build") r.build = value;
    else if (key == "device") r.device = value;
    else if (key == "android") r.android = value;
    else if (key == "abi") r.abi = value;
    else if (key == "thread") r.thread = value;
    else if (key == "signal") r.signal = value;
    else if (key == "fault") r.fault = value;
    else if (key == "message") r.message = value;
    else if (key == "time") r.time = leadingInteger(value);
    else if (key == "frame") {
      if (r.frames.size() < kCrashMaxFrames) r.frames.emplace_back(value);
    } else if (key == "version") {
      size_t open = value.find(" (");
      if (value.size() >= 2 && open != std::string_view::npos && value.back() == ')') {
        r.versionName = value.substr(0, open);
        r.versionCode = leadingInteger(value.substr(open + 2));
      } else {
        r.versionName = value;
      }
    }
  }
  out = std::move(r);
  return true;
}

}  // namespace vantrel_app::crash
