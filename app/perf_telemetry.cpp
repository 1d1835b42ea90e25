#include "app/perf_telemetry.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/text.h"

namespace vantrel_app {
namespace {

double round1(double v) {
  return std::round(v * 10.0) / 10.0;
}
double round2(double v) {
  return std::round(v * 100.0) / 100.0;
}

// A percentile or draw count: null when negative (nothing measured).
std::string measured(double v) {
  return v < 0.0 ? "null" : jsonNumber(v);
}

}  // namespace

std::string jsonNumber(double value) {
  if (!std::isfinite(value)) return "null";
  char buf[400];
  const bool whole = std::fabs(value) < 1e15 && value == std::trunc(value);
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, whole ? 0 : 6);
  std::string text(buf, res.ptr);
  if (!whole && text.find('.') != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  return text;
}

double percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return -1.0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  const size_t index =
      std::min(n - 1, vantrel::saturatingCast<size_t>(std::floor(static_cast<double>(n) * fraction)));
  return round1(values[index]);
}

std::string perfSampleJson(const PerfSample& s) {
  std::string out = "{\"m\":" + jsonNumber(s.m);
  out += ",\"fps\":" + jsonNumber(s.fps);
  out += ",\"rafHz\":" + jsonNumber(s.rafHz);
  out += ",\"p50\":" + measured(s.p50);
  out += ",\"p95\":" + measured(s.p95);
  out += ",\"work50\":" + measured(s.work50);
  out += ",\"work95\":" + measured(s.work95);
  out += ",\"draws\":" + measured(s.draws);
  out += ",\"caps\":{";
  bool first = true;
  for (const auto& [reason, share] : s.caps) {  // std::map: ascending key order
    if (!first) out += ',';
    first = false;
    out += '"' + reason + "\":" + jsonNumber(share);
  }
  out += "},\"hidden\":" + jsonNumber(s.hidden) + "}";
  return out;
}

PerfTelemetry::PerfTelemetry(double nowMs, double intervalMs, int maxLines)
    : intervalMs_(intervalMs), maxLines_(maxLines), sessionStartMs_(nowMs), minuteStartMs_(nowMs) {}

bool PerfTelemetry::buildSample(double nowMs, PerfSample& out) const {
  const double seconds = (nowMs - minuteStartMs_) / 1000.0;
  if (!(seconds > 0.0) || (ticks_ == 0 && frames_ == 0)) return false;
  out = PerfSample{};
  out.m = vantrel::saturatingCast<int>(std::round((minuteStartMs_ - sessionStartMs_) / intervalMs_));
  out.fps = round1(frames_ / seconds);
  out.rafHz = round1(ticks_ / seconds);
  out.p50 = percentile(intervals_, 0.5);
  out.p95 = percentile(intervals_, 0.95);
  out.work50 = percentile(workTimes_, 0.5);
  out.work95 = percentile(workTimes_, 0.95);
  out.draws = frames_ > 0 ? std::round(drawsTotal_ / frames_) : -1.0;
  for (const auto& [reason, count] : caps_) {
    out.caps[reason] = round2(static_cast<double>(count) / std::max(frames_, 1));
  }
  out.hidden = vantrel::saturatingCast<int>(std::round(hiddenMs_ / 1000.0));
  return true;
}

void PerfTelemetry::rollOver(double nowMs) {
  if (nowMs - minuteStartMs_ < intervalMs_) return;
  PerfSample sample;
  if (buildSample(nowMs, sample)) {
    lines_.push_back(std::move(sample));
    if (static_cast<int>(lines_.size()) > maxLines_) lines_.erase(lines_.begin());
  }
  // The previous tick and frame times stay, so the first interval of the new
  // line spans the boundary.
  minuteStartMs_ = nowMs;
  ticks_ = 0;
  frames_ = 0;
  drawsTotal_ = 0.0;
  hiddenMs_ = 0.0;
  intervals_.clear();
  workTimes_.clear();
  caps_.clear();
}

void PerfTelemetry::tick(double nowMs, bool hidden) {
  rollOver(nowMs);
  if (hidden && lastTickMs_ >= 0.0) hiddenMs_ += nowMs - lastTickMs_;
  ++ticks_;
  lastTickMs_ = nowMs;
}

void PerfTelemetry::frame(double nowMs, double workMs, double draws, const std::string& capReason) {
  rollOver(nowMs);
  // Gaps of a second or more are pauses, not frame intervals.
  if (lastFrameMs_ >= 0.0 && nowMs - lastFrameMs_ < 1000.0) intervals_.push_back(nowMs - lastFrameMs_);
  lastFrameMs_ = nowMs;
  ++frames_;
  if (workMs >= 0.0 && std::isfinite(workMs)) workTimes_.push_back(workMs);
  if (draws >= 0.0 && std::isfinite(draws)) drawsTotal_ += draws;
  ++caps_[capReason.empty() ? std::string("none") : capReason];
}

std::string PerfTelemetry::document(double nowMs, size_t last) const {
  std::vector<const PerfSample*> all;
  all.reserve(lines_.size() + 1);
  for (const PerfSample& s : lines_) all.push_back(&s);
  PerfSample current;
  if (buildSample(nowMs, current)) all.push_back(&current);
  size_t from = 0;
  if (last > 0 && last < all.size()) from = all.size() - last;

  std::string out = "{\"minutes\":" + jsonNumber(std::round((nowMs - sessionStartMs_) / intervalMs_));
  out += ",\"lines\":[";
  for (size_t i = from; i < all.size(); ++i) {
    if (i > from) out += ',';
    out += perfSampleJson(*all[i]);
  }
  out += "]}";
  return out;
}

}  // namespace vantrel_app
