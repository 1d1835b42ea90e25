// The program-wide log call. Every line goes to the crash breadcrumb ring, then
// to logs/vantrel.log once openLog has run, and to standard error when echo is on.
#pragma once

#include <string>

// Priorities follow the Android convention; the program uses 3 to 6.
enum LogPriority : int {
  kLogUnknown = 0,
  kLogDefault = 1,
  kLogVerbose = 2,
  kLogDebug = 3,
  kLogInfo = 4,
  kLogWarn = 5,
  kLogError = 6,
  kLogFatal = 7,
};

// Formats one line "HH:MM:SS.mmm P/tag: message\n" and writes it. The message is
// cut to 2047 bytes (at a code-point boundary). Safe from any thread, at any
// time, also before openLog. Returns the line's length in bytes.
int logPrint(int priority, const char* tag, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Sets the echo flag and, on the first call only, opens <folder>/vantrel.log after
// moving the previous one to vantrel.prev.log. An empty folder means
// appDataFolder()/logs. Later calls change only the echo flag.
void openLog(bool echo, const std::string& folder);

// Path of the open log file, empty while none is open.
std::string logFilePath();

// Tests only: closes the log file so that openLog can run again.
void closeLogForTesting();
