// Payloads that reach the UI as text or bytes: Base64 in either alphabet (the
// standard one and the URL-safe one, blanks and padding skipped) and JPEG or
// PNG pictures held in memory, decoded to RGBA.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vantrel::ui {

// False at the first character outside both alphabets (the bytes decoded so
// far stay in `bytes`); tab, line feed, carriage return, space and '=' are
// skipped.
bool base64Decode(std::string_view text, std::vector<uint8_t>& bytes);

// Largest side decodeImage accepts.
inline constexpr int kMaxImageSide = 4096;

// A JPEG or PNG picture to 8-bit RGBA, rows top to bottom (width x height x 4
// bytes). False for any other format, a side of 0 or above kMaxImageSide, or a
// picture that does not decode; the outputs are then left as they were.
bool decodeImage(const uint8_t* data, size_t length, int& width, int& height, std::vector<uint8_t>& pixels);

}  // namespace vantrel::ui
