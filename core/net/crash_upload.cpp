#include "core/net/crash_upload.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "core/crash.h"
#include "core/json.h"
#include "core/log.h"
#include "core/text.h"

namespace vantrel_app::crash {

namespace {

namespace fs = std::filesystem;
using vantrel::net::Json;

constexpr size_t kBodyLimit = 300000;
constexpr size_t kStackBytes = 4000;
constexpr size_t kMessageBytes = 490;
constexpr size_t kLogLineBytes = 400;
constexpr size_t kLogLines = 200;
constexpr size_t kOperationIdBytes = 128;
constexpr const char* kTag = "VantrelCrash";

std::string headline(const CrashReport& r) { return r.message.empty() ? r.signal : r.message; }


int64_t nowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

bool readWholeFile(const fs::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), {});
  return !in.bad();
}

struct Listed {
  fs::path path;
  int64_t mtime;
};

// Regular files ending in ".txt" (case exact), "meta.txt" excepted.
std::vector<Listed> listReports(const fs::path& dir) {
  std::vector<Listed> out;
  std::error_code ec;
  fs::directory_iterator it(dir, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    std::error_code fe;
    if (!it->is_regular_file(fe) || p.extension() != ".txt" || p.filename() == "meta.txt") continue;
    auto t = fs::last_write_time(p, fe);
    int64_t mtime = fe ? INT64_MIN : std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
    out.push_back({p, mtime});
  }
  return out;
}

int32_t countTxt(const fs::path& dir) {
  int32_t n = 0;
  std::error_code ec;
  fs::directory_iterator it(dir, ec), end;
  for (; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".txt") ++n;
  return n;
}

}  // namespace

std::string topFrame(const CrashReport& r) {
  if (!r.frames.empty()) return r.frames.front();
  if (r.stack.empty()) return {};
  for (const std::string& line : r.stack) {
    std::string t(vantrel::trimBlanks(line));
    if (t.rfind("at ", 0) == 0) return t;
  }
  return std::string(vantrel::trimBlanks(r.stack.front()));
}

std::string crashSignature(const CrashReport& r) {
  std::string key = headline(r) + "|" + topFrame(r) + "|" + r.build;
  uint32_t hash = 2166136261u;
  for (unsigned char c : key) {
    hash ^= c;
    hash *= 16777619u;
  }
  char text[9];
  std::snprintf(text, sizeof text, "%08x", hash);
  return text;
}

std::string operationIdFromFile(const fs::path& path) {
  std::string stem = path.filename() == "." || path.filename() == ".." ? path.filename().string() : path.stem().string();
  for (char& c : stem) {
    bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
                c == ':';
    if (!keep) c = '_';
  }
  if (stem.size() > kOperationIdBytes) stem.resize(kOperationIdBytes);
  return stem.empty() ? "crash" : stem;
}

std::string buildCrashUploadBody(const CrashUploadContext& ctx, bool withLog) {
  const CrashReport& r = ctx.report;
  std::string stack;
  for (const std::string& f : r.frames) stack += "  at " + f + "\n";
  for (const std::string& s : r.stack) stack += s + "\n";
  if (stack.size() > kStackBytes) stack.resize(kStackBytes);

  Json frames = Json::array();
  for (const std::string& f : r.frames) frames.arrayValue.emplace_back(f);
  Json log = Json::array();
  if (withLog) {
    size_t from = r.log.size() > kLogLines ? r.log.size() - kLogLines : 0;
    for (size_t i = from; i < r.log.size(); ++i) log.arrayValue.emplace_back(clipLine(r.log[i], kLogLineBytes));
  }

  Json autoPart = Json::object();
  autoPart.set("kind", "native-" + r.kind);
  autoPart.set("message", "[NATIVE] " + clipLine(r.message.empty() ? "Native crash " + r.signal : r.message, kMessageBytes));
  autoPart.set("signature", crashSignature(r));
  autoPart.set("build", ctx.buildTag);
  autoPart.set("stack", stack.empty() ? Json() : Json(stack));
  autoPart.set("source", r.frames.empty() ? Json() : Json(r.frames.front()));
  // A damaged time line may hold any number: saturate rather than overflow.
  autoPart.set("queuedAt", r.time > 0 ? Json(std::min<int64_t>(r.time, INT64_MAX / 1000) * 1000) : Json());

  Json identity = Json::object();
  identity.set("buildTag", ctx.buildTag);
  identity.set("userAgent", ctx.userAgent);

  Json native = Json::object();
  native.set("buildId", r.build);
  native.set("versionName", r.versionName);
  native.set("versionCode", r.versionCode);
  native.set("device", r.device);
  native.set("android", r.android);
  native.set("abi", r.abi);
  native.set("thread", r.thread);
  native.set("signal", r.signal);
  native.set("faultAddress", r.fault);
  native.set("frames", std::move(frames));
  native.set("log", std::move(log));

  Json client = Json::object();
  client.set("name", "native-android");
  client.set("app", "Vantrel Dediva");
  client.set("versionName", r.versionName);
  client.set("versionCode", r.versionCode);
  client.set("buildId", r.build);
  client.set("device", r.device);
  client.set("android", r.android);
  client.set("abi", r.abi);

  Json capture = Json::object();
  capture.set("mode", "auto");

  Json report = Json::object();
  report.set("kind", "bug-report-client-auto");
  report.set("auto", std::move(autoPart));
  report.set("identity", std::move(identity));
  report.set("native", std::move(native));
  report.set("client", std::move(client));
  report.set("capture", std::move(capture));

  Json body = Json::object();
  body.set("operationId", ctx.operationId);
  body.set("report", std::move(report));
  return body.dump();
}

std::string crashUploadBody(const CrashReport& report, const std::string& buildTag, const std::string& userAgent,
                            const std::string& operationId) {
  CrashUploadContext ctx{report, buildTag, userAgent, operationId};
  std::string body = buildCrashUploadBody(ctx, true);
  if (body.size() > kBodyLimit) body = buildCrashUploadBody(ctx, false);
  return body;
}

CrashUploadResult uploadCrashReports(vantrel::net::HttpTransport& transport, const CrashUploadConfig& config) {
  CrashUploadResult result;
  std::error_code ec;
  if (!fs::is_directory(config.reportDir, ec)) return result;
  const int64_t now = config.clock ? config.clock() : nowSeconds();
  auto say = [&](const std::string& m) {
    if (config.logSink) config.logSink(m);
  };
  auto drop = [&](const fs::path& p, const char* reason) {
    std::error_code rm;
    fs::remove(p, rm);
    ++result.dropped;
    say(std::string("crash report dropped (") + reason + "): " + p.filename().string());
  };

  std::vector<Listed> files = listReports(config.reportDir);
  std::stable_sort(files.begin(), files.end(), [](const Listed& a, const Listed& b) { return a.mtime < b.mtime; });

  std::string consentText;
  bool consent = config.consentDefault;
  if (readWholeFile(config.reportDir / "consent", consentText) && !consentText.empty()) consent = consentText[0] == '1';
  if (!consent) {
    for (const Listed& f : files) drop(f.path, "consent off");
    return result;
  }
  size_t cap = static_cast<size_t>(std::max(0, config.cap));
  while (files.size() > cap) {
    drop(files.front().path, "over the cap");
    files.erase(files.begin());
  }
  std::reverse(files.begin(), files.end());

  const std::string token = config.tokenSource ? config.tokenSource() : std::string();
  for (const Listed& f : files) {
    std::string text;
    CrashReport report;
    if (!readWholeFile(f.path, text) || !parseCrashReport(text, report)) {
      drop(f.path, "unreadable");
      continue;
    }
    if (report.time > 0 && now - report.time > static_cast<int64_t>(config.expiryDays) * 86400) {
      drop(f.path, "expired");
      continue;
    }
    if (token.empty()) {
      result.waitingForLogin = true;
      continue;
    }
    if (result.stopped || result.sent >= config.maxPerPass) continue;

    vantrel::net::HttpRequest req;
    req.method = "POST";
    req.url = config.url;
    req.headers["Content-Type"] = "application/json";
    req.headers["Authorization"] = "Bearer " + token;
    req.body = crashUploadBody(report, config.buildTag, config.userAgent, operationIdFromFile(f.path));
    vantrel::net::HttpResponse res = transport.send(req);
    if (res.status == 200 || res.status == 201) {
      std::error_code rm;
      fs::remove(f.path, rm);
      ++result.sent;
    } else if (res.status == 400 || res.status == 413) {
      drop(f.path, "rejected by the server");
    } else {
      result.stopped = true;
      say("crash upload stopped, status " + std::to_string(res.status));
    }
  }
  result.pending = countTxt(config.reportDir);
  return result;
}

std::string uploadSummaryLine(const CrashUploadResult& r) {
  char line[128];
  std::snprintf(line, sizeof line, "upload: sent=%d dropped=%d pending=%d waiting_for_login=%d", r.sent, r.dropped,
                r.pending, r.waitingForLogin ? 1 : 0);
  return line;
}

namespace {
std::mutex gPassMutex;
std::condition_variable gPassDone;
}  // namespace

void uploadPending(const std::string& accessToken) {
  if (!enabled() || accessToken.empty()) return;
  if (uploadRunning().exchange(true)) return;
  const CrashConfig& installed = config();
  CrashUploadConfig cfg;
  cfg.reportDir = fs::path(crashDir());
  std::string base = installed.gatewayUrl;
  while (!base.empty() && base.back() == '/') base.pop_back();
  cfg.url = base + "/bug-reports";
  cfg.tokenSource = [accessToken] { return accessToken; };
  cfg.buildTag = installed.versionName + "+" + std::to_string(installed.versionCode);
  cfg.userAgent = "VantrelNative/" + installed.versionName + " (Linux " + osVersion() + "; PC)";
  cfg.consentDefault = installed.consentDefault;
  cfg.logSink = [](const std::string& m) { logPrint(kLogInfo, kTag, "%s", m.c_str()); };
  vantrel::net::HttpTransportOptions options;
  options.caBundle = installed.caBundle;
  options.connectTimeoutSecs = 8;
  options.transferTimeoutSecs = 20;
  try {
    // The pass runs detached: it holds copies only and clears the running flag
    // itself, so shutdown never waits on a slow network.
    std::thread([cfg = std::move(cfg), options] {
      auto transport = vantrel::net::makeHttpTransport(options);
      CrashUploadResult r = uploadCrashReports(*transport, cfg);
      logPrint(kLogInfo, kTag, "%s", uploadSummaryLine(r).c_str());
      {
        std::lock_guard<std::mutex> lock(gPassMutex);
        uploadRunning().store(false);
      }
      gPassDone.notify_all();
    }).detach();
  } catch (const std::system_error& e) {
    logPrint(kLogError, kTag, "upload thread not started: %s", e.what());
    uploadRunning().store(false);
  }
}

void waitForUploadForTesting() {
  std::unique_lock<std::mutex> lock(gPassMutex);
  gPassDone.wait_for(lock, std::chrono::seconds(60), [] { return !uploadRunning().load(); });
}

}  // namespace vantrel_app::crash
