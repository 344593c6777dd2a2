#pragma once
// The text forms of numbers, truths and dates that the game's texts are written
// in, as the original runtime writes them:
// - composite formatting: "{0}", "{1}", "{0,6}", "{0,-6}", "{0:N2}", "{{" and "}}";
// - the default text of a float (7 significant digits: "1.375", "1E-05",
//   "1.677722E+07"), of a double (15 significant digits), of whole numbers and
//   of truths ("True" / "False");
// - "N<d>" numbers with the group and decimal separators of a culture
//   (en "1,234,567.89", es "1.234.567,89", ja like en), "F<d>", "D<d>", "G<d>";
// - the default text of a date and time ("3/5/2024 2:07:09 PM -05:00" in en);
// - rounding with halves to the even neighbour.
// Cultures are named by their two-letter language code ("en", "es", "ja", ...).
#include <cstdint>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace RorOdoz {

// One value handed to a composite format. It keeps the kind the caller gave,
// because the kind decides the text (a float writes 7 digits, a double 15) and
// whether the value counts as a number for the plural forms of a translation.
class FormatArg {
 public:
  enum class Kind { Null, Bool, Int16, Int32, Int64, Float, Double, String, DateTime };

  FormatArg() = default;
  FormatArg(std::nullptr_t) {}
  FormatArg(bool v) : kind_(Kind::Bool), int_(v ? 1 : 0) {}
  FormatArg(short v) : kind_(Kind::Int16), int_(v) {}
  FormatArg(int v) : kind_(Kind::Int32), int_(v) {}
  FormatArg(long v) : kind_(Kind::Int64), int_(static_cast<int64_t>(v)) {}
  FormatArg(long long v) : kind_(Kind::Int64), int_(static_cast<int64_t>(v)) {}
  FormatArg(float v) : kind_(Kind::Float), real_(v) {}
  FormatArg(double v) : kind_(Kind::Double), real_(v) {}
  FormatArg(const char* v) : kind_(v ? Kind::String : Kind::Null), text_(v ? v : "") {}
  FormatArg(std::string v) : kind_(Kind::String), text_(std::move(v)) {}
  FormatArg(std::string_view v) : kind_(Kind::String), text_(v) {}
  // A character or an unsigned count would silently pick the wrong kind: say
  // which one is meant with a cast.
  FormatArg(char) = delete;
  FormatArg(unsigned int) = delete;
  FormatArg(unsigned long) = delete;
  FormatArg(unsigned long long) = delete;

  // A date and time as the wall calendar shows it, in seconds counted from
  // 1970-01-01 00:00 on that calendar; written without an offset.
  static FormatArg DateTime(int64_t calendarSeconds);
  // The same with its offset from universal time (a date-time with offset).
  static FormatArg DateTimeOffset(int64_t calendarSeconds, int offsetSeconds);

  Kind GetKind() const { return kind_; }
  // Whole numbers, floats, doubles and truths are numbers; texts, dates and
  // nothing are not.
  bool IsNumeric() const;
  // The value as a double (numbers and truths); 0 for anything else.
  double ToDouble() const;

  // The value's text for a format string ("" = default text) in a culture;
  // nothing when the format string does not apply to the value.
  std::optional<std::string> ToText(std::string_view format, std::string_view culture) const;

 private:
  Kind kind_ = Kind::Null;
  int64_t int_ = 0;  // whole numbers, truths, date-time seconds
  double real_ = 0;  // floats and doubles
  std::string text_;
  std::optional<int> offset_;  // date-time offset in seconds
};

struct NumberCulture {
  std::string decimalSeparator;
  std::string groupSeparator;
};

namespace TextFormat {

// Separators of a culture given as "es", "es-ES" or "es_ES"; unknown cultures
// write numbers as English does.
NumberCulture CultureNumbers(std::string_view culture);

// Composite formatting: every format item "{index[,alignment][:format]}" is
// replaced by the text of that argument; "{{" and "}}" stand for braces.
// Nothing when the text is malformed or names an argument that is not given.
std::optional<std::string> Format(std::string_view composite, const std::vector<FormatArg>& args,
                                  std::string_view culture = "en");

// Default texts.
std::string FloatText(float value, std::string_view culture = "en");
std::string DoubleText(double value, std::string_view culture = "en");
std::string IntText(int64_t value);
std::string BoolText(bool value);

// "N<decimals>": digit groups and exactly `decimals` decimals, halves of the
// shown digits rounded away from zero (1234.5 with 0 decimals is "1,235").
std::string Number(double value, int decimals, std::string_view culture = "en");
std::string Number(float value, int decimals, std::string_view culture = "en");

// Date and time on the wall calendar in the culture's default form
// (en "3/5/2024 2:07:09 PM", es "05/03/2024 14:07:09", ja "2024/03/05 14:07:09"),
// followed by " -05:00" when an offset is given.
std::string DateTimeText(int64_t calendarSeconds, std::optional<int> offsetSeconds = std::nullopt,
                         std::string_view culture = "en");

// Rounding with halves to the even neighbour (0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -1.5 -> -2).
double RoundHalfEven(double value);
// Rounded to `digits` decimals the way the runtime does it: scaled by 10^digits,
// rounded halves to even, scaled back.
double RoundHalfEven(double value, int digits);
// Rounded to a 32-bit integer, halves to even; nothing when the value is not a
// number or does not fit.
std::optional<int32_t> ToInt32HalfEven(double value);
// The same, saturated at the 32-bit limits; a value that is not a number gives 0.
int32_t RoundToIntHalfEven(double value);

}  // namespace TextFormat
}  // namespace RorOdoz
