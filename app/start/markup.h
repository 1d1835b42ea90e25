// Markup helpers shared by the pre-world pages and the captcha page.
#pragma once

#include <string>
#include <string_view>

namespace vantrel_app {

// The text with "&", "<", ">" and the double quote written as "&amp;",
// "&lt;", "&gt;" and "&quot;"; every other byte (the apostrophe and the bytes
// of multi-byte characters included) is copied unchanged. Every text from the
// string table or from data passes through it before it goes between tags or
// into an attribute value.
std::string escapeMarkup(std::string_view text);

}  // namespace vantrel_app
