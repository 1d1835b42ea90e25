// Number and time texts, the number and time readers and the operation id.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <regex>
#include <set>
#include <thread>
#include <vector>

#include "game/text/formatting.h"
#include "game/text/string_table.h"

namespace vantrel::game {
namespace {

const std::regex kUuid("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");

TEST(OperationId, SeededIdsRepeatAndFreshOnesDiffer) {
  EXPECT_EQ(makeUuid(42), makeUuid(42));
  EXPECT_NE(makeUuid(42), makeUuid(43));
  EXPECT_TRUE(std::regex_match(makeUuid(42), kUuid));
  // Groups from two draws of MT19937-64 seeded with 42, in order.
  std::mt19937_64 generator(42);
  const uint64_t b = generator(), c = generator();
  char want[40];
  std::snprintf(want, sizeof want, "%08x-%04x-%04x-%04x-%012llx", unsigned(b >> 32),
                unsigned((b >> 16) & 0xFFFF), unsigned((b & 0x0FFF) | 0x4000),
                unsigned(((c >> 48) & 0x3FFF) | 0x8000),
                static_cast<unsigned long long>(c & 0xFFFFFFFFFFFFull));
  EXPECT_EQ(makeUuid(42), want);

  // Unseeded ids from several threads at once: all well-formed and distinct.
  std::vector<std::vector<std::string>> made(4);
  std::vector<std::thread> threads;
  for (auto& list : made)
    threads.emplace_back([&list] {
      for (int i = 0; i < 200; ++i) list.push_back(makeUuid());
    });
  for (auto& t : threads) t.join();
  std::set<std::string> all;
  for (const auto& list : made)
    for (const std::string& id : list) {
      EXPECT_TRUE(std::regex_match(id, kUuid)) << id;
      all.insert(id);
    }
  EXPECT_EQ(all.size(), 800u);
}

TEST(Formatting, DurationsAndCooldowns) {
  const DurationUnits en;
  struct Duration {
    double ms;
    int maxParts;
    bool roundUp;
    const char* want;
  } durations[] = {
      {90061000, 2, false, "1d 1h"},
      {3605000, 2, false, "1h"},
      {0, 2, false, "0s"},
      {-5000, 2, false, "0s"},
      {std::nan(""), 2, false, ""},
      {std::numeric_limits<double>::infinity(), 2, false, ""},
      {59400, 1, true, "1m"},
      {59400, 1, false, "59s"},
      {90061000, 0, false, "1d"},
      {(86400 + 5) * 1000.0, 4, false, "1d 5s"},
      {65000, 2, true, "1m 5s"},
      {1e300, 1, false, "106751991167300d"},  // saturates instead of overflowing
      {999.6, 1, false, "1s"},                // milliseconds are rounded first
  };
  for (const Duration& d : durations)
    EXPECT_EQ(formatDuration(d.ms, en, d.maxParts, d.roundUp), d.want) << d.ms << " " << d.maxParts;
  DurationUnits de{"T", "Std", "Min", "Sek", " "};
  EXPECT_EQ(formatDuration(3723000, de, 3, false), "1 Std 2 Min 3 Sek");

  struct Cooldown {
    double seconds;
    const char* want;
  } cooldowns[] = {
      {0.05, ""},
      {0.051, "0.1"},
      {0.33, "0.4"},
      {0.99, "1.0"},
      {6.2, "7"},
      {58.5, "59"},
      {59.2, "1:00"},
      {125, "2:05"},
      {3600, "1:00:00"},
      {3665, "1:01:05"},
      {-1, ""},
      {std::nan(""), ""},
      {1e30, "2562047788015215:30:07"},
  };
  for (const Cooldown& c : cooldowns) EXPECT_EQ(formatCooldown(c.seconds), c.want) << c.seconds;
}

TEST(Formatting, UnitWordsComeFromTheStringTable) {
  StringTable table;
  const auto bytes = encodeStringPack({{"dur.day", "T"}, {"dur.gap", " "}});
  ASSERT_TRUE(table.loadBytes(bytes.data(), bytes.size()));
  const DurationUnits units = durationUnitsFrom(table);
  EXPECT_EQ(formatDuration(90061000, units, 2, false), "1 T 1 h");
}

TEST(Formatting, ThousandsColoursAndTemplates) {
  EXPECT_EQ(formatThousands(1234567), "1,234,567");
  EXPECT_EQ(formatThousands(999), "999");
  EXPECT_EQ(formatThousands(0), "0");
  EXPECT_EQ(formatThousands(1000), "1,000");
  EXPECT_EQ(formatThousands(UINT64_MAX), "18,446,744,073,709,551,615");

  struct Colour {
    uint64_t amount;
    const char* want;
  } colours[] = {
      {0, "#ffffff"},           {9999, "#ffffff"},         {10000, "#fffa85"},     {999999, "#ffd348"},
      {1000000, "#ffad5c"},     {99999999, "#ff9aa1"},     {100000000, "#eba1ff"}, {9999999999, "#b8bbff"},
      {99999999999, "#95deff"}, {100000000000, "#8bffe5"}, {UINT64_MAX, "#8bffe5"}};
  for (const Colour& c : colours) EXPECT_STREQ(amountColour(c.amount), c.want) << c.amount;

  EXPECT_EQ(fillTemplate3("{0} x {1} = {2}", "a", "b", "c"), "a x b = c");
  EXPECT_EQ(fillTemplate3("{3}{x}{1", "a", "b", "c"), "{3}{x}{1");
  EXPECT_EQ(fillTemplate3("{2}{2}{", "a", "b", "c"), "cc{");
}

TEST(Formatting, NumberAndTimeReaders) {
  struct Number {
    const char* text;
    uint64_t want;
  } numbers[] = {
      {"", 0},
      {"42", 42},
      {"42abc", 0},
      {" ", 0},
      {" 7", 0},
      {"-1", 0},
      {"+1", 0},
      {"18446744073709551615", UINT64_MAX},
      {"18446744073709551616", UINT64_MAX},
      {"99999999999999999999999", UINT64_MAX},
  };
  for (const Number& n : numbers) EXPECT_EQ(parseUint64(n.text), n.want) << n.text;

  EXPECT_EQ(parseIsoTime("1970-01-01T00:00:00"), 0);
  EXPECT_EQ(parseIsoTime("1970-01-01"), -1);
  EXPECT_EQ(parseIsoTime("2000-03-01T00:00:00.5Z") - parseIsoTime("2000-03-01T00:00:00Z"), 500);
  EXPECT_EQ(parseIsoTime("2000-03-01T00:00:00+09:00"), 951868800000.0);
  EXPECT_EQ(parseIsoTime("1969-12-31T23:59:59"), -1000);  // before 1970 is negative, not the failure value
  EXPECT_EQ(parseIsoTime("1970-01-01T25:00:00"), 25 * 3600000.0);  // not range-checked

  const double now = systemNowMs();
  EXPECT_EQ(now, std::floor(now));
  EXPECT_GT(now, parseIsoTime("2020-01-01T00:00:00"));
}

}  // namespace
}  // namespace vantrel::game
