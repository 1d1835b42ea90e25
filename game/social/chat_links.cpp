#include "game/social/chat_links.h"

#include <algorithm>

namespace vantrel::game {

namespace {

bool isContinuation(unsigned char c) {
  return c >= 0x80 && c <= 0xBF;
}

// True when text[i..i+3) is a UTF-8 code point in U+E000..U+F8FF; `n` gets
// its offset from U+E000.
bool privateUseAt(const std::string& text, size_t i, unsigned& n) {
  if (i + 3 > text.size()) return false;
  const auto lead = static_cast<unsigned char>(text[i]);
  const auto b1 = static_cast<unsigned char>(text[i + 1]);
  const auto b2 = static_cast<unsigned char>(text[i + 2]);
  if ((lead != 0xEE && lead != 0xEF) || !isContinuation(b1) || !isContinuation(b2)) return false;
  const unsigned cp = ((lead & 0x0Fu) << 12) | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
  if (cp < 0xE000 || cp > 0xF8FF) return false;
  n = cp - 0xE000;
  return true;
}

std::string marker(size_t n) {
  return {'\xEE', '\x80', static_cast<char>(0x80 + n)};
}

}  // namespace

std::string encodeChatLinks(const std::string& text, const std::vector<ChatLinkCandidate>& candidates,
                            std::vector<ChatLinkRef>& out) {
  // Stray bytes on both sides of a removed character can join into a new
  // one (text that is not valid UTF-8): strip again until none is left, so
  // that no marker stands in the text that the player did not link.
  std::string result = text;
  for (bool removed = true; removed;) {
    removed = false;
    std::string kept;
    kept.reserve(result.size());
    for (size_t i = 0; i < result.size();) {
      unsigned n = 0;
      if (privateUseAt(result, i, n)) {
        i += 3;
        removed = true;
        continue;
      }
      kept += result[i++];
    }
    result = std::move(kept);
  }
  out.clear();
  for (const ChatLinkCandidate& candidate : candidates) {
    if (out.size() >= kMaxChatLinks) break;
    if (candidate.label.size() > result.size()) continue;
    const size_t at = result.find(candidate.label);
    if (at == std::string::npos) continue;
    result.replace(at, candidate.label.size(), marker(out.size()));
    out.push_back(ChatLinkRef{candidate.slot, candidate.container});
  }
  return result;
}

std::string decodeChatLinks(const std::string& text, const std::vector<std::string>& labels) {
  std::string result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    unsigned n = 0;
    if (privateUseAt(text, i, n)) {
      if (n < labels.size() && !labels[n].empty()) result += "[" + labels[n] + "]";
      i += 3;
      continue;
    }
    result += text[i++];
  }
  return result;
}

bool protectChatLinkLabels(const std::string& before, std::string& after,
                           const std::vector<ChatLinkCandidate>& candidates) {
  if (candidates.empty() || after.size() >= before.size()) return false;
  size_t p = 0;
  while (p < after.size() && before[p] == after[p]) ++p;
  size_t s = 0;
  while (s < after.size() - p && before[before.size() - 1 - s] == after[after.size() - 1 - s]) ++s;
  if (p + s != after.size()) return false;
  size_t e = before.size() - s;
  bool touched = false;
  for (const ChatLinkCandidate& candidate : candidates) {
    const std::string& label = candidate.label;
    if (label.empty()) continue;
    for (size_t o = before.find(label); o != std::string::npos; o = before.find(label, o + 1)) {
      if (o < e && o + label.size() > p) {
        p = std::min(p, o);
        e = std::max(e, o + label.size());
        touched = true;
      }
    }
  }
  if (!touched) return false;
  after = before.substr(0, p) + before.substr(e);
  return true;
}

}  // namespace vantrel::game
