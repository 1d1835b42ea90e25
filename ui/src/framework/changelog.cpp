#include "ui/src/framework/changelog.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "core/file_bytes.h"
#include "rml/log.h"

namespace vantrel::ui {
namespace {

std::atomic<bool> gRemoteRefreshed{false};

const std::string* stampOf(const net::Json& entry) {
  const net::Json* s = entry.find("s");
  return s && s->type == net::Json::Type::String ? &s->stringValue : nullptr;
}

bool readCapped(const std::string& path, std::string& out) {
  return readWholeFile(path, kChangelogFileLimit, out) == FileReadStatus::ok;
}

int nonEmptyLines(const net::Json* lines) {
  int n = 0;
  for (const net::Json& line : lines->arrayValue)
    if (line.type == net::Json::Type::String && !line.stringValue.empty()) ++n;
  return n;
}

}  // namespace

ChangelogData::~ChangelogData() {
  if (worker.joinable()) worker.join();
}

namespace Changelog {

ChangelogData& instance() {
  static ChangelogData holder;
  return holder;
}

bool markRemoteRefreshed() {
  return gRemoteRefreshed.exchange(true);
}

void load(const std::string& dataDir, bool wait) {
  ChangelogData& data = instance();
  if (gRemoteRefreshed.exchange(false)) data.refreshRequested = true;
  if (!data.running && (!data.loaded || data.refreshRequested) && !dataDir.empty()) {
    // The previous worker finished when its result was taken.
    if (data.worker.joinable()) data.worker.join();
    auto job = std::make_shared<ChangelogData::Job>();
    try {
      data.worker = std::thread(changelogWorker, job, dataDir);
      data.refreshRequested = false;
      data.running = std::move(job);
    } catch (const std::system_error& e) {
      if (!data.startFailureLogged)
        rml::logMessage(rml::LogType::Error, "UI: cannot start the change-log reader (%s)", e.what());
      data.startFailureLogged = true;
    }
  }
  if (!data.running) return;
  if (!data.running->done.load(std::memory_order_acquire)) {
    if (!wait) return;
    while (!data.running->done.load(std::memory_order_acquire))
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  data.entries = std::move(data.running->result);
  data.running.reset();
  data.loaded = true;
}

void newSince(const std::string& language, std::string& stamp, int& count) {
  stamp.clear();
  count = 0;
  const net::Json& entries = instance().entries;
  for (const net::Json& entry : entries.arrayValue) {
    const std::string* s = stampOf(entry);
    if (!s || !(*s > stamp)) continue;
    stamp = *s;
    count = 0;
    const net::Json* items = entry.find("i");
    if (!items || items->type != net::Json::Type::Object) continue;
    const net::Json* lines = items->find(language);
    if (!lines || lines->type != net::Json::Type::Array || lines->arrayValue.empty())
      lines = items->find("en");
    if (lines && lines->type == net::Json::Type::Array) count = nonEmptyLines(lines);
  }
}

void joinWorker() {
  ChangelogData& data = instance();
  if (data.worker.joinable()) data.worker.join();
}

}  // namespace Changelog

void changelogWorker(std::shared_ptr<ChangelogData::Job> job, std::string dataDir) {
  job->result = readChangelog(dataDir);
  job->done.store(true, std::memory_order_release);
}

net::Json readChangelog(const std::string& dataDir) {
  net::Json result = net::Json::array();
  std::string text;
  if (readCapped(dataDir + "/changelog.json", text)) {
    std::optional<net::Json> parsed = net::Json::parse(text);
    if (parsed && parsed->type == net::Json::Type::Array) result = std::move(*parsed);
  }
  mergeRemoteChangelog(result, dataDir + "/changelog_remote.json");
  return result;
}

void mergeRemoteChangelog(net::Json& entries, const std::string& path) {
  std::string text;
  if (!readCapped(path, text)) return;
  mergeRemoteChangelogText(entries, text);
}

void mergeRemoteChangelogText(net::Json& entries, std::string_view text) {
  std::optional<net::Json> parsed = net::Json::parse(text);
  if (!parsed || parsed->type != net::Json::Type::Array) return;
  if (entries.type != net::Json::Type::Array) entries = net::Json::array();
  bool appended = false;
  for (const net::Json& raw : parsed->arrayValue) {
    const net::Json* date = raw.find("date");
    const net::Json* items = raw.find("items");
    if (!date || date->type != net::Json::Type::String || !items || items->type != net::Json::Type::Object)
      continue;
    const net::Json* time = raw.find("time");
    const bool timed = time && time->type == net::Json::Type::String && time->stringValue.size() == 5 &&
                       time->stringValue[2] == ':';
    const std::string stamp = date->stringValue + " " + (timed ? time->stringValue : std::string("00:00"));
    const bool known =
        std::any_of(entries.arrayValue.begin(), entries.arrayValue.end(), [&](const net::Json& e) {
          const std::string* s = stampOf(e);
          return s && *s == stamp;
        });
    if (known) continue;
    const std::string title =
        timed ? date->stringValue + " \xC2\xB7 " + time->stringValue : date->stringValue;
    net::Json i = net::Json::object(), d = net::Json::object();
    for (const auto& [language, lines] : items->objectValue) {
      if (lines.type != net::Json::Type::Array || lines.arrayValue.empty()) continue;
      i.objectValue.emplace_back(language, lines);
      d.objectValue.emplace_back(language, net::Json(title));
    }
    if (i.objectValue.empty()) continue;
    net::Json entry = net::Json::object();
    entry.set("s", net::Json(stamp));
    entry.set("d", std::move(d));
    entry.set("i", std::move(i));
    entries.arrayValue.push_back(std::move(entry));
    appended = true;
  }
  if (!appended) return;
  // Newest first; an entry without a stamp sorts as the empty stamp, which
  // keeps the order strict and weak.
  static const std::string kNoStamp;
  std::stable_sort(entries.arrayValue.begin(), entries.arrayValue.end(),
                   [](const net::Json& a, const net::Json& b) {
                     const std::string* sa = stampOf(a);
                     const std::string* sb = stampOf(b);
                     return (sa ? *sa : kNoStamp) > (sb ? *sb : kNoStamp);
                   });
}

}  // namespace vantrel::ui
