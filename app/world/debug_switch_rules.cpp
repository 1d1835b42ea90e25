#include "app/world/debug_switch_rules.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "core/text.h"

namespace vantrel_app::debugsw {

double leadingNumber(const std::string& text) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')) ++p;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  double value = 0.0;
  if (p < end && (*p == '+' || *p == '-')) return 0.0;
  const auto [next, ec] = std::from_chars(p, end, value, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) return negative ? -HUGE_VAL : HUGE_VAL;
  if (ec != std::errc() || next == p) return 0.0;
  return negative ? -value : value;
}

void applyAutoWalk(const std::string& value, AutoWalk& walk) {
  walk.restart = false;
  if (value.empty() || value == "off") {
    walk.on = false;
    return;
  }
  if (value.size() >= 5 && value.compare(0, 5, "spin:") == 0) {
    const double v = leadingNumber(value.substr(5));
    if (!walk.on || walk.spin != v) {
      walk.restart = true;
      walk.heading = 0.0;
    }
    walk.on = true;
    walk.spin = v;
    return;
  }
  walk.on = true;
  walk.heading = leadingNumber(value);
  walk.spin = 0.0;
}

namespace {

// Reads up to `count` numbers separated by commas, as "%f,%f,%f" does; the
// number of fields read.
int readFields(const std::string& value, double* out, int count, bool integers) {
  const char* p = value.data();
  const char* end = p + value.size();
  int read = 0;
  for (int i = 0; i < count; ++i) {
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    const char* start = p;
    if (p < end && (*p == '+' || *p == '-')) ++p;
    double v = 0.0;
    if (integers) {
      long long n = 0;
      const auto [next, ec] = std::from_chars(p, end, n);
      if (ec == std::errc::invalid_argument || next == p) return read;
      v = static_cast<double>(vantrel::saturatingCast<int>(static_cast<double>(n)));
      p = next;
    } else {
      const auto [next, ec] = std::from_chars(p, end, v, std::chars_format::general);
      if (ec == std::errc::invalid_argument || next == p) return read;
      p = next;
    }
    if (*start == '-') v = -v;
    out[i] = v;
    ++read;
    if (i + 1 < count) {
      if (p >= end || *p != ',') return read;
      ++p;
    }
  }
  return read;
}

}  // namespace

CameraFix parseCameraFix(const std::string& value) {
  CameraFix fix;
  if (value.empty()) return fix;
  double fields[3] = {0.0, 55.0, 10.3};
  const int read = readFields(value, fields, 3, false);
  if (read == 0 || !std::isfinite(fields[0]) || !std::isfinite(fields[1]) || !std::isfinite(fields[2]))
    return fix;
  fix.yaw = static_cast<float>(fields[0]);
  fix.distance = static_cast<float>(fields[1]);
  fix.pitch = static_cast<float>(fields[2]);
  return fix;
}

int parseWeather(const std::string& value, int& mode, int& level) {
  double fields[2] = {1.0, 255.0};
  const int read = readFields(value, fields, 2, true);
  mode = static_cast<int>(fields[0]);
  level = static_cast<int>(fields[1]);
  return read;
}

StartCommand parseStartDebug(const std::string& value, std::string& screen) {
  screen.clear();
  if (value.rfind("dump", 0) == 0) return StartCommand::Dump;
  if (value.size() > 4 && value.rfind("show ", 0) == 0) {
    const size_t end = value.find(' ', 5);
    screen = value.substr(5, end == std::string::npos ? std::string::npos : end - 5);
    return StartCommand::Show;
  }
  if (value.rfind("hide", 0) == 0) return StartCommand::Hide;
  return StartCommand::None;
}

SoakMoment soakMoment(double elapsed) {
  SoakMoment m;
  m.cycle = std::fmod(elapsed, 60.0);
  m.walkPhase = m.cycle < 20.0;
  m.combatPhase = m.cycle >= 20.0 && m.cycle < 40.0;
  m.windowPhase = m.cycle >= 40.0 && m.cycle < 55.0;
  m.closingPhase = m.cycle >= 55.0;
  const long long whole = static_cast<long long>(std::floor(elapsed));
  const long long minutes = static_cast<long long>(std::floor(elapsed / 60.0));
  m.heading = static_cast<int>(((whole / 5) * 77 + minutes * 31) % 360);
  if (m.windowPhase) m.windowStep = static_cast<int>(std::floor((m.cycle - 40.0) / 2.5));
  return m;
}

int soakWindowAt(int step) {
  static const int kWindows[] = {0, 1, 2, 3, 5, 0};
  return step >= 0 && step < 6 ? kWindows[step] : -1;
}

}  // namespace vantrel_app::debugsw
