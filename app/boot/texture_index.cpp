#include "app/boot/texture_index.h"

#include <limits>

namespace vantrel_app {

namespace {

// The text between the next pair of double quotes at or after `pos`; npos in
// `pos` when there is none. No escapes: names and digests hold none.
bool nextQuoted(std::string_view text, size_t& pos, std::string& out) {
  const size_t open = text.find('"', pos);
  if (open == std::string_view::npos) return false;
  const size_t close = text.find('"', open + 1);
  if (close == std::string_view::npos) return false;
  out.assign(text.substr(open + 1, close - open - 1));
  pos = close + 1;
  return true;
}

}  // namespace

TextureIndex scanTextureIndex(std::string_view text) {
  TextureIndex index;
  const size_t gen = text.find("\"generation\"");
  if (gen != std::string_view::npos) {
    size_t pos = text.find(':', gen + 12);
    if (pos != std::string_view::npos) {
      std::string value;
      if (nextQuoted(text, pos, value)) index.generation = value;
    }
  }
  const size_t files = text.find("\"files\"");
  if (files == std::string_view::npos) return index;
  size_t pos = text.find('[', files + 7);
  if (pos == std::string_view::npos) return index;
  index.readable = true;
  ++pos;
  while (true) {
    const size_t open = text.find('[', pos);
    if (open == std::string_view::npos) break;
    pos = open + 1;
    TextureIndexEntry entry;
    if (!nextQuoted(text, pos, entry.name)) break;
    const size_t comma = text.find(',', pos);
    if (comma == std::string_view::npos) break;
    pos = comma + 1;
    while (pos < text.size() &&
           (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n' || text[pos] == '\r'))
      ++pos;
    if (pos >= text.size() || text[pos] < '0' || text[pos] > '9') break;
    uint64_t size = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      const uint64_t digit = static_cast<uint64_t>(text[pos] - '0');
      const uint64_t limit = std::numeric_limits<uint64_t>::max();
      size = size > (limit - digit) / 10 ? limit : size * 10 + digit;
      ++pos;
    }
    entry.size = size;
    if (!nextQuoted(text, pos, entry.sha256)) break;
    if (entry.sha256.size() == 64) index.files.push_back(std::move(entry));
  }
  return index;
}

std::string stampGeneration(std::string_view text) {
  const size_t end = text.find('\n');
  std::string line(text.substr(0, end));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace vantrel_app
