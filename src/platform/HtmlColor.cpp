/*
 * Turns hexadecimal colour text into float channels, checking the length and every digit before
 * the output is written, so a failed parse leaves it alone.
 */
#include "platform/HtmlColor.h"

#include <array>

namespace platform::HtmlColor {

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

bool TryParse(std::string_view text, platform::Color& out) {
  if (text.empty() || text.front() != '#') return false;
  std::string_view digits = text.substr(1);
  const size_t n = digits.size();
  if (n != 3 && n != 4 && n != 6 && n != 8) return false;
  std::array<int, 8> d{};
  for (size_t i = 0; i < n; ++i) {
    d[i] = HexDigit(digits[i]);
    if (d[i] < 0) return false;
  }
  // Channel bytes; the short forms repeat each digit (#F80 = #FF8800).
  std::array<int, 4> bytes{0, 0, 0, 255};
  const bool shortForm = n <= 4;
  const size_t channels = shortForm ? n : n / 2;
  for (size_t c = 0; c < channels; ++c) {
    // Times 17 equals d * 16 + d, the digit written twice: 8 gives 136 (0x88), whereas the long
    // form "80" gives 128. With three or six digits the loop stops before bytes[3], which stays
    // 255.
    bytes[c] = shortForm ? d[c] * 17 : d[2 * c] * 16 + d[2 * c + 1];
  }
  out = platform::Color{bytes[0] / 255.0f, bytes[1] / 255.0f, bytes[2] / 255.0f, bytes[3] / 255.0f};
  return true;
}

platform::Color Parse(std::string_view text) {
  platform::Color colour = platform::Color::Clear();
  if (!TryParse(text, colour)) return platform::Color::Clear();
  return colour;
}

}  // namespace platform::HtmlColor
