// The quest catalog: every quest's texts, level and prerequisite rules,
// objectives, the NPCs that offer, advance and complete it, its rewards and its
// NPC dialogue lines, read from the UI data file "/quests.json" (an array of
// objects with short keys). The UI loads it on attach and gives the game
// state's quest log a pointer to it; a reload invalidates pointers to its
// definitions. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vantrel::game {

struct QuestObjective {
  std::string type;  // "talk", "deliver", "kill", "collect", ...
  int32_t required = 0;
  std::string text;                  // may hold "%d"
  std::vector<std::string> targets;  // NPC codes for "talk", monster codes for "kill"
  std::string recipient;             // the NPC that receives a "deliver"
  std::vector<std::string> dropsFrom;
};

struct QuestRewardItem {
  std::string code;
  int32_t count = 1;
  std::string race;  // empty for both races
};

// One quest. The JSON key of each field is in its comment; every key is
// optional, and a value of the wrong kind gives the default.
struct QuestDefinition {
  uint32_t id = 0;                             // "i"; definitions with id 0 are dropped
  std::string code;                            // "c"
  std::string title;                           // "t"; the code when empty
  std::string progressText;                    // "ct"; used when the objective has no text
  std::string hint;                            // "n"
  std::string cdText;                          // "cd"
  std::string description;                     // "m"; also the NPC's default dialogue
  int32_t level = 0;                           // "l"
  int32_t requiredLevel = 0;                   // "rl"; defaults to level
  int32_t completionLimit = 0;                 // "al"; 0 or less: no limit
  bool resetsDaily = false;                    // "rt"
  std::vector<std::string> requiresAll;        // "rq": quest codes that must all be done
  std::vector<std::string> requiresAny;        // "ra": one of them must be done (none when empty)
  std::vector<QuestObjective> objectives;      // "ob": "ty", "rq", "tx", "tg", "rc", "df"
  std::string objectiveMode;                   // "om": "parallel-bitset", else sequential
  std::vector<std::string> offerNpcs;          // "np"."a"
  std::vector<std::string> progressNpcs;       // "np"."v"
  std::vector<std::string> completeNpcs;       // "np"."c"
  uint64_t gold = 0;                           // "rw"."g"
  uint64_t exp = 0;                            // "rw"."e"
  uint64_t spExp = 0;                          // "rw"."se"
  uint64_t sp = 0;                             // "rw"."s"
  int32_t choiceCount = 0;                     // "rw"."sc"; positive: the player picks a reward item
  bool raceFiltered = false;                   // "rw"."cc"
  std::vector<QuestRewardItem> rewardItems;    // "rw"."it": "c", "q", "r"
  std::map<int32_t, std::string> dialogTexts;  // "d"."l": lines by number
  std::map<std::string, int32_t> dialogIndex;  // "d"."r": line number by action key
  std::map<std::string, std::map<std::string, int32_t>>
      npcDialogIndex;        // "d"."n": by NPC code, then action key
  std::string special;       // "sp": "timed-item-mutation", ... or empty
  int32_t specialValue = 0;  // "si"
  int32_t ts = 0;            // "ts", kept as it is
};

struct NpcQuestRoles {
  std::vector<const QuestDefinition*> offers;
  std::vector<const QuestDefinition*> progress;
  std::vector<const QuestDefinition*> completes;
};

struct QuestState;

class QuestCatalog {
 public:
  // Reads the file whole and parses it; false when it cannot be opened (the
  // catalog is then left as it was).
  bool load(const std::string& path);
  // Replaces the catalog; true when it then holds a definition. Text that does
  // not parse, or whose root is no array, leaves it empty.
  bool parse(std::string_view text);

  // The definition of that id (the later of equal ids), or null.
  const QuestDefinition* find(uint32_t id) const;
  // The first definition in file order with exactly that code, or null.
  const QuestDefinition* findByCode(std::string_view code) const;
  const std::vector<QuestDefinition>& definitions() const { return definitions_; }

  // Translates the texts (title, progress text, hint, further text,
  // description and the objective texts) from the untranslated texts recorded
  // at the first call after a load, so a second call never translates a
  // translation. Empty texts stay empty; codes are never translated.
  void localize(const std::function<std::string(std::string_view)>& translate);

  // The quests this NPC offers, advances (listed to visit, or a "talk" target
  // or "deliver" recipient) and completes, in file order.
  NpcQuestRoles npcQuestRoles(std::string_view npcCode) const;

  // Seconds left on a ready timed-item-mutation quest, else -1.
  static int mutationSeconds(const QuestDefinition& definition, const QuestState& state);

 private:
  struct Untranslated {
    std::string title, progressText, hint, cdText, description;
    std::vector<std::string> objectives;
  };
  std::vector<QuestDefinition> definitions_;
  std::unordered_map<uint32_t, size_t> index_;
  std::vector<Untranslated> snapshot_;
};

// The dialogue line an NPC says for an action key: the NPC's own line number
// for the key when it has one of 0 or more, else the quest's; empty when there
// is none or the line is missing.
std::string questDialogLine(const QuestDefinition& definition, std::string_view actionKey,
                            std::string_view npcCode);

// The reward items the player may choose from (none unless choiceCount is
// positive); with raceFiltered, items of another race ("EUR", "CHN") are left out.
std::vector<QuestRewardItem> questRewardChoices(const QuestDefinition& definition, std::string_view race);

}  // namespace vantrel::game
