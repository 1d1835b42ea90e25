// Reason codes to notice keys, with the regular expressions the hand-coded
// matchers stand for as the oracle on short inputs.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "game/text/reason_codes.h"

namespace vantrel::game {
namespace {

TEST(ReasonCodes, TableHoldsTheExactCodesOnce) {
  const auto rows = reasonCodeRows();
  EXPECT_EQ(rows.size(), 412u);
  std::set<std::string_view> codes;
  for (const ReasonRow& row : rows) {
    EXPECT_TRUE(codes.insert(row.code).second) << row.code;
    EXPECT_EQ(reasonTextKey(row.code), row.key) << row.code;  // no later rule shadows a row
  }
}

TEST(ReasonCodes, ExactPrefixAndPatternRules) {
  struct Case {
    const char* code;
    const char* key;
  } cases[] = {
      {"ITEM_USE_UNSUPPORTED", "UIIT_MSG_STRGERR_CANNOT_BE_USED"},
      {"INVENTORY_FULL", "UIIT_MSG_STRGERR_INVENTORY_FULL"},
      {"ARENA_NOT_PARTY_MASTER", "UIIT_MGS_ARENA_NOT_PARTY_MASTER"},
      {"RETURN_POINT_DESIGNATION_FAILED", "UIIT_MSG_INTERACTION_FAIL__REQUESTED_JOB_BLOCKED_BY_QUEST"},
      {"PARTY_INVITE_TOO_FAR", "UIIT_MSG_INVIET_PARTY_FAR"},
      {"NOT_ENOUGH_HONOR_POINT", "UIIT_MSG_TC_LACK_HONOR_POINT"},
      {"QUEST_JOB_REQUIRED", ""},
      {"QUEST_LEVEL_TOO_LOW", "UIIT_MSG_QUEST_ERR_TOO_LOW_LEVEL"},
      {"QUEST_ANYTHING", "UIIT_MSG_TC_ERROR_ORDER_WORK"},
      {"QUEST_", "UIIT_MSG_TC_ERROR_ORDER_WORK"},
      {"ALCHEMY_SOMETHING", "UIIT_MSG_ALCHEMY_CANCELED_COMPOUND"},
      {"ALCHEMY_OPTLEVEL_MAX", ""},
      {"OPTIONAL_TELEPORT_", "UIIT_MSG_ITEM_USE_REVERSE_PORTAL_RETRUN_TO_INS"},
      {"WITHDRAW_ODD", "UIIT_MSG_WITHDRAW_SKILL_FAIL_UNKNOWN"},
      {"WITHDRAW_GOLD_REQUIRED", "UIIT_MSG_WITHDRAW_SKILL_FAIL_NOT_ENOUGH_GOLD"},
      {"COSERR_TOO_FAR_FROM_TRADECART", "UIIT_MSG_COSERR_TOO_FAR_FROM_TRADECART"},
      {"COSPETERR_X", "UIIT_MSG_COSPETERR_X"},
      {"PARTYMATCH_NOPE", "UIIT_MSG_PARTYMATCH_NOPE"},
      {"GUILD_CREATE_FAILED", "UIIT_MSG_GUILDERR_CANT_CREATE_GUILD_IN_DB"},
      {"GUILD_X_FAILED", "UIIT_MSG_GUILDERR_CANT_FIND_MEMBER"},
      {"GUILD___FAILED", "UIIT_MSG_GUILDERR_CANT_FIND_MEMBER"},
      {"GUILD__FAILED", ""},
      {"GUILD_x_FAILED", ""},
      {"GUILD_X_FAILEDX", ""},
      {"FORT_POSITION_GRANT_FAIL_07", "UIIT_MSG_FORT_POSITION_GRANT_FAIL_07"},
      {"FORT_POSITION_GRANT_FAIL_01", "UIIT_MSG_FORT_POSITION_GRANT_FAIL_01"},
      {"FORT_POSITION_GRANT_FAIL_08", ""},
      {"FORT_POSITION_GRANT_FAIL_00", ""},
      {"FORT_POSITION_GRANT_FAIL_071", ""},
      {"GUILDERR_IM_DEAD", "UIIT_MSG_GUILDERR_IM_DEAD"},
      {"GUILDERR_SAME_GUILDNAME_EXIST", "UIIT_MSG_GUILDERR_SAME_GUILDNAME_EXIST"},
      {"GUILDERR_IM_DEADX", ""},
      {"GUILDERR_NOT_IN_GUILD", "UIIT_MSG_GUILD_NON_EXISTING"},
      {"", ""},
      {"inventory_full", ""},
      {"NO_SUCH_CODE", ""},
      {" INVENTORY_FULL", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(reasonTextKey(c.code), c.key) << c.code;
}

// The regular expressions of the pattern rules, run whole-code on short inputs.
std::string patternOracle(const std::string& code) {
  static const std::regex fort("FORT_POSITION_GRANT_FAIL_0[1-7]");
  static const std::regex alliance(
      "GUILDERR_(IM_DEAD|TOO_LOW_CREATOR_ALLIANCE|TOO_LOW_JOINER_ALLIANCE|CANT_FIND_TARGET_GUILD|CANT_ALLY_"
      "TO_OWN_"
      "GUILD|TARGET_GUILD_HAS_ALLIANCE_ALREADY|TARGET_PERMISSION_DENIED|ALLIANCE_FULL|ALREADY_ALLIED)");
  static const std::regex create(
      "GUILDERR_(TOO_LOW_CREATOR_LEVEL|NOT_ENOUGH_GOLD|MEMBER_OF_ANOTHER_GUILD|INVALID_GUILDNAME_LEN|NOT_"
      "ALLOWED_"
      "GUILDNAME|SAME_GUILDNAME_EXIST)");
  static const std::regex failed("GUILD_[A-Z_]+_FAILED");
  if (std::regex_match(code, fort) || std::regex_match(code, alliance) || std::regex_match(code, create))
    return "UIIT_MSG_" + code;
  if (std::regex_match(code, failed)) return "UIIT_MSG_GUILDERR_CANT_FIND_MEMBER";
  return {};
}

TEST(ReasonCodes, HandCodedPatternsAgreeWithTheRegularExpressions) {
  // Every code built from pieces around the patterns' edges, none of which an
  // exact row or a prefix rule takes.
  const char* heads[] = {"GUILD_", "GUILD", "GUILDERR_", "FORT_POSITION_GRANT_FAIL_0", "XGUILD_", ""};
  const char* middles[] = {
      "",  "_", "A",        "a", "AB_C", "1", "IM_DEAD", "ALLIANCE_FULL", "NOT_ENOUGH_GOLD",
      "7", "8", "X_FAILED", "\n"};
  const char* tails[] = {"", "_FAILED", "FAILED", "_FAILED_", "X", "_FAILEDX"};
  size_t checked = 0;
  for (const char* h : heads)
    for (const char* m : middles)
      for (const char* t : tails) {
        const std::string code = std::string(h) + m + t;
        bool exact = false;
        for (const ReasonRow& row : reasonCodeRows()) exact = exact || row.code == code;
        if (exact) continue;
        EXPECT_EQ(reasonTextKey(code), patternOracle(code)) << code;
        ++checked;
      }
  EXPECT_GT(checked, 400u);
}

TEST(ReasonCodes, LongCodesNeedNoDeepStack) {
  // A frame carries up to 64 KiB: a code of 60000 bytes must not recurse per byte.
  EXPECT_EQ(reasonTextKey("GUILD_" + std::string(60000, 'A') + "_FAILED"),
            "UIIT_MSG_GUILDERR_CANT_FIND_MEMBER");
  EXPECT_EQ(reasonTextKey("GUILD_" + std::string(60000, 'A') + "_FAILEd"), "");
  EXPECT_EQ(reasonTextKey(std::string(60000, 'Z')), "");
}

TEST(ReasonCodes, RequestNoticeKeys) {
  struct Case {
    const char* code;
    const char* kind;
    const char* key;
  } cases[] = {
      {"REQUEST_TARGET_BUSY", "party", "UIIT_MSG_PARTYERR_TARGET_BUSY"},
      {"REQUEST_TARGET_BUSY", "guild", "UIIT_MSG_GUILDERR_TARGET_BUSY"},
      {"REQUEST_TARGET_BUSY", "union", "UIIT_MSG_GUILDERR_TARGET_BUSY"},
      {"REQUEST_TARGET_BUSY", "", "UIIT_MSG_STRGERR_BUSY"},
      {"REQUEST_TARGET_BUSY", "Party", "UIIT_MSG_STRGERR_BUSY"},
      {"REQUEST_TIMEOUT", "party", "UIIT_MSG_PARTYERR_TIMEOUT"},
      {"REQUEST_TIMEOUT", "exchange", "UIIT_MSG_STRGERR_TIMEOUT"},
      {"REQUEST_TIMEOUT", "friend", "UIIT_MSG_FRIEND_SYSCANCEL"},
      {"REQUEST_TIMEOUT", "guild", ""},
      {"REQUEST_TIMEOUT", "", ""},
      {"INVENTORY_FULL", "party", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(requestNoticeKey(c.code, c.kind), c.key) << c.code << " / " << c.kind;
}

}  // namespace
}  // namespace vantrel::game
