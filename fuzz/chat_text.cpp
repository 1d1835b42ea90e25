// Fuzz target: chat text typed by the player and received from others. The
// input is the line, then up to three link labels, each after a byte 0x01.
// The line goes through the line parser, the chat model's submit with the
// command handler installed, and the command word helpers; as a received
// line through the chat model; and through the item link encoder and decoder,
// which round trip where they promise to.
// fuzz-links: vantrel_game
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "game/social/chat_command.h"
#include "game/social/chat_line.h"
#include "game/social/chat_links.h"
#include "game/social/chat_model.h"
#include "game/state/game_state.h"

namespace {

using namespace vantrel::game;

bool validUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// Code points U+E000..U+F8FF: what the link encoding uses as markers.
bool hasPrivateUse(std::string_view s) {
  for (size_t i = 0; i + 2 < s.size(); ++i) {
    const auto a = static_cast<unsigned char>(s[i]);
    const auto b = static_cast<unsigned char>(s[i + 1]);
    if ((a == 0xEE || (a == 0xEF && b <= 0xA3)) && (b & 0xC0) == 0x80 &&
        (static_cast<unsigned char>(s[i + 2]) & 0xC0) == 0x80)
      return true;
  }
  return false;
}

// Marker n of the encoded text: U+E000 + n.
size_t countMarker(std::string_view s, size_t n) {
  const std::string marker{'\xEE', '\x80', static_cast<char>(0x80 + n)};
  size_t count = 0;
  for (size_t at = s.find(marker); at != std::string_view::npos; at = s.find(marker, at + 1)) ++count;
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> parts;
  for (size_t at = 0;;) {
    const size_t cut = input.find('\x01', at);
    parts.emplace_back(input.substr(at, cut == std::string_view::npos ? std::string_view::npos : cut - at));
    if (cut == std::string_view::npos || parts.size() == 4) break;
    at = cut + 1;
  }
  const std::string& line = parts[0];

  // Typed: the parser, then the whole submit with the commands installed.
  const ParsedChat parsed = parseChatLine(line);
  if (parsed.kind > 3 || parsed.raw != trimChatWhitespace(line)) __builtin_trap();
  {
    GameState state;
    installChatInput(state, ChatCommandEnv{});
    for (ChatTab tab : {ChatTab::All, ChatTab::Party}) state.chat.submitLine(line, tab, 1000, {});
    state.takePendingIntents();
  }
  parseCommandNumber(line, parsed.command.size());
  petCommandOf(line);
  chatCommandKey(line);
  isValidBlockName(line);

  // Received: a whisper and a general line carrying the text.
  {
    ChatModel chat;
    for (const char* channel : {"whisper", "all"}) {
      vantrel::net::Json message = vantrel::net::Json::object();
      message.set("channel", channel);
      message.set("direction", "in");
      message.set("senderName", parts.size() > 1 ? parts[1] : std::string("Ann"));
      message.set("text", line);
      chat.applyMessage(message);
    }
    chat.tabMessages(ChatTab::All);
  }

  // Item links.
  std::vector<ChatLinkCandidate> candidates;
  std::vector<std::string> labels;
  for (size_t i = 1; i < parts.size(); ++i) {
    candidates.push_back(ChatLinkCandidate{int32_t(i), parts[i], ""});
    labels.push_back(parts[i]);
  }
  std::vector<ChatLinkRef> refs;
  const std::string stripped = encodeChatLinks(line, {}, refs);
  if (!refs.empty() || hasPrivateUse(stripped)) __builtin_trap();
  if (encodeChatLinks(stripped, {}, refs) != stripped || decodeChatLinks(stripped, labels) != stripped)
    __builtin_trap();
  bool markerFreeLabels = true;
  for (const std::string& label : labels) markerFreeLabels = markerFreeLabels && !hasPrivateUse(label);
  // What is shown of a valid line carries no markers (unless a label holds
  // one): sending it again without links changes nothing.
  const std::string shown = decodeChatLinks(line, labels);
  if (markerFreeLabels && validUtf8(line) && encodeChatLinks(shown, {}, refs) != shown) __builtin_trap();

  const std::string encoded = encodeChatLinks(line, candidates, refs);
  if (refs.size() > kMaxChatLinks) __builtin_trap();
  bool plainLabels = markerFreeLabels && validUtf8(line);
  for (const std::string& label : labels) plainLabels = plainLabels && validUtf8(label);
  if (plainLabels) {
    // Each link's marker stands once in the text.
    for (size_t n = 0; n < refs.size(); ++n)
      if (countMarker(encoded, n) != 1) __builtin_trap();
    if (candidates.size() == 1 && !labels[0].empty()) {
      // One link: shown again as its label in brackets, where the label stood.
      std::string expected = stripped;
      if (const size_t at = expected.find(labels[0]); at != std::string::npos)
        expected.replace(at, labels[0].size(), "[" + labels[0] + "]");
      if (decodeChatLinks(encoded, labels) != expected) __builtin_trap();
    }
  }

  // An edit that removed one range: the result is the text less one range.
  if (!line.empty() && !candidates.empty()) {
    const size_t from = static_cast<unsigned char>(line[0]) % line.size();
    const size_t count = 1 + static_cast<unsigned char>(line.back()) % (line.size() - from);
    std::string after = line.substr(0, from) + line.substr(from + count);
    if (protectChatLinkLabels(line, after, candidates)) {
      if (after.size() >= line.size()) __builtin_trap();
      size_t p = 0;
      while (p < after.size() && after[p] == line[p]) ++p;
      if (line.compare(line.size() - (after.size() - p), after.size() - p, after, p) != 0) __builtin_trap();
    }
  }
  return 0;
}
