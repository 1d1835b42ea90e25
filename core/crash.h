// Crash capture on the desktop (Linux). After `install`, a fault (SIGSEGV,
// SIGBUS, SIGILL, SIGFPE), an abort or an uncaught exception writes one text
// report into <data>/crash/native-<time>-<pid>.txt: the fault, the stack as
// module+offset frames and the last 200 log lines. A later run uploads it.
//
// The handlers run on an alternate stack and touch only state that `install`
// prepared: formatting goes into static buffers, the file is written with
// open/write, nothing is allocated and no lock is taken. A watchdog alarm ends
// the process should the handler itself get stuck; after the report the default
// action of the signal runs (core dump policy applies). Only the first capture
// of a process writes a file.
#pragma once

#include <signal.h>

#include <atomic>
#include <cstdint>
#include <string>

namespace vantrel_app::crash {

// What the process entry passes to `install`.
struct CrashConfig {
  std::string dataDir;      // reports go to <dataDir>/crash
  std::string versionName;  // "1.0.19-desktop"
  int64_t versionCode = 0;  // 119
  std::string gatewayUrl;   // crash uploads go to its /bug-reports path
  std::string caBundle;     // PEM roots for the upload's TLS
  bool consentDefault = true;
  int32_t reserved = 5000;  // not read on the desktop
};

// Copies the configuration, creates the data and crash folders, reads the build
// id and the OS release, prepares every buffer of the crash path, then arms the
// signal handlers (on an alternate stack for the calling thread) and the
// terminate handler. Call once, on the main thread, after the log file is open:
// the "fatal:" and "CRASH:" lines of the crash path are appended to that file.
void install(const CrashConfig& config);

// Writes a report for a fault signal: signal "11 SIGSEGV"-style, the fault
// address from si_addr for SIGSEGV and SIGBUS (else 0), the faulting instruction
// from the context as first frame. Does nothing when `info` is null.
void captureException(int signo, const siginfo_t* info, const void* ucontext) noexcept;

// Writes a report for a fatal error without a fault: signal "0 FATAL", fault 0.
void captureFatal(const std::string& message) noexcept;

// The writer behind both capture calls; `pc` is the faulting instruction or null.
// Does nothing before install and after the first report of the process.
void writeNativeReport(const char* signal, const char* fault, const char* message, const void* pc) noexcept;

// The terminate handler that `install` sets: logs "fatal: uncaught exception: x"
// (or the non-std / no-exception forms), captures a fatal report and aborts.
[[noreturn]] void onTerminate();

// Build id of the running executable (lower-case hex of its GNU build-id note),
// as read by install; empty before install or when the executable has none.
std::string buildId();
// Reads the build id now, from the loaded executable's notes.
std::string readBuildId();

// Frame text for a code address: "<module file name>+0x<offset from its base>",
// "?+0x<absolute address>" when no module holds it.
std::string moduleOffset(const void* address);

// "11 SIGSEGV", "7 SIGBUS", "4 SIGILL", "8 SIGFPE", "6 SIGABRT"; other numbers
// give "<n> SIGNAL".
std::string signalText(int signo);

// State that install prepared, for the upload pass.
bool enabled() noexcept;
const CrashConfig& config() noexcept;  // the installed copy (defaults before install)
std::string crashDir();                // <dataDir>/crash, empty before install
std::string osVersion();               // kernel release (uname), empty before install
std::atomic<bool>& uploadRunning() noexcept;

}  // namespace vantrel_app::crash
