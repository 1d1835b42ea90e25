// The bug reporter: the player's bug report window records what happened
// (events, a capture of the last moments, console lines) and submits a report
// with the player's note. Until the report upload is in, a submit is refused
// (code -1) and nothing leaves the device; the event and console records are
// kept so that the window and the diagnostics can fill them already.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

namespace vantrel::ui {

class BugReporter {
 public:
  struct SubmitResult {
    int code = -1;        // 0 sent, 1 refused, 2 too soon; negative: not available
    double waitMs = 0.0;  // with code 2: how long to wait
  };
  struct Event {
    std::string name;
    std::string detail;
  };
  struct ConsoleLine {
    int level = 0;
    std::string text;  // at most 1000 bytes
    double timeMs = 0.0;
    std::string levelName;  // a named level ("error", "death"); empty for a numbered one
  };
  // A report the client files by itself, kept for the upload.
  struct AutomaticReport {
    std::string kind;
    std::string message;
    std::string signature;
    std::string detail;  // JSON
    double timeMs = 0.0;
  };
  static constexpr size_t kAutomaticReportsKept = 32;
  static constexpr size_t kEventsKept = 64;
  static constexpr size_t kConsoleLinesKept = 300;

  static BugReporter& instance();

  void logEvent(const std::string& name, const std::string& detail = {});
  void captureStart(double nowMs);
  void captureCancel();
  SubmitResult submit(const std::string& note, double nowMs);
  void logConsoleLine(int level, const std::string& text, double timeMs);
  void logConsoleLine(const std::string& levelName, const std::string& text, double timeMs);
  void fileAutomaticReport(const std::string& kind, const std::string& message, const std::string& signature,
                           const std::string& detail, double timeMs);
  std::deque<AutomaticReport> automaticReports() const;
  // Forgets the console lines and the automatic reports.
  void clearRecords();

  std::deque<Event> events() const;
  std::deque<ConsoleLine> consoleLines() const;

  // Guards the fields below and the records above.
  mutable std::mutex mutex;
  double captureStartMs = -1.0;  // negative while no capture runs
  int lastUploadStatus = 0;      // HTTP status of the last upload, -1 failed, 0 pending or none
  bool stored = false;           // the service answered the last upload with "stored"
  // Told when the bug report window opens or closes.
  std::function<void(bool open)> shownHook;

 private:
  std::deque<Event> events_;
  std::deque<ConsoleLine> console_;
  std::deque<AutomaticReport> reports_;
};

}  // namespace vantrel::ui
