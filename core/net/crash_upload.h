// Sends the crash reports of earlier runs to the gateway's /bug-reports as
// automatic bug reports once the player has signed in, newest first and a few
// per pass, and keeps the crash folder small: reports are deleted when consent
// is withdrawn, beyond the cap, expired, unreadable, accepted or refused as bad.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "core/crash_report.h"
#include "core/net/http_transport.h"

namespace vantrel_app::crash {

// The upload body of one report (compact JSON): an envelope with the operation
// id and a "bug-report-client-auto" report. Over 300,000 bytes with log lines,
// it is built again without them.
std::string crashUploadBody(const CrashReport& report, const std::string& buildTag, const std::string& userAgent,
                            const std::string& operationId);

struct CrashUploadContext {
  const CrashReport& report;
  const std::string& buildTag;
  const std::string& userAgent;
  const std::string& operationId;
};
std::string buildCrashUploadBody(const CrashUploadContext& context, bool withLog);

// 8 lower-case hex digits: FNV-1a of headline, "|", top frame, "|", build id.
std::string crashSignature(const CrashReport& report);
std::string topFrame(const CrashReport& report);
// The file's stem, bytes outside [A-Za-z0-9-_:] as "_", at most 128 bytes; "crash" when empty.
std::string operationIdFromFile(const std::filesystem::path& path);

struct CrashUploadConfig {
  std::filesystem::path reportDir;
  std::string url;  // the POST endpoint
  std::function<std::string()> tokenSource;
  std::string buildTag;   // "1.0.19-desktop+119"
  std::string userAgent;  // goes into the body only
  bool consentDefault = true;
  int32_t maxPerPass = 5;
  int32_t expiryDays = 14;
  int32_t cap = 20;
  std::function<int64_t()> clock;                   // seconds since 1970; system clock when unset
  std::function<void(const std::string&)> logSink;  // messages of the pass; dropped when unset
};

struct CrashUploadResult {
  int32_t sent = 0;
  int32_t dropped = 0;
  int32_t pending = 0;
  bool waitingForLogin = false;
  bool stopped = false;
};

// One pass in the calling thread.
CrashUploadResult uploadCrashReports(vantrel::net::HttpTransport& transport, const CrashUploadConfig& config);

// "upload: sent=N dropped=N pending=N waiting_for_login=0|1"
std::string uploadSummaryLine(const CrashUploadResult& result);

// Starts one upload pass on a thread of its own after a login and returns at
// once. Does nothing before crash capture is installed, with an empty token, or
// while a pass runs. The summary line goes to the log.
void uploadPending(const std::string& accessToken);

// Tests only: waits until no pass started by uploadPending runs.
void waitForUploadForTesting();

}  // namespace vantrel_app::crash
