/*
 * Turns numbers, truths and dates into text for a culture and fills patterns such as "{0:N2}".
 * Real numbers, and integers that need separators, decimals or a limited precision, are first
 * reduced to Digits and then written by Fixed or General. Format scans a pattern and asks
 * FormatArg::ToText for each item, which picks the formatter by the argument's kind. A malformed
 * pattern or unsupported format travels up as nullopt, never as partial text. The rounding
 * functions at the end work on doubles directly and take no part in the text path.
 */
#include "platform/TextFormat.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace RorOdoz {
namespace {

// Default significant digits for float and double. Seven are few enough to hide the float's
// storage error: 0.1f is 0.100000001... as a double and still prints as 0.1.
constexpr int kFloatPrecision = 7;
constexpr int kDoublePrecision = 15;
// The largest index and precision a format item may ask for, and the widest
// alignment (texts of the game are short; a wider pad is a broken text).
constexpr int kMaxFormatNumber = 1000000;
constexpr int kMaxAlignment = 1000;
constexpr int kMaxPrecision = 99;
// A double has no more than 17 meaningful significant digits.
constexpr int kMaxSignificantDigits = 17;

// A decimal number as digits: value = 0.d1d2d3... x 10^scale. No leading or
// trailing zero digits; zero has no digits.
struct Digits {
  bool negative = false;
  std::string digits;
  // May be negative or exceed the number of digits: 0.05 is "5" with scale -1, and 1200 is "12"
  // with scale 4.
  int scale = 0;
};

// Prints in scientific notation, where the first digit is non-zero and the exponent gives the
// scale: 1234.5 at precision 7 becomes "1.234500e+03", so the digits are "12345" after trimming
// and the scale is 4. The value must be finite.
Digits DigitsOfReal(double value, int precision) {
  Digits d;
  d.negative = std::signbit(value);
  if (value == 0) {
    // Negative zero has its sign bit set but must print as plain 0.
    d.negative = false;
    return d;
  }
  precision = std::clamp(precision, 1, kMaxSignificantDigits);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", precision - 1, std::fabs(value));
  const char* p = buf;
  for (; *p && *p != 'e'; ++p) {
    // Keeping digits alone skips the decimal separator, whatever character the C locale uses for
    // it.
    if (std::isdigit(static_cast<unsigned char>(*p))) d.digits.push_back(*p);
  }
  int exponent = (*p == 'e') ? std::atoi(p + 1) : 0;
  d.scale = exponent + 1;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.negative = false;
  return d;
}

Digits DigitsOfInt(int64_t value) {
  Digits d;
  d.negative = value < 0;
  // Negated as unsigned because the lowest int64_t has no positive counterpart; its magnitude
  // 9223372036854775808 fits only in uint64_t.
  uint64_t magnitude = d.negative ? (~static_cast<uint64_t>(value) + 1) : static_cast<uint64_t>(value);
  d.digits = std::to_string(magnitude);
  if (magnitude == 0) {
    d.digits.clear();
    d.negative = false;
  }
  // Taken before the zeros are trimmed, since the scale must still count them.
  d.scale = static_cast<int>(d.digits.size());
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// Keeps the digits before position `pos` (counted from the first digit),
// rounding the shown digits half away from zero.
void RoundDigits(Digits& d, int pos) {
  int n = static_cast<int>(d.digits.size());
  int i = 0;
  while (i < pos && i < n) ++i;
  // Rounding up carries over nines: "12996" cut at 4 sees the 6, steps back over both nines and
  // turns the 2 into 3, leaving "13". A position of 0 can still round up, as 0.06 to 0.1 at one
  // decimal; a negative position always gives zero.
  if (i == pos && i < n && d.digits[i] >= '5') {
    while (i > 0 && d.digits[i - 1] == '9') --i;
    if (i > 0) {
      ++d.digits[i - 1];
    } else {
      // Every kept digit was a nine, so the number gains a place: 99.6 cut at 2 becomes "1" with
      // scale 3, which is 100.
      d.scale++;
      d.digits.assign(1, '1');
      i = 1;
    }
  } else {
    while (i > 0 && d.digits[i - 1] == '0') --i;
  }
  d.digits.resize(static_cast<size_t>(i));
  // A number rounded away to nothing loses its sign, so -0.001 at two decimals prints 0.00 and not
  // -0.00.
  if (i == 0) {
    d.scale = 0;
    d.negative = false;
  }
}

char DigitAt(const Digits& d, int index) {
  // Positions outside the stored digits are the trimmed zeros at the end or the zeros between the
  // point and the first digit, so callers can index freely.
  if (index < 0 || index >= static_cast<int>(d.digits.size())) return '0';
  return d.digits[static_cast<size_t>(index)];
}

// Fixed-point text of already rounded digits.
std::string Fixed(const Digits& d, int decimals, const NumberCulture& c, bool grouped) {
  std::string integer;
  if (d.scale > 0) {
    for (int i = 0; i < d.scale; ++i) integer.push_back(DigitAt(d, i));
  } else {
    integer = "0";
  }
  std::string out;
  if (d.negative) out.push_back('-');
  if (grouped) {
    size_t first = integer.size() % 3;
    // With a digit count divisible by three the remainder is 0, and the text would otherwise begin
    // with a separator.
    if (first == 0) first = 3;
    out.append(integer, 0, first);
    for (size_t i = first; i < integer.size(); i += 3) {
      out += c.groupSeparator;
      out.append(integer, i, 3);
    }
  } else {
    out += integer;
  }
  if (decimals > 0) {
    out += c.decimalSeparator;
    // For 0.05 the scale is -1, so two decimals read positions -1 and 0 and give "05".
    for (int k = 0; k < decimals; ++k) out.push_back(DigitAt(d, d.scale + k));
  }
  return out;
}

// General ("G") text of digits rounded to `precision` significant digits:
// fixed point unless the exponent is below -4 or not below the precision.
std::string General(Digits d, int precision, const NumberCulture& c) {
  RoundDigits(d, precision);
  if (d.digits.empty()) return "0";
  std::string out = d.negative ? "-" : "";
  int exponent = d.scale - 1;
  int n = static_cast<int>(d.digits.size());
  // Decided after rounding, with the exponent of the rounded number. 12345 at precision 3 has
  // exponent 4 and becomes 1.23E+04, while 0.00012 has exponent -4 and stays in fixed point.
  if (exponent > -5 && exponent < precision) {
    if (d.scale > 0) {
      for (int i = 0; i < d.scale; ++i) out.push_back(DigitAt(d, i));
      if (n > d.scale) {
        out += c.decimalSeparator;
        out.append(d.digits, static_cast<size_t>(d.scale), std::string::npos);
      }
    } else {
      out += "0";
      out += c.decimalSeparator;
      // The negated scale is the count of zeros after the point: 0.00012 has scale -3 and gets
      // three.
      out.append(static_cast<size_t>(-d.scale), '0');
      out += d.digits;
    }
    return out;
  }
  out.push_back(d.digits[0]);
  if (n > 1) {
    out += c.decimalSeparator;
    out.append(d.digits, 1, std::string::npos);
  }
  out += 'E';
  out += exponent < 0 ? '-' : '+';
  std::string e = std::to_string(std::abs(exponent));
  // The exponent has at least two digits, as in 1.2E-05.
  if (e.size() < 2) e.insert(0, 2 - e.size(), '0');
  out += e;
  return out;
}

std::optional<std::string> NonFinite(double value) {
  if (std::isnan(value)) return std::string("NaN");
  if (std::isinf(value)) return std::string(value < 0 ? "-Infinity" : "Infinity");
  return std::nullopt;
}

// A standard numeric format string: one letter and an optional precision.
struct NumericFormat {
  char letter = 'G';
  int precision = -1;  // -1: the format's default
};

// The letter may be in either case and an empty format means G with its default precision. "n2"
// gives N with 2; "N100" is refused because at most two precision digits are accepted.
std::optional<NumericFormat> ParseNumericFormat(std::string_view format) {
  NumericFormat f;
  if (format.empty()) return f;
  f.letter = static_cast<char>(std::toupper(static_cast<unsigned char>(format[0])));
  if (format.size() > 1) {
    if (format.size() > 3) return std::nullopt;
    int p = 0;
    for (char ch : format.substr(1)) {
      if (!std::isdigit(static_cast<unsigned char>(ch))) return std::nullopt;
      p = p * 10 + (ch - '0');
    }
    f.precision = std::min(p, kMaxPrecision);
  }
  if (f.letter != 'N' && f.letter != 'F' && f.letter != 'D' && f.letter != 'G') return std::nullopt;
  return f;
}

std::optional<std::string> FormatReal(double value, int defaultPrecision, std::string_view format,
                                      std::string_view culture) {
  auto f = ParseNumericFormat(format);
  if (!f || f->letter == 'D') return std::nullopt;
  // Must come before DigitsOfReal, which can take digits only from a finite number.
  if (auto text = NonFinite(value)) return text;
  NumberCulture c = TextFormat::CultureNumbers(culture);
  if (f->letter == 'G') {
    // G0 means the default precision, the same as a bare G.
    int precision = f->precision > 0 ? f->precision : defaultPrecision;
    return General(DigitsOfReal(value, std::max(precision, 1)), precision, c);
  }
  int decimals = f->precision >= 0 ? f->precision : 2;
  // Cutting to the default precision first removes binary storage error before the decimals are
  // rounded. 1.005 is stored slightly below that value, but 15 digits restore 1.005, so N2 gives
  // 1.01. It also means a float shows no more than 7 real digits; the rest are zeros.
  Digits d = DigitsOfReal(value, defaultPrecision);
  // Turns a count of decimals into a position from the first digit: 1.005 has scale 1, so two
  // decimals keep 3 digits.
  RoundDigits(d, d.scale + decimals);
  return Fixed(d, decimals, c, f->letter == 'N');
}

std::optional<std::string> FormatInt(int64_t value, std::string_view format, std::string_view culture) {
  auto f = ParseNumericFormat(format);
  if (!f) return std::nullopt;
  NumberCulture c = TextFormat::CultureNumbers(culture);
  Digits d = DigitsOfInt(value);
  switch (f->letter) {
    case 'D': {
      std::string digits = TextFormat::IntText(value);
      bool negative = !digits.empty() && digits[0] == '-';
      // The sign is taken off so that the zeros go behind it: -42 with D5 gives -00042.
      if (negative) digits.erase(0, 1);
      if (f->precision > static_cast<int>(digits.size()))
        digits.insert(0, static_cast<size_t>(f->precision) - digits.size(), '0');
      return (negative ? "-" : "") + digits;
    }
    case 'G':
      // Without a precision all digits are printed; an exponent can appear only when a precision
      // was asked for.
      if (f->precision <= 0) return TextFormat::IntText(value);
      return General(d, f->precision, c);
    default: {
      int decimals = f->precision >= 0 ? f->precision : 2;
      // No rounding step is needed, because an integer has no fraction and its decimals are all
      // zeros.
      return Fixed(d, decimals, c, f->letter == 'N');
    }
  }
}

std::string TwoDigits(int64_t v) {
  std::string s = std::to_string(v);
  return s.size() < 2 ? "0" + s : s;
}

// Reduces a culture name to its lower-case language, stopping at the first non-letter: "pt-BR"
// gives "pt".
std::string LanguageOf(std::string_view culture) {
  std::string code;
  for (char ch : culture) {
    if (!std::isalpha(static_cast<unsigned char>(ch))) break;
    code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
  }
  return code;
}

}  // namespace

FormatArg FormatArg::DateTime(int64_t calendarSeconds) {
  FormatArg a;
  a.kind_ = Kind::DateTime;
  a.int_ = calendarSeconds;
  return a;
}

// The offset is only printed behind the time and never added to it, so calendarSeconds must
// already be the local clock reading.
FormatArg FormatArg::DateTimeOffset(int64_t calendarSeconds, int offsetSeconds) {
  FormatArg a = DateTime(calendarSeconds);
  a.offset_ = offsetSeconds;
  return a;
}

bool FormatArg::IsNumeric() const {
  switch (kind_) {
    case Kind::Bool:
    case Kind::Int16:
    case Kind::Int32:
    case Kind::Int64:
    case Kind::Float:
    case Kind::Double:
      return true;
    default:
      return false;
  }
}

// Kinds without a number give 0; IsNumeric tells them apart from a real zero.
double FormatArg::ToDouble() const {
  switch (kind_) {
    case Kind::Bool:
    case Kind::Int16:
    case Kind::Int32:
    case Kind::Int64:
      return static_cast<double>(int_);
    case Kind::Float:
    case Kind::Double:
      return real_;
    default:
      return 0;
  }
}

std::optional<std::string> FormatArg::ToText(std::string_view format, std::string_view culture) const {
  switch (kind_) {
    case Kind::Null:
      return std::string();
    case Kind::String:
      return text_;  // a text ignores format strings
    case Kind::Bool:
      return TextFormat::BoolText(int_ != 0);  // so does a truth
    case Kind::Int16:
    case Kind::Int32:
    case Kind::Int64:
      return FormatInt(int_, format, culture);
    case Kind::Float:
      return FormatReal(real_, kFloatPrecision, format, culture);
    case Kind::Double:
      return FormatReal(real_, kDoublePrecision, format, culture);
    case Kind::DateTime:
      // Unlike the number letters, this G is matched in upper case only.
      if (!format.empty() && format != "G") return std::nullopt;
      return TextFormat::DateTimeText(int_, offset_, culture);
  }
  return std::nullopt;
}

namespace TextFormat {

NumberCulture CultureNumbers(std::string_view culture) {
  static const char* const kCommaDecimal[] = {"es", "de", "it", "pt", "nl", "id", "tr", "da", "el", "ro", "hr", "sl"};
  static const char* const kSpaceGroup[] = {"fr", "ru", "pl", "cs", "sk", "sv", "fi", "nb", "no", "uk", "hu", "bg"};
  std::string lang = LanguageOf(culture);
  for (const char* code : kCommaDecimal) {
    if (lang == code) return {",", "."};
  }
  for (const char* code : kSpaceGroup) {
    // The group separator is a no-break space, so a line break cannot split the number.
    if (lang == code) return {",", "\u00A0"};
  }
  // Languages in neither table get a decimal point and comma groups.
  return {".", ","};
}

std::optional<std::string> Format(std::string_view s, const std::vector<FormatArg>& args, std::string_view culture) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  const size_t n = s.size();
  auto skipSpaces = [&] {
    while (i < n && s[i] == ' ') ++i;
  };
  auto readNumber = [&](int& value) {
    if (i >= n || !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    value = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) {
      value = value * 10 + (s[i] - '0');
      // Checked at each digit, so value stays below 1000000 before the next multiplication and
      // cannot overflow, however long the digit run is.
      if (value >= kMaxFormatNumber) return false;
      ++i;
    }
    return true;
  };
  while (i < n) {
    char ch = s[i];
    if (ch == '}') {
      if (i + 1 < n && s[i + 1] == '}') {
        out.push_back('}');
        i += 2;
        continue;
      }
      // A closing brace outside an item must be doubled; a single one makes the whole pattern
      // fail.
      return std::nullopt;
    }
    if (ch != '{') {
      out.push_back(ch);
      ++i;
      continue;
    }
    if (i + 1 < n && s[i + 1] == '{') {
      out.push_back('{');
      i += 2;
      continue;
    }
    // From here one item is read as index, optional width and optional format. "{0,-6:N1}" with
    // 2.5 has index 0, width 6 aligned left and format "N1", and yields "2.5" followed by three
    // spaces.
    ++i;
    int index = 0;
    if (!readNumber(index)) return std::nullopt;
    skipSpaces();
    int width = 0;
    bool leftAlign = false;
    if (i < n && s[i] == ',') {
      ++i;
      skipSpaces();
      if (i < n && s[i] == '-') {
        leftAlign = true;
        ++i;
      }
      if (!readNumber(width) || width > kMaxAlignment) return std::nullopt;
      skipSpaces();
    }
    std::string_view format;
    if (i < n && s[i] == ':') {
      size_t start = ++i;
      while (i < n && s[i] != '}' && s[i] != '{') ++i;
      format = s.substr(start, i - start);
    }
    // The format scan also stops at an opening brace, which is then refused here, so a format
    // cannot contain braces.
    if (i >= n || s[i] != '}') return std::nullopt;
    ++i;
    if (index >= static_cast<int>(args.size())) return std::nullopt;
    auto text = args[static_cast<size_t>(index)].ToText(format, culture);
    if (!text) return std::nullopt;
    // The width is a minimum: a longer text is kept whole with no padding.
    size_t pad = static_cast<size_t>(width) > text->size() ? static_cast<size_t>(width) - text->size() : 0;
    if (!leftAlign) out.append(pad, ' ');
    out += *text;
    if (leftAlign) out.append(pad, ' ');
  }
  return out;
}

std::string FloatText(float value, std::string_view culture) {
  // The dereference holds because an empty format always parses as G, and G has a text for every
  // value.
  return *FormatReal(value, kFloatPrecision, "", culture);
}

std::string DoubleText(double value, std::string_view culture) {
  return *FormatReal(value, kDoublePrecision, "", culture);
}

std::string IntText(int64_t value) { return std::to_string(value); }

std::string BoolText(bool value) { return value ? "True" : "False"; }

std::string Number(double value, int decimals, std::string_view culture) {
  // The clamp keeps the format within the two precision digits the parser accepts, so FormatReal
  // returns a value to dereference.
  std::string format = std::string("N").append(std::to_string(std::clamp(decimals, 0, kMaxPrecision)));
  return *FormatReal(value, kDoublePrecision, format, culture);
}

std::string Number(float value, int decimals, std::string_view culture) {
  std::string format = std::string("N").append(std::to_string(std::clamp(decimals, 0, kMaxPrecision)));
  // A separate float overload is needed for the 7-digit limit: 0.1f at nine decimals gives
  // 0.100000000 here, but would give 0.100000001 through the double one.
  return *FormatReal(value, kFloatPrecision, format, culture);
}

std::string DateTimeText(int64_t calendarSeconds, std::optional<int> offsetSeconds, std::string_view culture) {
  // Division truncates towards zero, so times before 1970 need one day less: -1 second gives day
  // -1 and second 86399, which is 23:59:59.
  int64_t days = calendarSeconds / 86400 - ((calendarSeconds % 86400 != 0) && calendarSeconds < 0);
  int64_t secondOfDay = calendarSeconds - days * 86400;
  // Civil date from days since 1970-01-01 (proleptic Gregorian).
  int64_t z = days + 719468;
  // An era is 400 years, or 146097 days. Years are counted from 1 March, which puts the leap day
  // at the very end of a year.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months counted from March, 0 to 11. Day 0 (1 January 1970) has doy 306, so mp is 10, the day
  // is 1 and the month is 1.
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t day = doy - (153 * mp + 2) / 5 + 1;
  const int64_t month = mp < 10 ? mp + 3 : mp - 9;
  // January and February close the March-based year and so belong to the next calendar year.
  const int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  const int64_t hour = secondOfDay / 3600;
  const int64_t minute = secondOfDay / 60 % 60;
  const int64_t second = secondOfDay % 60;

  std::string lang = LanguageOf(culture);
  std::string y = std::to_string(year);
  std::string time = std::string(":").append(TwoDigits(minute)).append(":").append(TwoDigits(second));
  std::string out;
  if (lang == "es") {
    out = TwoDigits(day) + "/" + TwoDigits(month) + "/" + y + " " + std::to_string(hour) + time;
  } else if (lang == "ja") {
    out = y + "/" + TwoDigits(month) + "/" + TwoDigits(day) + " " + std::to_string(hour) + time;
  } else {
    // On the 12-hour clock both midnight and noon show as 12.
    int64_t h12 = hour % 12 == 0 ? 12 : hour % 12;
    out = std::to_string(month) + "/" + std::to_string(day) + "/" + y + " " + std::to_string(h12) + time +
          (hour < 12 ? " AM" : " PM");
  }
  if (offsetSeconds) {
    int minutes = *offsetSeconds / 60;
    // The sign is written before abs so that it appears once, ahead of the hours: -19800 seconds
    // gives " -05:30".
    out += minutes < 0 ? " -" : " +";
    minutes = std::abs(minutes);
    out += TwoDigits(minutes / 60) + ":" + TwoDigits(minutes % 60);
  }
  return out;
}

double RoundHalfEven(double value) {
  if (!std::isfinite(value)) return value;
  double floor = std::floor(value);
  double diff = value - floor;
  if (diff > 0.5) return floor + 1;
  if (diff < 0.5) return floor;
  // An exact half goes to the even neighbour: 2.5 to 2, 3.5 to 4 and -2.5 to -2.
  return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

double RoundHalfEven(double value, int digits) {
  // Doubles this large have no fractional part left to round.
  if (!std::isfinite(value) || std::fabs(value) >= 1e16) return value;
  digits = std::clamp(digits, 0, 15);
  double power = std::pow(10.0, digits);
  return RoundHalfEven(value * power) / power;
}

std::optional<int32_t> ToInt32HalfEven(double value) {
  if (std::isnan(value)) return std::nullopt;
  double r = RoundHalfEven(value);
  // The range is tested after rounding: 2147483647.4 rounds down and is accepted, while
  // 2147483647.5 rounds up past the limit and gives nullopt.
  if (r < static_cast<double>(std::numeric_limits<int32_t>::min()) ||
      r > static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::nullopt;
  return static_cast<int32_t>(r);
}

// The saturating counterpart of ToInt32HalfEven: values out of range, infinities included, stop at
// the nearest int32_t limit, and NaN gives 0.
int32_t RoundToIntHalfEven(double value) {
  if (std::isnan(value)) return 0;
  double r = RoundHalfEven(value);
  if (r <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (r >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(r);
}

}  // namespace TextFormat
}  // namespace RorOdoz
