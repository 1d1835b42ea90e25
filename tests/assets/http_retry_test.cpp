#include "assets/store/http_retry.h"

#include <gtest/gtest.h>

namespace vantrel::assets {
namespace {

namespace fs = std::filesystem;

constexpr double kNov1994 = 784111777000.0;  // Sun, 06 Nov 1994 08:49:37 GMT

TEST(HttpDate, FixedFormOnly) {
  struct Case {
    const char* text;
    std::optional<double> ms;
  };
  const double day = 86400000.0;
  const Case cases[] = {
      {"Sun, 06 Nov 1994 08:49:37 GMT", kNov1994},
      {"sun, 06 nov 1994 08:49:37 gmt", kNov1994},
      {"Sun, 06 NOV 1994 08:49:37", kNov1994},
      {"Sun, 06 Nov 1994 08:49:37 GMT trailing words", kNov1994},
      {"Sun,6 Nov 1994 08: 49: 37", kNov1994},     // blanks stand for any white space, none included
      {"Xy, 06 Nov 1994 08:49:37 GMT", kNov1994},  // the weekday is not checked
      {"Thu, 01 Jan 1970 00:00:00 GMT", 0.0},
      {"Thu, 31 Feb 2000 00:00:00 GMT", 11018 * day},  // = 2 March 2000
      {"Thu, 02 Mar 2000 00:00:00 GMT", 11018 * day},
      {"Wed, 31 Dec 1969 23:59:59 GMT", -1000.0},
      {"Mon, 01 Jan 0000 00:00:00 GMT", -719528 * day},
      {"Mon, 01 Jan 1970 25:61:61 GMT", 25 * 3600000.0 + 61 * 60000.0 + 61000.0},  // ranges unchecked
      {"Sunday, 06-Nov-94 08:49:37 GMT", std::nullopt},
      {"Sun Nov  6 08:49:37 1994", std::nullopt},
      {"Sun, 00 Nov 1994 08:49:37 GMT", std::nullopt},
      {"Sun, 32 Nov 1994 08:49:37 GMT", std::nullopt},
      {"Sun, 06 Now 1994 08:49:37 GMT", std::nullopt},
      {"Sun, 06 November 1994 08:49:37 GMT", std::nullopt},
      {"Sun, 06 Nov 1994 08:49 GMT", std::nullopt},
      {" Sun, 06 Nov 1994 08:49:37 GMT", std::nullopt},  // no white space before the weekday
      {"Sun, 06 Nov 1994 08 :49:37 GMT", std::nullopt},
      {"Sun, 06 Nov 2147483648 08:49:37 GMT", std::nullopt},  // beyond 32 bits
      {"Sun, 06 Nov 99999999999999999999999 08:49:37 GMT", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parseHttpDate(c.text), c.ms) << c.text;
  // The largest and smallest 32-bit years stay defined (the day count runs in 64 bits).
  EXPECT_TRUE(parseHttpDate("Sun, 06 Nov 2147483647 08:49:37 GMT"));
  EXPECT_TRUE(parseHttpDate("Sun, 06 Nov -2147483648 08:49:37 GMT"));
}

TEST(RetryAfter, SecondsOrDateCappedToFifteenMinutes) {
  struct Case {
    const char* value;
    double now;
    std::optional<double> delay;
  };
  const Case cases[] = {
      {"120", 0, 120000.0},
      {" 7 ", 0, 7000.0},
      {"\t7\r\n", 0, 7000.0},
      {"3600", 0, 900000.0},
      {"900", 0, 900000.0},
      {"0", 0, 0.0},
      {"99999999999999999999999999", 0, 900000.0},  // saturates, then the cap
      {"1.5", 0, std::nullopt},
      {"-5", 0, std::nullopt},
      {"", 0, std::nullopt},
      {"   ", 0, std::nullopt},
      {"soon", 0, std::nullopt},
      {"Sun, 06 Nov 1994 08:49:47 GMT", kNov1994, 10000.0},
      {"Sun, 06 Nov 1994 08:49:37 GMT", kNov1994 + 5000, 0.0},
      {"Sun, 06 Nov 1994 10:49:37 GMT", kNov1994, 900000.0},
  };
  for (const Case& c : cases) EXPECT_EQ(parseRetryAfter(c.value, c.now), c.delay) << c.value;
}

TEST(HttpStatus, PermanentStatuses) {
  for (int status : {400, 401, 403, 404, 405, 410, 414, 451})
    EXPECT_TRUE(isPermanentHttpStatus(status)) << status;
  for (int status : {0, 200, 206, 402, 406, 408, 409, 416, 429, 500, 502, 503, -404})
    EXPECT_FALSE(isPermanentHttpStatus(status)) << status;
}

}  // namespace
}  // namespace vantrel::assets
