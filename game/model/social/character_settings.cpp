#include "game/model/social/character_settings.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <sstream>
#include <vector>

#include "core/text.h"

namespace vantrel::game {

using net::Json;

void CharacterSettings::schedule(double now, double delay) {
  if (uploadDeadline == -1) uploadDeadline = now + delay;
}

const Json* CharacterSettings::serverValue(const std::string& section) const {
  return serverSections.find(section);
}

void CharacterSettings::dropPending(const std::string& section) {
  if (journal.erase(section) != 0) saveJournal();
}

std::string CharacterSettings::journalText() const {
  std::string text;
  for (const auto& [section, entry] : journal)
    text += section + " " + std::to_string(entry.baseRevision) + " " + std::to_string(entry.uploads) + "\n";
  return text;
}

void CharacterSettings::saveJournal() {
  if (journalSaver) journalSaver(journalText());
}

void CharacterSettings::loadJournal(const std::function<std::string()>& loader,
                                    std::function<void(const std::string&)> saver) {
  journalSaver = std::move(saver);
  journal.clear();
  std::istringstream in(loader ? loader() : std::string());
  std::string word;
  long long base = 0;
  long long uploads = 0;
  while (in >> word >> base >> uploads) {
    journal[word] = {static_cast<int32_t>(std::clamp<long long>(base, INT32_MIN, INT32_MAX)),
                     static_cast<int32_t>(std::clamp<long long>(uploads, INT32_MIN, INT32_MAX))};
  }
}

void CharacterSettings::update(const std::string& section, Section binding, double now) {
  Section& entry = bindings[section];
  entry = std::move(binding);
  if (loaded) reconcile(section, entry, now);
}

void CharacterSettings::markDirty(const std::string& section, double now) {
  if (applying || bindings.count(section) == 0) return;
  dirty.insert(section);
  if (loaded && journal.count(section) == 0) {
    journal[section] = {revision, 0};
    saveJournal();
  }
  schedule(now, kChangeDelayMs);
}

void CharacterSettings::reconcile(const std::string& section, Section& binding, double now) {
  if (dirty.count(section) != 0) {
    schedule(now, kChangeDelayMs);
    return;
  }
  const Json* server = serverValue(section);
  const auto sameAsServer = [&]() {
    if (server == nullptr || !binding.current) return false;
    const std::optional<Json> local = binding.current();
    return local && *local == *server;
  };
  if (inFlight.erase(section) != 0) {
    if (sameAsServer()) {
      dropPending(section);
    } else {
      dirty.insert(section);
      schedule(now, kChangeDelayMs);
    }
    return;
  }
  if (auto pending = journal.find(section); pending != journal.end()) {
    if (sameAsServer()) {
      dropPending(section);
      return;
    }
    if (static_cast<int64_t>(revision) - pending->second.baseRevision <= pending->second.uploads) {
      dirty.insert(section);
      schedule(now, kResendDelayMs);
      return;
    }
    dropPending(section);
  }
  if (server != nullptr) {
    if (sameAsServer()) return;
    if (binding.apply) {
      const Json value = *server;  // the hook may change the settings document
      applying = true;
      binding.apply(value);
      applying = false;
    }
    return;
  }
  if (binding.hasLocal && binding.hasLocal()) {
    dirty.insert(section);
    schedule(now, kResendDelayMs);
  }
}

void CharacterSettings::applyState(const Json& message, double now) {
  const Json* rev = message.find("revision");
  if (rev == nullptr || !rev->isNumber()) return;
  const int32_t messageRevision = saturatingCast<int32_t>(std::trunc(rev->asDouble()));
  const Json* applied = message.find("applied");
  if (applied != nullptr && applied->type == Json::Type::Array) {
    revision = std::max(revision, messageRevision);
    for (const Json& element : applied->arrayValue) {
      if (element.type != Json::Type::String) continue;
      inFlight.erase(element.stringValue);
      if (dirty.count(element.stringValue) == 0) dropPending(element.stringValue);
    }
    return;
  }
  if (loaded && messageRevision < revision) return;
  loaded = true;
  revision = std::max(revision, messageRevision);
  serverSections = Json::object();
  const Json* sections = message.find("sections");
  if (sections != nullptr && sections->type == Json::Type::Object) serverSections = *sections;
  // A hook may bind another section while this runs: walk a copy of the names.
  std::vector<std::string> names;
  for (const auto& entry : bindings) names.push_back(entry.first);
  for (const std::string& name : names) {
    auto it = bindings.find(name);
    if (it != bindings.end()) reconcile(name, it->second, now);
  }
}

std::optional<std::string> CharacterSettings::takeUpload(double now) {
  if (!loaded || dirty.empty() || uploadDeadline == -1 || now < uploadDeadline) return std::nullopt;
  uploadDeadline = -1;
  Json sections = Json::object();
  for (const std::string& section : dirty) {
    auto it = bindings.find(section);
    if (it == bindings.end() || !it->second.current) continue;
    std::optional<Json> value = it->second.current();
    if (value) sections.set(section, std::move(*value));
  }
  for (const std::string& section : dirty) {
    inFlight[section] = now;
    auto [entry, created] = journal.try_emplace(section, PendingUpload{revision, 0});
    (void)created;
    ++entry->second.uploads;
  }
  saveJournal();
  dirty.clear();
  if (sections.objectValue.empty()) return std::nullopt;
  Json upload = Json::object();
  upload.set("action", Json("set"));
  upload.set("sections", std::move(sections));
  return upload.dump();
}

void CharacterSettings::onError(std::string_view code, double now) {
  for (const auto& entry : inFlight) dirty.insert(entry.first);
  inFlight.clear();
  if (code == "CHARACTER_SETTINGS_RATE_LIMITED") schedule(now, kRateLimitDelayMs);
}

void CharacterSettings::reset() {
  loaded = false;
  serverSections = Json::object();
  uploadDeadline = -1;
  for (const auto& entry : inFlight) dirty.insert(entry.first);
  inFlight.clear();
  revision = 0;
}

}  // namespace vantrel::game
