// How the asset store reads a failed HTTP answer: statuses that retrying cannot
// change, and the wait a "retry-after" header asks for (seconds or an HTTP date).
#pragma once

#include <optional>
#include <string_view>

namespace vantrel::assets {

// True for exactly 400, 401, 403, 404, 405, 410, 414 and 451.
bool isPermanentHttpStatus(int status);

// The delay in milliseconds that a Retry-After value asks for, given the current
// time in milliseconds since 1970: all digits are seconds (a run beyond 64 bits
// saturates), anything else is read as an HTTP date. The delay is capped to
// 0 .. 900,000 ms. No result for an empty value or one that is neither.
std::optional<double> parseRetryAfter(std::string_view value, double nowMs);

// The fixed-length HTTP date ("Sun, 06 Nov 1994 08:49:37 GMT") in milliseconds
// since 1970, always read as UTC. The weekday and month are one to three letters
// (the month in any case), the zone optional; the day must be 1 to 31 whatever
// the month (31 Feb is 2 or 3 March); hour, minute, second and year are not
// range-checked. A numeric field that does not fit in 32 bits gives no result,
// as do the two older date forms.
std::optional<double> parseHttpDate(std::string_view text);

}  // namespace vantrel::assets
