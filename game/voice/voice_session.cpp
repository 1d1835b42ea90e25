#include "game/voice/voice_session.h"

#include <algorithm>
#include <charconv>

#include "core/text.h"
#include "game/settings/number_text.h"

namespace vantrel::game {

std::string normalizedVoiceName(std::string_view name) {
  return vantrel::asciiLower(vantrel::trimAsciiSpace(name));
}

std::map<std::string, VoicePeerPrefs> parseVoicePrefs(std::string_view text) {
  std::map<std::string, VoicePeerPrefs> prefs;
  if (text.empty()) return prefs;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view piece = text.substr(start, end - start);
    start = end + 1;
    const size_t first = piece.find('|');
    if (first == std::string_view::npos) continue;
    const size_t second = piece.find('|', first + 1);
    if (second == std::string_view::npos) continue;
    std::string name = normalizedVoiceName(piece.substr(0, first));
    if (name.empty()) continue;
    VoicePeerPrefs entry;
    entry.muted = piece.substr(first + 1, second - first - 1) == "1";
    entry.volume = std::clamp(leadingDouble(piece.substr(second + 1)), 0.0, 1.0);
    prefs[std::move(name)] = entry;
  }
  return prefs;
}

std::string voicePrefsToText(const std::map<std::string, VoicePeerPrefs>& prefs) {
  std::string text;
  for (const auto& [name, entry] : prefs) {
    if (!text.empty()) text += ';';
    char volume[32];
    const double v = std::clamp(entry.volume, 0.0, 1.0);
    const auto written = std::to_chars(volume, volume + sizeof volume, v, std::chars_format::fixed, 3);
    std::string number(volume, written.ptr);
    while (number.size() > 1 && number.back() == '0') number.pop_back();
    if (number.back() == '.') number.pop_back();
    text += name + '|' + (entry.muted ? "1" : "0") + '|' + number;
  }
  return text;
}

void VoiceSession::setMicrophoneSetup(const std::string& deviceId, double gain) {
  ++prefsRevision;
  microphoneDevice = deviceId;
  inputGain = std::clamp(gain, 0.0, 2.0);
  if (backend_) {
    backend_->setMicrophoneDevice(microphoneDevice);
    backend_->setInputGain(inputGain);
  }
}

}  // namespace vantrel::game
