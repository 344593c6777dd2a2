// Arbitrary text as an HTML colour: parsing never crashes, accepts exactly
// the four "#" forms, and a parsed colour written as #RRGGBBAA parses back
// to itself.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/HtmlColor.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "colour_fuzz: %s\n", what);
  std::abort();
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The reference TryParse is held to, written without using the parser. It counts the digits after
// the '#': "#12345" has five and is refused, as is a lone "#". The empty test comes first, since
// text[0] and size() - 1 need at least one character.
bool WellFormed(std::string_view text) {
  if (text.empty() || text[0] != '#') return false;
  const size_t n = text.size() - 1;
  if (n != 3 && n != 4 && n != 6 && n != 8) return false;
  for (char c : text.substr(1)) {
    if (!IsHex(c)) return false;
  }
  return true;
}

// The negated test also catches NaN, which fails both comparisons. Adding 0.5 rounds to nearest:
// 128/255 gives 128.5, cut to 128.
int Byte(float channel) {
  if (!(channel >= 0.0f && channel <= 1.0f)) Fail("a channel outside [0, 1]");
  return static_cast<int>(channel * 255.0f + 0.5f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // 0.5 would be 127.5/255, which no two-digit hex channel can produce, so a refused parse that
  // wrote such a channel shows up below.
  platform::Color colour{0.5f, 0.5f, 0.5f, 0.5f};
  const bool parsed = platform::HtmlColor::TryParse(text, colour);
  if (parsed != WellFormed(text)) Fail("accepted a malformed text or refused a well-formed one");
  const platform::Color plain = platform::HtmlColor::Parse(text);
  if (!parsed) {
    if (!(colour == platform::Color{0.5f, 0.5f, 0.5f, 0.5f})) Fail("a refused text changed the colour");
    if (!(plain == platform::Color::Clear())) Fail("a refused text is not (0, 0, 0, 0)");
    return 0;
  }
  if (!(plain == colour)) Fail("Parse and TryParse disagree");
  if ((text.size() == 4 || text.size() == 7) && colour.a != 1.0f) Fail("alpha not opaque when absent");
  // Nine characters, '#' and eight digits, plus the terminator.
  char again[10];
  std::snprintf(again, sizeof again, "#%02X%02X%02X%02X", Byte(colour.r), Byte(colour.g), Byte(colour.b), Byte(colour.a));
  if (!(platform::HtmlColor::Parse(again) == colour)) Fail("#RRGGBBAA of a parsed colour parses differently");
  return 0;
}
