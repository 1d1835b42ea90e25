// Performance telemetry: number formatting, percentiles, the line format, the
// per-minute roll-over with its limit, and the document's choice of lines.
#include "app/perf_telemetry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace vantrel_app {
namespace {

TEST(PerfJsonNumber, Formatting) {
  struct Case {
    double value;
    const char* text;
  };
  for (const Case& c :
       {Case{0.5, "0.5"}, Case{2.0, "2"}, Case{0.0, "0"}, Case{-3.0, "-3"}, Case{1e15, "1000000000000000"},
        Case{999999999999999.0, "999999999999999"}, Case{1e15 + 0.5, "1000000000000000.5"},
        Case{0.33, "0.33"}, Case{59.8, "59.8"}, Case{1.0 / 3.0, "0.333333"}, Case{-0.25, "-0.25"},
        Case{1e-7, "0"}, Case{std::numeric_limits<double>::infinity(), "null"},
        Case{-std::numeric_limits<double>::infinity(), "null"}, Case{std::nan(""), "null"}}) {
    EXPECT_EQ(jsonNumber(c.value), c.text) << c.value;
  }
}

TEST(PerfPercentile, IndexAndRounding) {
  EXPECT_EQ(percentile({}, 0.5), -1);
  EXPECT_EQ(percentile({16.66}, 0.95), 16.7);
  EXPECT_EQ(percentile({4, 1, 3, 2}, 0.5), 3);   // index 2 of 1,2,3,4
  EXPECT_EQ(percentile({4, 1, 3, 2}, 0.95), 4);  // index 3
  EXPECT_EQ(percentile({4, 1, 3, 2}, 1.0), 4);   // index 4 limited to n - 1
  EXPECT_EQ(percentile({10.04, 10.05, 10.06}, 0.0), 10.0);
}

TEST(PerfSampleJson, ExampleLine) {
  PerfSample s;
  s.m = 3;
  s.fps = 59.8;
  s.rafHz = 60.1;
  s.p50 = 16.7;
  s.p95 = 18.2;
  s.work50 = 6.4;
  s.work95 = 9.9;
  s.draws = 412;
  s.caps = {{"none", 0.9}, {"idle", 0.1}};
  s.hidden = 0;
  EXPECT_EQ(perfSampleJson(s),
            R"({"m":3,"fps":59.8,"rafHz":60.1,"p50":16.7,"p95":18.2,"work50":6.4,"work95":9.9,)"
            R"("draws":412,"caps":{"idle":0.1,"none":0.9},"hidden":0})");
}

TEST(PerfSampleJson, NothingMeasuredIsNull) {
  PerfSample s;  // percentiles and draws -1, no caps
  s.fps = 0.5;
  EXPECT_EQ(perfSampleJson(s),
            R"({"m":0,"fps":0.5,"rafHz":0,"p50":null,"p95":null,"work50":null,"work95":null,)"
            R"("draws":null,"caps":{},"hidden":0})");
}

constexpr double kMinute = 60000.0;

// One minute of frames every `frameMs` starting at `start`, with a tick per frame.
void playMinute(PerfTelemetry& t, double start, double frameMs, double workMs, double draws,
                const std::string& reason = "") {
  for (double now = start; now < start + kMinute; now += frameMs) {
    t.tick(now, false);
    t.frame(now, workMs, draws, reason);
  }
}

TEST(PerfTelemetry, MinuteLineFromFrames) {
  PerfTelemetry t(1000.0);
  playMinute(t, 1000.0, 20.0, 5.0, 100.0);
  t.tick(1000.0 + kMinute, false);  // rolls the first line over
  ASSERT_EQ(t.lines().size(), 1u);
  const PerfSample& s = t.lines()[0];
  EXPECT_EQ(s.m, 0);
  EXPECT_EQ(s.fps, 50.0);
  EXPECT_EQ(s.rafHz, 50.0);
  EXPECT_EQ(s.p50, 20.0);
  EXPECT_EQ(s.p95, 20.0);
  EXPECT_EQ(s.work50, 5.0);
  EXPECT_EQ(s.draws, 100.0);
  ASSERT_EQ(s.caps.size(), 1u);
  EXPECT_EQ(s.caps.at("none"), 1.0);
  EXPECT_EQ(s.hidden, 0);
}

TEST(PerfTelemetry, FirstFrameHasNoIntervalAndPausesAreNotIntervals) {
  PerfTelemetry t(0.0);
  t.frame(10.0, 4.0, -1.0, "");
  // Only the first frame ever: no interval, no draw count.
  EXPECT_EQ(t.document(1010.0, 0),
            R"({"minutes":0,"lines":[{"m":0,"fps":1,"rafHz":0,"p50":null,"p95":null,"work50":4,"work95":4,)"
            R"("draws":0,"caps":{"none":1},"hidden":0}]})");

  // A gap of 1000 ms or more is not an interval, but the frame counts.
  t.frame(1010.0, 4.0, 10.0, "");
  t.frame(1030.0, 4.0, 10.0, "");
  const std::string doc = t.document(2010.0, 0);
  EXPECT_NE(doc.find(R"("fps":1.5,)"), std::string::npos) << doc;  // 3 frames in 2 s
  EXPECT_NE(doc.find(R"("p50":20,"p95":20,)"), std::string::npos) << doc;
  EXPECT_NE(doc.find(R"("draws":7,)"), std::string::npos) << doc;  // 20 draws over 3 frames
}

TEST(PerfTelemetry, HiddenSecondsAndCapShares) {
  PerfTelemetry t(0.0);
  // 30 s hidden, ticking every 100 ms; then 30 s visible with frames.
  for (double now = 0; now < 30000.0; now += 100.0) t.tick(now, true);
  t.tick(30000.0, true);
  const char* reasons[] = {"idle", "", "saturated"};
  int i = 0;
  for (double now = 30000.0; now < kMinute; now += 100.0) {
    t.tick(now, false);
    t.frame(now, 1.0, 1.0, reasons[i++ % 3]);
  }
  t.tick(kMinute, false);
  ASSERT_EQ(t.lines().size(), 1u);
  const PerfSample& s = t.lines()[0];
  EXPECT_EQ(s.hidden, 30);
  EXPECT_EQ(s.caps.at("idle"), 0.33);
  EXPECT_EQ(s.caps.at("none"), 0.33);
  EXPECT_EQ(s.caps.at("saturated"), 0.33);
  EXPECT_NE(perfSampleJson(s).find(R"("caps":{"idle":0.33,"none":0.33,"saturated":0.33})"),
            std::string::npos);
}

TEST(PerfTelemetry, KeepsTheLastNinetyMinutes) {
  PerfTelemetry t(0.0);
  for (int minute = 0; minute < 91; ++minute) {
    t.tick(minute * kMinute, false);
    t.frame(minute * kMinute, 1.0, 1.0, "");
  }
  t.tick(91 * kMinute, false);  // closes the 91st line
  ASSERT_EQ(t.lines().size(), 90u);
  EXPECT_EQ(t.lines().front().m, 1);
  EXPECT_EQ(t.lines().back().m, 90);
}

TEST(PerfTelemetry, DocumentKeepsTheLastLines) {
  PerfTelemetry t(0.0);
  for (int minute = 0; minute < 5; ++minute) {
    t.tick(minute * kMinute, false);
    t.frame(minute * kMinute + 1.0, 1.0, 1.0, "");
  }
  t.tick(5 * kMinute, false);  // five finished lines, and a tick in the current one
  ASSERT_EQ(t.lines().size(), 5u);

  // Right at the roll-over the current line spans no time: no sample of it.
  const std::string atBoundary = t.document(5 * kMinute, 2);
  EXPECT_NE(atBoundary.find(R"({"minutes":5,"lines":[{"m":3,)"), std::string::npos) << atBoundary;
  EXPECT_NE(atBoundary.find(R"(},{"m":4,)"), std::string::npos) << atBoundary;

  // Later the current line has something to show and becomes the last one.
  const std::string later = t.document(5 * kMinute + 30000.0, 2);
  EXPECT_NE(later.find(R"({"minutes":6,"lines":[{"m":4,)"), std::string::npos) << later;  // 5.5 rounds up
  EXPECT_NE(later.find(R"(},{"m":5,)"), std::string::npos) << later;

  // 0 and anything at or above the count give every line.
  for (size_t last : {size_t{0}, size_t{6}, size_t{100}}) {
    const std::string all = t.document(5 * kMinute + 30000.0, last);
    EXPECT_NE(all.find(R"("lines":[{"m":0,)"), std::string::npos) << last;
    EXPECT_NE(all.find(R"({"m":5,)"), std::string::npos) << last;
  }
}

TEST(PerfTelemetry, LinesAreNumberedByTheirStart) {
  PerfTelemetry t(0.0);
  t.tick(0.0, false);
  t.tick(kMinute * 2.5, false);  // closes a line with one tick
  t.tick(kMinute * 5, false);    // closes a line with one tick
  ASSERT_EQ(t.lines().size(), 2u);
  EXPECT_EQ(t.lines()[0].m, 0);
  EXPECT_EQ(t.lines()[1].m, 3);  // 2.5 minutes after the start, rounded
  // A fresh recorder with nothing fed has no line at all.
  PerfTelemetry empty(0.0);
  EXPECT_EQ(empty.document(kMinute * 3, 0), R"({"minutes":3,"lines":[]})");
}

}  // namespace
}  // namespace vantrel_app
