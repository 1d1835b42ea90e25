// Server-stored character settings: named sections of per-character client
// preferences that follow the character to another machine. Each section is
// bound by the part of the client that owns it through three hooks; the model
// reconciles the server's copy with the local value, batches local changes
// into one upload and keeps a journal of changes the server has not
// confirmed yet. Main thread only; times are monotonic milliseconds.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "core/json.h"

namespace vantrel::game {

class CharacterSettings {
 public:
  // The binding of one section; each hook may be empty.
  struct Section {
    // The section's local value now, none when the client has nothing to offer.
    std::function<std::optional<net::Json>()> current;
    // Installs a value received from the server.
    std::function<void(const net::Json&)> apply;
    // Local data exists that should seed the server when it holds nothing.
    std::function<bool()> hasLocal;
  };
  struct PendingUpload {
    int32_t baseRevision = 0;
    int32_t uploads = 0;
  };

  std::map<std::string, Section> bindings;
  std::set<std::string> dirty;
  std::map<std::string, double> inFlight;
  std::map<std::string, PendingUpload> journal;
  std::function<void(const std::string&)> journalSaver;
  net::Json serverSections = net::Json::object();
  bool loaded = false;
  bool applying = false;
  int32_t revision = 0;
  double uploadDeadline = -1;

  static constexpr double kChangeDelayMs = 1500;
  static constexpr double kResendDelayMs = 250;
  static constexpr double kRateLimitDelayMs = 4000;

  // Installs the journal's saver and reads the journal from the loader's text.
  void loadJournal(const std::function<std::string()>& loader, std::function<void(const std::string&)> saver);
  // Installs or replaces the binding of a section; reconciles it at once
  // once a full state has arrived.
  void update(const std::string& section, Section binding, double now);
  // The binder's report that the section's local value changed.
  void markDirty(const std::string& section, double now);
  // The character settings state message (a full state or an acknowledgement).
  void applyState(const net::Json& message, double now);
  // The upload text when one is due: {"action":"set","sections":{...}}.
  std::optional<std::string> takeUpload(double now);
  // A "CHARACTER_SETTINGS_..." error code.
  void onError(std::string_view code, double now);
  // The game state's reset: bindings, the journal and its saver stay.
  void reset();
  // The journal as text: "section baseRevision uploads\n" per entry.
  std::string journalText() const;

 private:
  void schedule(double now, double delay);
  void reconcile(const std::string& section, Section& binding, double now);
  void dropPending(const std::string& section);
  void saveJournal();
  const net::Json* serverValue(const std::string& section) const;
};

}  // namespace vantrel::game
