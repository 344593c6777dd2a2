/*
 * Turns the argument words into a CommandLine in one pass from left to right. Each option stores
 * its value at once, so a repeated option keeps its last value, and the first bad word ends the
 * parse with a message and no result. Numeric values go through ToNumber.
 */
#include "platform/CommandLine.h"

#include <charconv>
#include <cstdio>

namespace platform {
namespace {
// Succeeds only when the whole text is a number that fits T: 12x, +5, an empty text and
// out-of-range values fail.
template <typename T>
bool ToNumber(const std::string& text, T* out) {
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
  return ec == std::errc() && ptr == text.data() + text.size();
}
}  // namespace

const char* CommandLine::Usage() {
  return "usage: torvelle [--headless] [--script FILE|-] [--dump FILE] [--data-dir DIR]\n"
         "                [--resources DIR] [--seed N] [--lang CODE] [--size WxH]\n"
         "                [--screenshot FILE] [--frames N] [--opened-from-notification N]\n";
}

std::optional<CommandLine> CommandLine::Parse(const std::vector<std::string>& args, std::string* error) {
  CommandLine cl;
  auto fail = [&](const std::string& why) -> std::optional<CommandLine> {
    if (error) *error = why;
    return std::nullopt;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Steps i onto the next word, so the loop does not read it again as an option; the word is
    // taken as it is, even if it starts with dashes.
    auto value = [&](std::string* out) -> bool {
      if (i + 1 >= args.size()) return false;
      *out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      cl.headless = true;
    } else if (a == "--help" || a == "-h") {
      cl.help = true;
    } else if (a == "--script") {
      if (!value(&cl.script)) return fail("--script needs a file or -");
    } else if (a == "--dump") {
      if (!value(&cl.dump)) return fail("--dump needs a file");
    } else if (a == "--data-dir") {
      if (!value(&cl.dataDir)) return fail("--data-dir needs a folder");
    } else if (a == "--resources") {
      if (!value(&cl.resources)) return fail("--resources needs a folder");
    } else if (a == "--lang") {
      if (!value(&cl.lang)) return fail("--lang needs a code");
    } else if (a == "--screenshot") {
      if (!value(&cl.screenshot)) return fail("--screenshot needs a file");
    } else if (a == "--seed") {
      uint64_t seed = 0;
      if (!value(&v) || !ToNumber(v, &seed)) return fail("--seed needs a whole number");
      cl.seed = seed;
    } else if (a == "--frames") {
      // Refuses negatives so that -1 keeps its meaning of no count given.
      if (!value(&v) || !ToNumber(v, &cl.frames) || cl.frames < 0) return fail("--frames needs a whole number");
    } else if (a == "--opened-from-notification") {
      int id = 0;
      if (!value(&v) || !ToNumber(v, &id)) return fail("--opened-from-notification needs a number");
      cl.openedFromNotification = id;
    } else if (a == "--size") {
      int w = 0, h = 0;
      if (!value(&v)) return fail("--size needs WxH");
      // Splits at the first x: 540x960 gives 540 and 960, while 540x960x2 fails because ToNumber
      // refuses the rest, 960x2. Both sides must lie from 64 to 8192.
      auto x = v.find('x');
      if (x == std::string::npos || !ToNumber(v.substr(0, x), &w) || !ToNumber(v.substr(x + 1), &h) || w < 64 ||
          h < 64 || w > 8192 || h > 8192) {
        return fail("--size needs WxH, e.g. 540x960");
      }
      cl.width = w;
      cl.height = h;
    } else {
      return fail("unknown option: " + a);
    }
  }
  return cl;
}

}  // namespace platform
