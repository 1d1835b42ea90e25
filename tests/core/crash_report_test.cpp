#include "core/crash_report.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace vantrel_app::crash;

std::vector<std::string> numbered(const std::string& prefix, int count) {
  std::vector<std::string> v;
  for (int i = 0; i < count; ++i) v.push_back(prefix + std::to_string(i));
  return v;
}

CrashReport fullReport() {
  CrashReport r;
  r.kind = "native";
  r.time = 1764408675;
  r.build = "3f2a9c0d11e4b6a7c8d9e0f1a2b3c4d5e6f7a8b9";
  r.versionName = "1.0.19-desktop";
  r.versionCode = 119;
  r.device = "PC";
  r.android = "Linux 6.1.0-18-amd64";
  r.abi = "x86_64";
  r.thread = "tid 4242";
  r.signal = "11 SIGSEGV";
  r.fault = "0x0000000000000010";
  r.message = "Grüße, 世界";
  r.frames = {"vantrel+0x1a2b", "libc.so.6+0x29d90", "?+0x7ffd0000"};
  r.stack = {"at Foo.bar", "", "at Baz.qux"};
  r.log = {"VantrelDesktop: exit", "VantrelWorld: région chargée"};
  return r;
}

TEST(CrashReportText, WritesTheLayoutAndReadsItBack) {
  CrashReport r = fullReport();
  std::string text = formatCrashReport(r);
  EXPECT_EQ(text,
            "VANTREL-CRASH 1\n"
            "kind: native\n"
            "time: 1764408675\n"
            "build: 3f2a9c0d11e4b6a7c8d9e0f1a2b3c4d5e6f7a8b9\n"
            "version: 1.0.19-desktop (119)\n"
            "device: PC\n"
            "android: Linux 6.1.0-18-amd64\n"
            "abi: x86_64\n"
            "thread: tid 4242\n"
            "signal: 11 SIGSEGV\n"
            "fault: 0x0000000000000010\n"
            "message: Grüße, 世界\n"
            "frame: vantrel+0x1a2b\n"
            "frame: libc.so.6+0x29d90\n"
            "frame: ?+0x7ffd0000\n"
            "--- stack ---\n"
            "at Foo.bar\n"
            "\n"
            "at Baz.qux\n"
            "--- log ---\n"
            "VantrelDesktop: exit\n"
            "VantrelWorld: région chargée\n");

  CrashReport back;
  ASSERT_TRUE(parseCrashReport(text, back));
  EXPECT_EQ(back, r);
}

TEST(CrashReportText, EmptyFieldsAreLeftOut) {
  CrashReport r;
  r.kind = "";
  EXPECT_EQ(formatCrashReport(r), "VANTREL-CRASH 1\n");
  CrashReport back;
  ASSERT_TRUE(parseCrashReport("VANTREL-CRASH 1\n", back));
  EXPECT_EQ(back, CrashReport{});  // kind "native", everything else empty or 0
}

TEST(CrashReportText, ClipsValuesAndLines) {
  std::string euro = "\xE2\x82\xAC";  // 3 bytes
  std::string euros;
  for (int i = 0; i < 200; ++i) euros += euro;  // 600 bytes; byte 400 falls inside a character

  struct Case {
    const char* name;
    std::string message;
    std::string written;
  } cases[] = {
      {"controls become spaces", "a\nb\rc\td\x7f" "e", "a b c d e"},
      {"1000 bytes keep the first 400", std::string(1000, 'm'), std::string(400, 'm')},
      {"a cut never splits a character", euros, euros.substr(0, 399)},
      {"UTF-8 passes through", "日本語", "日本語"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CrashReport r;
    r.message = c.message;
    r.log = {c.message};
    std::string text = formatCrashReport(r);
    EXPECT_NE(text.find("message: " + c.written + "\n"), std::string::npos);
    EXPECT_NE(text.find("--- log ---\n" + c.written + "\n"), std::string::npos);
    EXPECT_EQ(clipLine(c.message, 400), c.written);
  }
}

TEST(CrashReportText, VersionAndTimeLines) {
  struct Case {
    std::string name;
    int64_t code;
    int64_t time;
    std::string lines;  // what the writer adds after the kind line
    std::string readName;
    int64_t readCode;
  } cases[] = {
      {"1.0.19-desktop", 119, 0, "version: 1.0.19-desktop (119)\n", "1.0.19-desktop", 119},
      {"", 119, 0, "version:  (119)\n", "(119)", 0},
      {"", 0, 0, "", "", 0},
      {"1.0", 0, 0, "version: 1.0 (0)\n", "1.0", 0},
      {"", 0, -5, "", "", 0},
      {"", 0, 1, "time: 1\n", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + " " + std::to_string(c.code) + " " + std::to_string(c.time));
    CrashReport r;
    r.versionName = c.name;
    r.versionCode = c.code;
    r.time = c.time;
    std::string text = formatCrashReport(r);
    EXPECT_EQ(text, "VANTREL-CRASH 1\nkind: native\n" + c.lines);
    CrashReport back;
    ASSERT_TRUE(parseCrashReport(text, back));
    EXPECT_EQ(back.versionName, c.readName);
    EXPECT_EQ(back.versionCode, c.readCode);
    EXPECT_EQ(back.time, c.time > 0 ? c.time : 0);
  }
}

TEST(CrashReportText, ALongVersionNameIsClippedAsOneValue) {
  std::string name(398, 'v');
  name += "\xC3\xA9";  // bytes 398-399
  name += "\xC3\xA9";  // bytes 400-401: the cut at 400 drops it whole
  CrashReport r;
  r.kind = "";
  r.versionName = name;
  r.versionCode = 7;
  EXPECT_EQ(formatCrashReport(r), "VANTREL-CRASH 1\nversion: " + clipLine(name + " (7)", 400) + "\n");
  EXPECT_EQ(clipLine(name + " (7)", 400), name.substr(0, 400));
}

TEST(CrashReportText, SectionLimits) {
  CrashReport r;
  r.frames = numbered("f", 80);
  r.frames[3] = "";  // an empty frame takes a slot but writes no line
  r.stack = numbered("s", 150);
  r.log = numbered("l", 250);
  std::string text = formatCrashReport(r);

  CrashReport back;
  ASSERT_TRUE(parseCrashReport(text, back));
  ASSERT_EQ(back.frames.size(), 63u);
  EXPECT_EQ(back.frames[2], "f2");
  EXPECT_EQ(back.frames[3], "f4");
  EXPECT_EQ(back.frames.back(), "f63");
  ASSERT_EQ(back.stack.size(), 100u);
  EXPECT_EQ(back.stack.back(), "s99");
  ASSERT_EQ(back.log.size(), 200u);  // the writer keeps the last 200
  EXPECT_EQ(back.log.front(), "l50");
  EXPECT_EQ(back.log.back(), "l249");
}

TEST(CrashReportReader, RejectsTextsWithoutTheMarkerAndLeavesTheOutput) {
  const std::string rejected[] = {
      "",
      "VANTREL-CRASH 2\nkind: native\n",
      "VANTREL-CRASH 10\n",
      "VANTREL-CRASH 1 \n",
      "vantrel-crash 1\n",
      "\xEF\xBB\xBFVANTREL-CRASH 1\nkind: native\n",
      "\nVANTREL-CRASH 1\n",
      "kind: native\nVANTREL-CRASH 1\n",
  };
  for (const auto& text : rejected) {
    SCOPED_TRACE(text);
    CrashReport out = fullReport();
    EXPECT_FALSE(parseCrashReport(text, out));
    EXPECT_EQ(out, fullReport());
  }
}

TEST(CrashReportReader, HeaderRules) {
  struct Case {
    const char* name;
    std::string lines;
    CrashReport (*expected)();
  } cases[] = {
      {"values are trimmed", "signal:  \t11 SIGSEGV \t\nmessage:    \n",
       [] { CrashReport r; r.signal = "11 SIGSEGV"; return r; }},
      {"keys are exact", "Kind: java\nkind:java\nkind : java\nmessage: a: b\n",
       [] { CrashReport r; r.message = "a: b"; return r; }},
      {"unknown keys and short lines are ignored", "x\n\n:\ncolour: blue\n",
       [] { return CrashReport{}; }},
      {"later lines replace earlier ones", "kind: a\nkind: b\n",
       [] { CrashReport r; r.kind = "b"; return r; }},
      {"time reads leading digits", "time: 12abc\n", [] { CrashReport r; r.time = 12; return r; }},
      {"time without digits is 0", "time: soon\n", [] { return CrashReport{}; }},
      {"negative time", "time: -5\n", [] { CrashReport r; r.time = -5; return r; }},
      {"time saturates", "time: 99999999999999999999999\n",
       [] { CrashReport r; r.time = std::numeric_limits<int64_t>::max(); return r; }},
      {"version without code keeps the code", "version: 2.0\n",
       [] { CrashReport r; r.versionName = "2.0"; return r; }},
      {"version cut at the first parenthesis", "version: a (b) (3)\n",
       [] { CrashReport r; r.versionName = "a"; return r; }},
      {"version code may be negative", "version: x (-4)\n",
       [] { CrashReport r; r.versionName = "x"; r.versionCode = -4; return r; }},
      {"a header line inside the stack section is a stack line", "--- stack ---\nkind: java\n",
       [] { CrashReport r; r.stack = {"kind: java"}; return r; }},
      {"sections switch as often as they occur", "--- log ---\na\n--- stack ---\nb\n--- log ---\nc\n",
       [] { CrashReport r; r.log = {"a", "c"}; r.stack = {"b"}; return r; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CrashReport out;
    ASSERT_TRUE(parseCrashReport("VANTREL-CRASH 1\n" + c.lines, out));
    EXPECT_EQ(out, c.expected());
  }
}

TEST(CrashReportReader, ReadsAtMostTheLimitsOfEachSection) {
  std::string text = "VANTREL-CRASH 1\n";
  for (int i = 0; i < 80; ++i) text += "frame: m+0x" + std::to_string(i) + "\n";
  text += "--- stack ---\n";
  for (int i = 0; i < 150; ++i) text += "s" + std::to_string(i) + "\n";
  text += "--- log ---\n";
  for (int i = 0; i < 250; ++i) text += "l" + std::to_string(i) + "\n";
  CrashReport r;
  ASSERT_TRUE(parseCrashReport(text, r));
  ASSERT_EQ(r.frames.size(), 64u);
  EXPECT_EQ(r.frames.back(), "m+0x63");
  ASSERT_EQ(r.stack.size(), 100u);
  EXPECT_EQ(r.stack.back(), "s99");
  ASSERT_EQ(r.log.size(), 200u);  // the reader keeps the first 200
  EXPECT_EQ(r.log.front(), "l0");
  EXPECT_EQ(r.log.back(), "l199");
}

TEST(CrashReportReader, CrLfReadsLikeLf) {
  std::string lf = formatCrashReport(fullReport());
  std::string crlf;
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  CrashReport a, b;
  ASSERT_TRUE(parseCrashReport(lf, a));
  ASSERT_TRUE(parseCrashReport(crlf, b));
  EXPECT_EQ(a, b);
  // Without the final line end the last line still counts.
  lf.pop_back();
  ASSERT_TRUE(parseCrashReport(lf, b));
  EXPECT_EQ(a, b);
}

TEST(CrashReportText, SplitLines) {
  struct Case {
    std::string text;
    std::vector<std::string_view> lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\n\nb", {"a", "", "b"}},
      {"\n", {""}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\r\r\n", {"a\r"}},  // only one CR is removed
      {"a\rb\n", {"a\rb"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(splitLines(c.text), c.lines);
  }
}

TEST(CrashReportText, FixedTextFormatsNumbersWithoutOverflow) {
  char buf[64];
  FixedText t(buf, sizeof buf);
  struct Case {
    std::string expected;
    void (*write)(FixedText&);
  } cases[] = {
      {"0", [](FixedText& t) { t.addDecimal(0); }},
      {"-1", [](FixedText& t) { t.addDecimal(-1); }},
      {"-9223372036854775808", [](FixedText& t) { t.addDecimal(std::numeric_limits<int64_t>::min()); }},
      {"9223372036854775807", [](FixedText& t) { t.addDecimal(std::numeric_limits<int64_t>::max()); }},
      {"18446744073709551615", [](FixedText& t) { t.addUnsigned(UINT64_MAX); }},
      {"0", [](FixedText& t) { t.addHex(0); }},
      {"0x0000000000000010", [](FixedText& t) { t.add("0x").addHex(0x10, 16); }},
      {"ffffffffffffffff", [](FixedText& t) { t.addHex(UINT64_MAX, 16); }},
      {"deadbeef", [](FixedText& t) { t.addHex(0xDEADBEEF); }},
  };
  for (const auto& c : cases) {
    t.clear();
    c.write(t);
    EXPECT_EQ(std::string(t.c_str()), c.expected);
  }

  char small[5];
  FixedText s(small, sizeof small);
  s.add("abc").addDecimal(12345);
  EXPECT_EQ(std::string(s.c_str()), "abc1");  // cut, still terminated
  EXPECT_EQ(s.size(), 4u);
}

}  // namespace
