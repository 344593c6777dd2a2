#include "platform/FloatText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace platform::FloatText {

std::string Shortest(float value) {
  char buf[64];
#if defined(__cpp_lib_to_chars)
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  if (res.ec == std::errc()) return std::string(buf, res.ptr);
#endif
  // Where the standard library has no floating-point to_chars (the browser
  // build's): the fewest significant digits that read back as the same float.
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
    if (std::strtof(buf, nullptr) == value) break;
  }
  return buf;
}

double AsShortestDouble(float value) {
  if (!std::isfinite(value)) return static_cast<double>(value);
  return std::strtod(Shortest(value).c_str(), nullptr);
}

}  // namespace platform::FloatText
