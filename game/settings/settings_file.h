// settings.cfg: one "key=value" line per settings field, in the record's order,
// and the store that owns the current settings, saves them after every change
// and tells one listener.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "game/settings/settings.h"

namespace vantrel::game {

// The 127-line file text of `settings`.
std::string formatSettings(const Settings& settings);
// Reads a file text, with the migrations of older files; never fails.
Settings parseSettings(std::string_view text);
// Set by parseSettings when it applied the desktop-profile migration.
bool settingsProfileMigrated();

class SettingsStore {
 public:
  std::function<void(const Settings&)> onChanged;

  // Remembers `path` (made lexically normal, so "ui/../settings.cfg" works even
  // before "ui" exists) and reads the file; writes it back at once when the
  // desktop-profile migration changed it. Never calls the listener.
  void load(const std::filesystem::path& path);
  // Writes the current settings to the file; false (and a warning in the log)
  // when the file could not be replaced. The old file then stays whole.
  bool save() const;
  // Normalises a copy of `candidate`; when it differs from the current settings
  // it becomes current, is counted, saved and announced.
  void update(const Settings& candidate);

  const Settings& current() const { return current_; }
  int changeCount() const { return changeCount_; }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  Settings current_;
  int changeCount_ = 0;
};

}  // namespace vantrel::game
