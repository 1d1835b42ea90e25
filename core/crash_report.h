// The crash report: its record and its text form ("VANTREL-CRASH 1"). The crash
// handler writes the text, a later run reads it back and uploads it.
//
// The text is a first line "VANTREL-CRASH 1", header lines "key: value", at most
// 64 "frame: " lines, an optional "--- stack ---" section (at most 100 lines) and
// an optional "--- log ---" section (the last 200 lines). Every value and line is
// clipped to 400 bytes on a code-point boundary, control bytes become spaces, and
// every line ends with LF. Nothing is escaped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel_app::crash {

inline constexpr std::string_view kCrashReportMarker = "VANTREL-CRASH 1";
inline constexpr std::string_view kStackSectionMarker = "--- stack ---";
inline constexpr std::string_view kLogSectionMarker = "--- log ---";
inline constexpr size_t kCrashLineBytes = 400;
inline constexpr size_t kCrashMaxFrames = 64;
inline constexpr size_t kCrashMaxStackLines = 100;
inline constexpr size_t kCrashMaxLogLines = 200;

struct CrashReport {
  std::string kind = "native";
  int64_t time = 0;  // seconds since 1970 (UTC); 0 or less: not recorded
  std::string build;
  std::string versionName;
  int64_t versionCode = 0;
  std::string device;
  std::string android;  // operating-system description
  std::string abi;
  std::string thread;
  std::string signal;
  std::string fault;
  std::string message;
  std::vector<std::string> frames;  // innermost first
  std::vector<std::string> stack;   // free-form stack lines
  std::vector<std::string> log;     // recent log lines, oldest first

  bool operator==(const CrashReport&) const = default;
};

// The text of a report.
std::string formatCrashReport(const CrashReport& report);

// Reads a report text (LF or CR LF line ends). Fails only when the first line is
// not exactly the marker; then `out` is left untouched. Damage elsewhere (unknown
// keys, lines without ": ", bad numbers, overlong sections) is tolerated.
bool parseCrashReport(std::string_view text, CrashReport& out);

// The first `maxBytes` bytes of `text`, cut back to a code-point boundary, with
// every byte below 32 and 127 replaced by a space.
std::string clipLine(std::string_view text, size_t maxBytes);

// Lines of `text`, split at LF, one trailing CR per line removed. A last piece
// without LF is a line; a text ending in LF gives no empty line after it.
std::vector<std::string_view> splitLines(std::string_view text);

// Async-signal-safe pieces shared by formatCrashReport and the crash handler,
// which must build the same text without allocating.

// A fixed character buffer with number formatting; it never writes past its end
// (further text is dropped) and keeps a terminating NUL.
class FixedText {
 public:
  FixedText(char* buffer, size_t capacity) noexcept;
  FixedText& add(std::string_view text) noexcept;
  FixedText& addChar(char c) noexcept;
  FixedText& addDecimal(int64_t value) noexcept;
  FixedText& addUnsigned(uint64_t value) noexcept;
  // Lower-case hexadecimal without prefix, padded with zeros to `minDigits`.
  FixedText& addHex(uint64_t value, int minDigits = 1) noexcept;
  const char* c_str() const noexcept { return buffer_; }
  std::string_view view() const noexcept { return {buffer_, size_}; }
  size_t size() const noexcept { return size_; }
  void clear() noexcept;

 private:
  char* buffer_;
  size_t capacity_;
  size_t size_ = 0;
};

// Writes the report text piece by piece through `put`, applying the clipping and
// the frame limit. Callers keep the section order: begin, headers in their
// order, frames, then the sections.
class CrashTextWriter {
 public:
  using Put = void (*)(void* context, const char* data, size_t size) noexcept;
  CrashTextWriter(Put put, void* context) noexcept : put_(put), context_(context) {}

  void begin() noexcept;
  // "key: value" when the value is not empty.
  void header(std::string_view key, std::string_view value) noexcept;
  // "time: N" when seconds > 0.
  void time(int64_t seconds) noexcept;
  // "version: name (code)" when the name is not empty or the code is above 0.
  void version(std::string_view name, int64_t code) noexcept;
  // "frame: text" for non-empty texts while fewer than 64 frame slots were offered.
  void frame(std::string_view text) noexcept;
  void section(std::string_view marker) noexcept;
  void line(std::string_view text) noexcept;

 private:
  void clipped(std::string_view text) noexcept;
  void raw(std::string_view text) noexcept { put_(context_, text.data(), text.size()); }
  Put put_;
  void* context_;
  size_t framesOffered_ = 0;
};

}  // namespace vantrel_app::crash
