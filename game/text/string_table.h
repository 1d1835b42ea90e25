// The interface's text table: every visible text is asked for by a key with an
// English fallback. Tables are read from string packs (".vst", magic "VST1")
// and chained: a table that lacks a key asks the one behind it.
//
// Pack layout (little-endian, no alignment):
//   0   "VST1"
//   4   entry count N
//   8   extra word count W (writers write 0)
//   12  reserved (writers write 0, readers ignore it)
//   16  N entries of {hash, offset, length}, hashes strictly ascending
//   ..  W extra words
//   ..  the text area: every text is a byte range of it (UTF-8, unterminated)
// A key is found only through its FNV-1a 32-bit hash; the key is not stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantrel::game {

// FNV-1a 32-bit of the key's bytes (the empty key gives 2166136261).
uint32_t textKeyHash(std::string_view key) noexcept;

class StringTable {
 public:
  struct Entry {
    uint32_t hash = 0;
    uint32_t offset = 0;
    uint32_t length = 0;
  };

  // Empties entries, words and text; count 0. The chain link stays.
  void clear();
  // Reads a pack file. A file that cannot be opened gives false and leaves
  // the table as it was; a malformed pack gives false and an empty table.
  bool load(const std::string& path);
  // Parses a pack already in memory; any rejection leaves the table empty.
  bool loadBytes(const uint8_t* data, size_t size);

  // The text under `hash` here or along the chain; empty when none. Views stay
  // valid until the answering table is cleared, reloaded or destroyed.
  std::string_view findHash(uint32_t hash) const;
  // The text of `key`, trying the "ui." variants of code-like keys when this
  // table holds entries; empty when none.
  std::string_view find(std::string_view key) const;
  // The text of `key`, or `fallback` when there is none. A missing code-like
  // key is reported once to the missing-text callback (when this table holds
  // entries).
  std::string_view lookup(std::string_view key, std::string_view fallback) const;
  // The table asked when a hash is not in this one (null ends the chain).
  void setNext(std::shared_ptr<const StringTable> next);

  size_t count() const { return count_; }
  const std::shared_ptr<const StringTable>& next() const { return next_; }
  const std::vector<uint32_t>& words() const { return words_; }

 private:
  std::string_view own(uint32_t hash) const;

  std::vector<Entry> entries_;
  std::vector<uint32_t> words_;
  std::vector<uint8_t> text_;
  size_t count_ = 0;
  std::shared_ptr<const StringTable> next_;
};

// The process-wide hook told about missing code-like keys; null until set.
using MissingTextCallback = void (*)(std::string_view key);
void setMissingTextCallback(MissingTextCallback callback);

// Fills a text's argument slots with the argument texts:
//  - printf-like conversions ('%', flags " #+-0", width, ignored precision,
//    an optional "I64", "I32", "ll", "h" or "l", then one of s c d i u x X f)
//    take the arguments in order; 's' and 'c' ignore the width, the numeric
//    ones pad the argument to it (with '0' under the '0' flag, else spaces; at
//    most 4096 bytes). "%%" is one '%'; a conversion with no argument left
//    keeps its '%' and the rest as text; anything else is plain text.
//  - "{n}" with one to three digits inserts argument n when it exists.
std::string formatText(std::string_view format, std::initializer_list<std::string_view> args);
std::string formatText(std::string_view format, const std::vector<std::string>& args);

// Writes a string pack of (key, text) pairs: entries sorted by hash, the first
// of equal hashes kept, texts back to back in entry order.
std::vector<uint8_t> encodeStringPack(const std::vector<std::pair<std::string, std::string>>& texts);

}  // namespace vantrel::game
