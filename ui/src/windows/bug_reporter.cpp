#include "ui/src/windows/bug_reporter.h"

#include "core/text.h"

namespace vantrel::ui {

BugReporter& BugReporter::instance() {
  static BugReporter reporter;
  return reporter;
}

void BugReporter::logEvent(const std::string& name, const std::string& detail) {
  std::lock_guard<std::mutex> lock(mutex);
  events_.push_back({name, detail});
  if (events_.size() > kEventsKept) events_.pop_front();
}

void BugReporter::captureStart(double nowMs) {
  logEvent("capture-start");
  std::lock_guard<std::mutex> lock(mutex);
  captureStartMs = nowMs;
}

void BugReporter::captureCancel() {
  logEvent("capture-cancel");
  std::lock_guard<std::mutex> lock(mutex);
  captureStartMs = -1.0;
}

BugReporter::SubmitResult BugReporter::submit(const std::string&, double) {
  return SubmitResult{};
}

void BugReporter::logConsoleLine(int level, const std::string& text, double timeMs) {
  std::lock_guard<std::mutex> lock(mutex);
  console_.push_back({level, std::string(vantrel::utf8Cut(text, 1000)), timeMs});
  if (console_.size() > kConsoleLinesKept) console_.pop_front();
}

void BugReporter::logConsoleLine(const std::string& levelName, const std::string& text, double timeMs) {
  std::lock_guard<std::mutex> lock(mutex);
  console_.push_back({0, std::string(vantrel::utf8Cut(text, 1000)), timeMs, levelName});
  if (console_.size() > kConsoleLinesKept) console_.pop_front();
}

void BugReporter::fileAutomaticReport(const std::string& kind, const std::string& message,
                                      const std::string& signature, const std::string& detail, double timeMs) {
  std::lock_guard<std::mutex> lock(mutex);
  reports_.push_back({kind, message, signature, detail, timeMs});
  if (reports_.size() > kAutomaticReportsKept) reports_.pop_front();
}

std::deque<BugReporter::AutomaticReport> BugReporter::automaticReports() const {
  std::lock_guard<std::mutex> lock(mutex);
  return reports_;
}

void BugReporter::clearRecords() {
  std::lock_guard<std::mutex> lock(mutex);
  console_.clear();
  reports_.clear();
}

std::deque<BugReporter::Event> BugReporter::events() const {
  std::lock_guard<std::mutex> lock(mutex);
  return events_;
}

std::deque<BugReporter::ConsoleLine> BugReporter::consoleLines() const {
  std::lock_guard<std::mutex> lock(mutex);
  return console_;
}

}  // namespace vantrel::ui
