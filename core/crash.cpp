#include "core/crash.h"

#define UNW_LOCAL_ONLY
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <libunwind.h>
#include <link.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <ucontext.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>

#include "core/breadcrumbs.h"
#include "core/crash_report.h"
#include "core/log.h"
#include "core/text.h"

namespace vantrel_app::crash {
namespace {

constexpr const char* kTag = "VantrelDesktop";
constexpr const char* kZeroFault = "0x0000000000000000";
constexpr unsigned kWatchdogSeconds = 5;
constexpr int kCapturedAddresses = 62;
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// ---- State prepared by install; read-only afterwards ----

CrashConfig gConfig;
std::string gCrashDir;
std::string gBuildId;
std::string gOsVersion;
std::string gAndroid;       // "Linux <release>"
std::string gReportPrefix;  // <crashDir>/native-
std::string gLogPath;       // the open log file, where the crash path appends its lines
long gUtcOffset = 0;        // local time offset at install, for the crash path's log lines

std::atomic<bool> gEnabled{false};
std::atomic<bool> gCaptured{false};        // the first report has been claimed
std::atomic<bool> gReportDone{false};      // ... and its writing has ended
std::atomic<long> gWriterTid{0};
std::atomic<bool> gSignalEntered{false};   // the fault handler's own once-flag
std::atomic<bool> gUploadRunning{false};

// ---- Buffers of the crash path ----

alignas(16) char gAltStack[256 * 1024];  // room for the handler after a stack overflow
char gReportText[160 * 1024];            // a full report is at most ~115 KiB
char gReportPath[4200];
char gFrameText[600];
void* gAddresses[kCapturedAddresses];

long currentTid() noexcept { return static_cast<long>(syscall(SYS_gettid)); }

// ---- Signal naming ----

const char* signalName(int signo) noexcept {
  switch (signo) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    default: return "SIGNAL";
  }
}

// ---- Frames ----

// The loaded module that holds an address, through dladdr.
struct ModuleInfo {
  const char* path = nullptr;  // null when no module holds the address
  uintptr_t base = 0;
};

ModuleInfo findModule(const void* address) noexcept {
  Dl_info info{};
  ModuleInfo m;
  if (address && dladdr(address, &info) != 0 && info.dli_fbase) {
    m.base = reinterpret_cast<uintptr_t>(info.dli_fbase);
    m.path = info.dli_fname ? info.dli_fname : "";
  }
  return m;
}

void frameText(FixedText& out, const void* address) noexcept {
  ModuleInfo m = findModule(address);
  uintptr_t a = reinterpret_cast<uintptr_t>(address);
  if (!m.path) {
    out.add("?+0x").addHex(a);
    return;
  }
  const char* slash = std::strrchr(m.path, '/');
  const char* name = slash ? slash + 1 : m.path;
  out.add(*name ? name : "?").add("+0x").addHex(a - m.base);
}

// Return addresses of the calling thread, innermost first, leaving out `skip`
// frames above the caller of this function. Local unwinding with libunwind is
// async-signal-safe and walks through the signal trampoline into the faulting
// frame, whose address is the faulting instruction itself.
__attribute__((noinline)) int captureStack(void** out, int max, int skip) noexcept {
  unw_context_t context;
  unw_cursor_t cursor;
  if (unw_getcontext(&context) != 0 || unw_init_local(&cursor, &context) != 0) return 0;
  int n = 0;
  int toSkip = skip + 1;  // this function's own frame
  do {
    unw_word_t ip = 0;
    if (unw_get_reg(&cursor, UNW_REG_IP, &ip) != 0 || ip == 0) break;
    if (toSkip > 0) {
      --toSkip;
      continue;
    }
    out[n++] = reinterpret_cast<void*>(ip);
  } while (n < max && unw_step(&cursor) > 0);
  return n;
}

// ---- The report text into the static buffer ----

struct FixedSink {
  char* data;
  size_t capacity;
  size_t size;
};

void putFixed(void* context, const char* data, size_t size) noexcept {
  auto* s = static_cast<FixedSink*>(context);
  size_t room = s->capacity - s->size;
  size_t n = size < room ? size : room;
  std::memcpy(s->data + s->size, data, n);
  s->size += n;
}

struct LogSection {
  CrashTextWriter* writer;
  bool started;
};

void putLogLine(const char* line, void* user) {
  auto* s = static_cast<LogSection*>(user);
  if (!s->started) {
    s->writer->section(kLogSectionMarker);
    s->started = true;
  }
  s->writer->line(line);
}

void writeFrame(CrashTextWriter& w, const void* address) noexcept {
  FixedText t(gFrameText, sizeof gFrameText);
  frameText(t, address);
  w.frame(t.view());
}

// The frames: the faulting instruction first, then the captured stack from just
// below it (the handler's own frames are left out). Without a pc, the whole
// captured stack.
void writeFrames(CrashTextWriter& w, const void* pc, int captured) noexcept {
  size_t held = 0;
  if (pc) {
    writeFrame(w, pc);
    ++held;
  }
  int start = 0;
  bool filter = false;
  if (pc) {
    int at = -1;
    for (int i = 0; i < captured && at < 0; ++i)
      if (gAddresses[i] == pc) at = i;
    if (at >= 0) {
      start = at + 1;
      filter = true;
    }
  }
  for (int i = start; i < captured && held < kCrashMaxFrames; ++i) {
    if (filter && gAddresses[i] == pc) continue;
    writeFrame(w, gAddresses[i]);
    ++held;
  }
}

size_t composeReport(const char* signal, const char* fault, const char* message, const void* pc, time_t now,
                     int captured) noexcept {
  FixedSink sink{gReportText, sizeof gReportText, 0};
  CrashTextWriter w(putFixed, &sink);
  char thread[32];
  FixedText tid(thread, sizeof thread);
  tid.add("tid ").addDecimal(currentTid());

  w.begin();
  w.header("kind", "native");
  w.time(static_cast<int64_t>(now));
  w.header("build", gBuildId);
  w.version(gConfig.versionName, gConfig.versionCode);
  w.header("device", "PC");
  w.header("android", gAndroid);
  w.header("abi", "x86_64");
  w.header("thread", tid.view());
  w.header("signal", signal ? signal : "");
  w.header("fault", fault ? fault : "");
  w.header("message", message ? message : "");
  writeFrames(w, pc, captured);
  LogSection log{&w, false};
  forEachBreadcrumb(putLogLine, &log);
  return sink.size;
}

bool writeWholeFile(const char* path, const char* data, size_t size) noexcept {
  int fd = open(path, O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = true;
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  close(fd);
  return ok;
}

// A second capture waits while another thread is still writing the first
// report, so that its own end (the default action) does not cut that file short.
// The watchdog bounds the wait.
void waitForWriter() noexcept {
  if (gWriterTid.load() == currentTid()) return;
  timespec pause{0, 10 * 1000 * 1000};
  for (int i = 0; i < 300 && !gReportDone.load(); ++i) nanosleep(&pause, nullptr);
}

// ---- Log lines from the crash path ----

// Appends one log line in the log call's format to the breadcrumb ring and the
// log file, without the log call's mutex, stdio or the time-zone lock: the
// fault may have struck while any of them was held.
void crashLog(int priority, const char* message) noexcept {
  crashBreadcrumbs(kTag, message);
  if (gLogPath.empty()) return;

  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  long local = static_cast<long>(ts.tv_sec) + gUtcOffset;
  long daySeconds = ((local % 86400) + 86400) % 86400;
  static const char kLetters[] = "?-VDIWEF";
  char buffer[2400];
  FixedText line(buffer, sizeof buffer);
  auto two = [&line](long v) { line.addChar(static_cast<char>('0' + v / 10)).addChar(static_cast<char>('0' + v % 10)); };
  two(daySeconds / 3600);
  line.addChar(':');
  two(daySeconds / 60 % 60);
  line.addChar(':');
  two(daySeconds % 60);
  long ms = ts.tv_nsec / 1000000;
  line.addChar('.').addChar(static_cast<char>('0' + ms / 100)).addChar(static_cast<char>('0' + ms / 10 % 10));
  line.addChar(static_cast<char>('0' + ms % 10)).addChar(' ');
  line.addChar(kLetters[priority >= 0 && priority <= 7 ? priority : 0]).addChar('/').add(kTag).add(": ");
  line.add(vantrel::utf8Cut(message, 2047)).addChar('\n');

  int fd = open(gLogPath.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) return;
  ssize_t ignored = write(fd, line.c_str(), line.size());
  (void)ignored;
  close(fd);
}

// "CRASH: signal 11 (SIGSEGV) at 0x55d0c0de1234 in /path/to/module (+0x1234)":
// the faulting instruction, the module that holds it and its offset there ("?"
// and 0 when no module holds it).
void logCrashLine(int signo, const void* pc) noexcept {
  ModuleInfo m = findModule(pc);
  char buffer[2100];
  FixedText t(buffer, sizeof buffer);
  t.add("CRASH: signal ").addDecimal(signo).add(" (").add(signalName(signo)).add(") at ");
  if (pc) t.add("0x").addHex(reinterpret_cast<uintptr_t>(pc));
  else t.add("(nil)");
  t.add(" in ").add(m.path && *m.path ? m.path : "?").add(" (+0x");
  t.addHex(m.path ? reinterpret_cast<uintptr_t>(pc) - m.base : 0).addChar(')');
  crashLog(kLogInfo, t.c_str());
}

const void* faultingInstruction(const void* ucontext) noexcept {
  if (!ucontext) return nullptr;
  const auto* uc = static_cast<const ucontext_t*>(ucontext);
  return reinterpret_cast<const void*>(uc->uc_mcontext.gregs[REG_RIP]);
}

// ---- Handlers ----

[[noreturn]] void dieByDefault(int signo) noexcept {
  struct sigaction dfl{};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(signo, &dfl, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signo);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signo);
  // A signal that is ignored or blocked elsewhere cannot stop the process here.
  _exit(128 + signo);
}

void armWatchdog() noexcept {
  struct sigaction dfl{};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(SIGALRM, &dfl, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGALRM);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  alarm(kWatchdogSeconds);
}

void onFatalSignal(int signo, siginfo_t* info, void* ucontext) {
  armWatchdog();
  if (signo == SIGABRT) {
    // abort(): from a failed check or from onTerminate, which has then written
    // the report already; this capture adds nothing in that case.
    crashLog(kLogError, "fatal: abort()");
    writeNativeReport("0 FATAL", kZeroFault, "abort()", nullptr);
  } else if (!gSignalEntered.exchange(true)) {
    captureException(signo, info, ucontext);
    logCrashLine(signo, faultingInstruction(ucontext));
  } else {
    waitForWriter();
  }
  dieByDefault(signo);
}

void prepareStrings(const CrashConfig& config) {
  namespace fs = std::filesystem;
  gConfig = config;
  fs::path data = fs::path(config.dataDir);
  fs::path crash = data / "crash";
  std::error_code ec;
  if (!data.empty()) fs::create_directories(data, ec);
  fs::create_directory(crash, ec);
  gCrashDir = crash.string();
  gReportPrefix = (crash / "native-").string();

  gBuildId = readBuildId();
  utsname u{};
  gOsVersion = uname(&u) == 0 ? u.release : "";
  gAndroid = "Linux " + gOsVersion;
  gLogPath = logFilePath();

  time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  gUtcOffset = local.tm_gmtoff;
}

// Runs the parts of the crash path that load or bind lazily (libunwind's caches
// and symbol binding, dladdr, the clock) once now, so that a crash finds them ready.
void primeCrashPath() {
  int n = captureStack(gAddresses, kCapturedAddresses, 0);
  FixedText t(gFrameText, sizeof gFrameText);
  if (n > 0) frameText(t, gAddresses[0]);
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  (void)currentTid();
}

void armHandlers() {
  stack_t ss{};
  ss.ss_sp = gAltStack;
  ss.ss_size = sizeof gAltStack;
  ss.ss_flags = 0;
  sigaltstack(&ss, nullptr);

  struct sigaction sa{};
  sa.sa_sigaction = onFatalSignal;
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&sa.sa_mask);
  // A second fault inside the handler is not caught again: with its signal
  // blocked the kernel ends the process at once.
  for (int s : kFatalSignals) sigaddset(&sa.sa_mask, s);
  for (int s : kFatalSignals) sigaction(s, &sa, nullptr);
  std::set_terminate(onTerminate);
}

// ---- Build id ----

int findBuildId(dl_phdr_info* info, size_t, void* user) {
  auto* out = static_cast<std::string*>(user);
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_NOTE) continue;
    const auto* p = reinterpret_cast<const unsigned char*>(info->dlpi_addr + ph.p_vaddr);
    const unsigned char* end = p + ph.p_memsz;
    size_t align = ph.p_align == 8 ? 8 : 4;
    auto up = [align](size_t v) { return (v + align - 1) & ~(align - 1); };
    while (p + sizeof(ElfW(Nhdr)) <= end) {
      ElfW(Nhdr) nh;
      std::memcpy(&nh, p, sizeof nh);
      const unsigned char* name = p + sizeof nh;
      const unsigned char* desc = name + up(nh.n_namesz);
      if (desc + nh.n_descsz > end) break;
      if (nh.n_type == NT_GNU_BUILD_ID && nh.n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
        static const char kHex[] = "0123456789abcdef";
        for (size_t k = 0; k < nh.n_descsz; ++k) {
          out->push_back(kHex[desc[k] >> 4]);
          out->push_back(kHex[desc[k] & 0xF]);
        }
        return 1;
      }
      p = desc + up(nh.n_descsz);
    }
  }
  return 1;  // only the first object, the executable itself, is looked at
}

}  // namespace

// ---- Public interface ----

void install(const CrashConfig& config) {
  prepareStrings(config);
  primeCrashPath();
  armHandlers();
  gEnabled.store(true);
}

void captureException(int signo, const siginfo_t* info, const void* ucontext) noexcept {
  if (!info) return;
  char signal[40];
  FixedText s(signal, sizeof signal);
  s.addDecimal(signo).addChar(' ').add(signalName(signo));
  char fault[24];
  FixedText f(fault, sizeof fault);
  uintptr_t address = signo == SIGSEGV || signo == SIGBUS ? reinterpret_cast<uintptr_t>(info->si_addr) : 0;
  f.add("0x").addHex(address, 16);
  writeNativeReport(s.c_str(), f.c_str(), "", faultingInstruction(ucontext));
}

void captureFatal(const std::string& message) noexcept { writeNativeReport("0 FATAL", kZeroFault, message.c_str(), nullptr); }

__attribute__((noinline)) void writeNativeReport(const char* signal, const char* fault, const char* message,
                                                 const void* pc) noexcept {
  if (!gEnabled.load()) return;
  if (gCaptured.exchange(true)) {
    waitForWriter();
    return;
  }
  gWriterTid.store(currentTid());
  time_t now = time(nullptr);
  // Skip this function's frame: the stack starts at its caller.
  int captured = captureStack(gAddresses, kCapturedAddresses, 1);
  size_t size = composeReport(signal, fault, message, pc, now, captured);

  FixedText path(gReportPath, sizeof gReportPath);
  path.add(gReportPrefix).addDecimal(static_cast<int64_t>(now)).addChar('-').addDecimal(getpid()).add(".txt");
  writeWholeFile(path.c_str(), gReportText, size);
  gReportDone.store(true);
}

void onTerminate() {
  char message[1024];
  FixedText m(message, sizeof message);
  if (std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& e) {
      logPrint(kLogError, kTag, "fatal: uncaught exception: %s", e.what());
      m.add("uncaught exception: ").add(e.what());
    } catch (...) {
      logPrint(kLogError, kTag, "fatal: uncaught non-std exception");
      m.add("uncaught non-std exception");
    }
  } else {
    logPrint(kLogError, kTag, "fatal: terminate without exception");
    m.add("terminate without exception");
  }
  writeNativeReport("0 FATAL", kZeroFault, m.c_str(), nullptr);
  std::abort();
}

std::string buildId() { return gBuildId; }

std::string readBuildId() {
  std::string id;
  dl_iterate_phdr(findBuildId, &id);
  return id;
}

std::string moduleOffset(const void* address) {
  char buf[600];
  FixedText t(buf, sizeof buf);
  frameText(t, address);
  return std::string(t.view());
}

std::string signalText(int signo) { return std::to_string(signo) + " " + signalName(signo); }

bool enabled() noexcept { return gEnabled.load(); }
const CrashConfig& config() noexcept { return gConfig; }
std::string crashDir() { return gCrashDir; }
std::string osVersion() { return gOsVersion; }
std::atomic<bool>& uploadRunning() noexcept { return gUploadRunning; }

}  // namespace vantrel_app::crash
