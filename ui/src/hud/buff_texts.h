// The buff text data ("bufftext_en.json" of the data folder): each buff key's
// display name, description, extra effect lines, full duration and parameter
// codes. One table for the whole process, read once and never shrunk, so the
// entries handed out stay valid for the rest of the run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vantrel::ui {

struct BuffText {
  std::string name;                      // "n"
  std::string description;               // "d", a key of the game text table or the text
  std::vector<std::string> effectTexts;  // "e", each looked up in the game text table
  int32_t durationMs = 0;                // "t", never negative
  std::vector<int32_t> params;           // "p", codes with their arguments, never negative
};

using BuffTextMap = std::unordered_map<std::string, BuffText>;

// Fills `out` from the file's text: one entry per member of the top-level
// object, a later duplicate replacing the earlier one. False, leaving `out`
// as it was, when the text is not JSON or its top level is not an object.
bool parseBuffTexts(std::string_view text, BuffTextMap& out);

// The entry of the key, or null. Reads "<dataDir>/bufftext_en.json" first when
// the table is empty, dataDir is not empty and differs from the folder of the
// last attempt. One mutex covers the load and the lookup, so a lookup made
// while another thread loads waits for the load.
const BuffText* buffTextTable(const std::string& dataDir, const std::string& key);

// The full length of a buff in seconds ("t" / 1000); 0 without an entry.
float buffDurationSeconds(const std::string& dataDir, const std::string& key);

// Empties the table and forgets the last folder (tests start each case
// afresh with it; the client never calls it).
void resetBuffTextTableForTest();

}  // namespace vantrel::ui
