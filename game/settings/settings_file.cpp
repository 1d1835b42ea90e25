#include "game/settings/settings_file.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>

#include "core/log.h"
#include "game/data/text_files.h"
#include "game/settings/file_replace.h"
#include "game/settings/number_text.h"

namespace vantrel::game {

namespace {

bool gProfileMigrated = false;

void appendValue(std::string& out, int value) { out += std::to_string(value); }
void appendValue(std::string& out, bool value) { out += value ? '1' : '0'; }
void appendValue(std::string& out, const std::string& value) { out += value; }
void appendValue(std::string& out, double value) {
  // Six significant digits in the shortest of fixed and exponent form ("1",
  // "1.25"), with '.' whatever the process locale is.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  out.append(buffer, result.ptr);
}

void readValue(int& field, std::string_view value) { field = leadingInt(value); }
void readValue(bool& field, std::string_view value) { field = value == "1" || value == "true"; }
void readValue(double& field, std::string_view value) { field = leadingDouble(value); }
void readValue(std::string& field, std::string_view value) { field.assign(value); }

// Applies one line's value to the field named `key`; false for unknown keys.
bool assignField(Settings& s, std::string_view key, std::string_view value) {
#define VANTREL_SETTINGS_ASSIGN(kind, field, def) \
  if (key == #field) {                            \
    readValue(s.field, value);                    \
    return true;                                  \
  }
  VANTREL_SETTINGS_FIELDS(VANTREL_SETTINGS_ASSIGN)
#undef VANTREL_SETTINGS_ASSIGN
  return false;
}

}  // namespace

bool settingsProfileMigrated() { return gProfileMigrated; }

std::string formatSettings(const Settings& s) {
  std::string out;
  out.reserve(3072);
#define VANTREL_SETTINGS_FORMAT(kind, field, def) \
  out += #field "=";                              \
  appendValue(out, s.field);                      \
  out += '\n';
  VANTREL_SETTINGS_FIELDS(VANTREL_SETTINGS_FORMAT)
#undef VANTREL_SETTINGS_FORMAT
  return out;
}

Settings parseSettings(std::string_view text) {
  Settings s;
  s.initDefaults();
  s.pcProfile = 0;
  bool detailMarker = false;

  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, eq);
    const std::string_view value = line.substr(eq + 1);
    if (!assignField(s, key, value)) continue;
    if (key == "partyVoiceMicGain") s.partyVoiceMicGain = std::clamp(s.partyVoiceMicGain, 0, 200);
    if (key == "shadowDetail") detailMarker = true;
  }

  const bool migrate = settingsDesktopLayout() && s.pcProfile < 1;
  const bool keepCustom = s.graphicsCustom && detailMarker;
  const int graphicsBefore = std::clamp(s.graphics, 0, 4);
  s.normalize();

  if (!detailMarker) {
    // A file from before the detail keys: the details follow the preset.
    s.graphics = std::clamp(s.graphics, 0, 4);
    s.graphicsCustom = false;
    s.applyGraphicsPreset(s.graphics, presetTextureDetailBoost());
  }

  gProfileMigrated = false;
  if (migrate) {
    if (!keepCustom) {
      s.graphics = graphicsBefore == 1 ? 2 : graphicsBefore;
      s.graphicsCustom = false;
      s.applyGraphicsPreset(s.graphics, presetTextureDetailBoost());
    }
    s.muteInBackground = false;
    s.pcProfile = 1;
    gProfileMigrated = true;
  }
  return s;
}

void SettingsStore::load(const std::filesystem::path& path) {
  path_ = path.lexically_normal();
  std::string text;
  if (!readWholeFile(path_, text)) {
    if (settingsDesktopLayout()) {
      current_.initDefaults();
      ++changeCount_;
    }
    return;
  }
  current_ = parseSettings(text);
  ++changeCount_;
  if (settingsProfileMigrated()) save();
}

bool SettingsStore::save() const {
  if (path_.empty()) return false;
  return replaceFileContents(path_, formatSettings(current_), "Settings");
}

void SettingsStore::update(const Settings& candidate) {
  Settings copy = candidate;
  copy.normalize();
  if (formatSettings(copy) == formatSettings(current_)) return;
  current_ = std::move(copy);
  ++changeCount_;
  save();
  if (onChanged) onChanged(current_);
}

}  // namespace vantrel::game
