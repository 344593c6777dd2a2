/*
 * Checks how numbers, dates and composite strings such as "{0:N2}" become text, mostly through
 * tables of input and expected output. A culture code picks the separators and the date layout.
 * Two rounding rules live side by side: digits shown as text round halves away from zero, while
 * the HalfEven functions round halves to the even neighbour. A composite string that cannot be
 * filled gives no value at all, not a partial text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/TextFormat.h"

using RorOdoz::FormatArg;
namespace TextFormat = RorOdoz::TextFormat;

TEST(TextFormat, FloatDefaultTextKeepsSevenDigits) {
  struct Case {
    float value;
    const char* text;
  };
  // Up to seven whole digits are written out: 1234567 stays plain, while 12345678 is rounded to
  // seven digits and becomes 1.234568E+07. On the small side 0.0001 is still plain and 1e-5 takes
  // an exponent of at least two digits.
  const Case cases[] = {
      {1.375f, "1.375"},
      {0.1f, "0.1"},
      {1e-5f, "1E-05"},
      {1.5e-5f, "1.5E-05"},
      {0.0001f, "0.0001"},
      {16777216.0f, "1.677722E+07"},
      {12345678.0f, "1.234568E+07"},
      {1234567.0f, "1234567"},
      {100.0f, "100"},
      {1.0f / 3.0f, "0.3333333"},
      {-2.5f, "-2.5"},
      {0.0f, "0"},
      {-0.0f, "0"},
      {3.4028235e38f, "3.402823E+38"},
      {std::numeric_limits<float>::quiet_NaN(), "NaN"},
      {std::numeric_limits<float>::infinity(), "Infinity"},
      {-std::numeric_limits<float>::infinity(), "-Infinity"},
  };
  for (const Case& c : cases) EXPECT_EQ(TextFormat::FloatText(c.value), c.text) << c.text;
  EXPECT_EQ(TextFormat::FloatText(1.375f, "es"), "1,375");
  EXPECT_EQ(TextFormat::FloatText(1.375f, "ja"), "1.375");
}

TEST(TextFormat, DoubleIntAndBoolDefaultTexts) {
  EXPECT_EQ(TextFormat::DoubleText(0.1), "0.1");
  // A double keeps 15 digits, so 123456789012345 is written out and 1e15, which has 16, takes an
  // exponent.
  EXPECT_EQ(TextFormat::DoubleText(1.0 / 3.0), "0.333333333333333");
  EXPECT_EQ(TextFormat::DoubleText(123456789012345.0), "123456789012345");
  EXPECT_EQ(TextFormat::DoubleText(1e15), "1E+15");
  EXPECT_EQ(TextFormat::DoubleText(2.5e-7), "2.5E-07");
  EXPECT_EQ(TextFormat::DoubleText(-1234.5, "es"), "-1234,5");
  // The lowest value has no positive counterpart in 64 bits, so text built by negating it first
  // would overflow.
  EXPECT_EQ(TextFormat::IntText(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(TextFormat::BoolText(true), "True");
  EXPECT_EQ(TextFormat::BoolText(false), "False");
}

TEST(TextFormat, NumberUsesTheCultureSeparators) {
  struct Case {
    double value;
    int decimals;
    const char* culture;
    const char* text;
  };
  // Rounding comes before grouping: 999999.999 carries over to 1,000,000.00 and gains a group. A
  // code with a region, such as es-ES, gives the same text as es.
  const Case cases[] = {
      {1234567.89, 2, "en", "1,234,567.89"},
      {1234567.89, 2, "es", "1.234.567,89"},
      {1234567.89, 2, "es-ES", "1.234.567,89"},
      {1234567.89, 2, "ja", "1,234,567.89"},
      {-1234.5, 2, "es", "-1.234,50"},
      {-1234.5, 2, "en", "-1,234.50"},
      {999.5, 2, "en", "999.50"},
      {123, 0, "en", "123"},
      {1234.5, 0, "en", "1,235"},   // shown digits round half away from zero
      {0.005, 2, "en", "0.01"},
      {-0.001, 2, "en", "0.00"},    // no sign on a value shown as zero
      {0.0, 3, "es", "0,000"},
      {999999.999, 2, "en", "1,000,000.00"},
  };
  for (const Case& c : cases) EXPECT_EQ(TextFormat::Number(c.value, c.decimals, c.culture), c.text) << c.text;
  // A float keeps only 7 digits before the decimals are rounded.
  EXPECT_EQ(TextFormat::Number(999.999f, 2, "en"), "1,000.00");
  EXPECT_EQ(TextFormat::Number(2.125f, 2, "en"), "2.13");
}

TEST(TextFormat, CompositeFormattingFillsItems) {
  // Items refer to these by position: 0 is 7, 1 is "ab", 2 is 1234.5, 3 is true, 4 is null, 5 is
  // the 64-bit number and 6 is 2.25.
  const std::vector<FormatArg> args = {7, "ab", 1234.5f, true, FormatArg(), int64_t{5000000000}, 2.25};
  struct Case {
    const char* composite;
    const char* text;
  };
  // A positive width pads on the left and a negative one on the right. Doubled braces are literal,
  // so "{{{0}}}" is a brace, item 0 and a brace. Null gives empty text, and 2.25 with one decimal
  // rounds away from zero to 2.3.
  const Case cases[] = {
      {"{0}", "7"},
      {"Stage {0}!", "Stage 7!"},
      {"{1}{0}{1}", "ab7ab"},
      {"{0,5}|{1,-4}|", "    7|ab  |"},
      {"{{{0}}}", "{7}"},
      {"{2:N2} K", "1,234.50 K"},
      {"{2}", "1234.5"},
      {"{0:D3}", "007"},
      {"{0:N0}", "7"},
      {"{3} {4}.", "True ."},
      {"{5:N0}", "5,000,000,000"},
      {"{6:F1}", "2.3"},
      {"{1:N2}", "ab"},  // a text ignores the format string
      {"no items", "no items"},
  };
  for (const Case& c : cases) {
    auto text = TextFormat::Format(c.composite, args);
    // Stops the test here if there is no text, because the next line dereferences it.
    ASSERT_TRUE(text.has_value()) << c.composite;
    EXPECT_EQ(*text, c.text) << c.composite;
  }
  EXPECT_EQ(TextFormat::Format("{0:N2}", {1234.5}, "es"), std::optional<std::string>("1.234,50"));
  EXPECT_EQ(TextFormat::Format("{0}", {0.5f}, "es"), std::optional<std::string>("0,5"));
}

TEST(TextFormat, MalformedCompositeGivesNothing) {
  // Two arguments, so {2} is the first position past the end. {1:D2} fails because D is refused
  // for a double, though {0:D3} works for an integer above.
  const std::vector<FormatArg> args = {7, 1.5};
  for (const char* bad : {"{2}", "{", "}", "a } b", "{0", "{a}", "{-1}", "{0:Q}", "{1:D2}", "{0,}", "{0,5000}",
                          "{0:N2{}", "{99999999}"}) {
    EXPECT_FALSE(TextFormat::Format(bad, args).has_value()) << bad;
  }
  EXPECT_FALSE(TextFormat::Format("{0}", {}).has_value());
}

TEST(TextFormat, RoundingGoesHalvesToEven) {
  struct Case {
    double value;
    double rounded;
  };
  const Case cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-1.5, -2}, {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {-0.5, 0}};
  for (const Case& c : cases) EXPECT_EQ(TextFormat::RoundHalfEven(c.value), c.rounded) << c.value;
  // 2.125 and 2.375 are exact in binary, so these are true ties: 212.5 goes to 212 and 237.5 to
  // 238. Number above shows the same 2.125 as 2.13.
  EXPECT_DOUBLE_EQ(TextFormat::RoundHalfEven(2.125, 2), 2.12);
  EXPECT_DOUBLE_EQ(TextFormat::RoundHalfEven(2.375, 2), 2.38);
  EXPECT_DOUBLE_EQ(TextFormat::RoundHalfEven(1.5, 0), 2.0);

  EXPECT_EQ(TextFormat::ToInt32HalfEven(12.5), 12);
  EXPECT_EQ(TextFormat::ToInt32HalfEven(-1.5), -2);
  // The range is judged after rounding: this value is above the largest int but rounds down to it.
  // Out of range or NaN gives no value.
  EXPECT_EQ(TextFormat::ToInt32HalfEven(2147483647.4), 2147483647);
  EXPECT_FALSE(TextFormat::ToInt32HalfEven(3e9).has_value());
  EXPECT_FALSE(TextFormat::ToInt32HalfEven(std::nan("")).has_value());
  // This variant returns a plain int, so it clamps to the nearest limit and turns NaN into 0.
  EXPECT_EQ(TextFormat::RoundToIntHalfEven(1e20), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(TextFormat::RoundToIntHalfEven(-1e20), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(TextFormat::RoundToIntHalfEven(std::nan("")), 0);
}

TEST(TextFormat, DateTimeDefaultTextPerCulture) {
  const int64_t moment = 1709647629;  // 2024-03-05 14:07:09 on the calendar
  EXPECT_EQ(TextFormat::DateTimeText(moment), "3/5/2024 2:07:09 PM");
  // The offset, in seconds, is appended but does not shift the clock: the time stays 2:07:09.
  // Leaving it out drops the suffix, whereas an offset of 0 still prints +00:00.
  EXPECT_EQ(TextFormat::DateTimeText(moment, -5 * 3600), "3/5/2024 2:07:09 PM -05:00");
  EXPECT_EQ(TextFormat::DateTimeText(moment, 9 * 3600 + 1800), "3/5/2024 2:07:09 PM +09:30");
  EXPECT_EQ(TextFormat::DateTimeText(moment, std::nullopt, "es"), "05/03/2024 14:07:09");
  EXPECT_EQ(TextFormat::DateTimeText(moment, std::nullopt, "ja"), "2024/03/05 14:07:09");
  EXPECT_EQ(TextFormat::DateTimeText(0, 0), "1/1/1970 12:00:00 AM +00:00");
  EXPECT_EQ(TextFormat::DateTimeText(43200), "1/1/1970 12:00:00 PM");
  // Times before 1970 count back into the previous day.
  EXPECT_EQ(TextFormat::DateTimeText(-1), "12/31/1969 11:59:59 PM");
  EXPECT_EQ(TextFormat::Format("{0}", {FormatArg::DateTimeOffset(moment, 0)}),
            std::optional<std::string>("3/5/2024 2:07:09 PM +00:00"));
}

TEST(TextFormat, FormatArgKeepsItsKind) {
  struct Case {
    FormatArg arg;
    FormatArg::Kind kind;
    bool numeric;
  };
  // A literal such as "3" must stay text, although C++ would rather convert a pointer to bool than
  // to std::string. A null pointer counts as Null, and bool counts as numeric.
  const Case cases[] = {
      {FormatArg(short{3}), FormatArg::Kind::Int16, true},
      {FormatArg(3), FormatArg::Kind::Int32, true},
      {FormatArg(int64_t{3}), FormatArg::Kind::Int64, true},
      {FormatArg(3LL), FormatArg::Kind::Int64, true},
      {FormatArg(3.0f), FormatArg::Kind::Float, true},
      {FormatArg(3.0), FormatArg::Kind::Double, true},
      {FormatArg(true), FormatArg::Kind::Bool, true},
      {FormatArg("3"), FormatArg::Kind::String, false},
      {FormatArg(std::string("3")), FormatArg::Kind::String, false},
      {FormatArg(), FormatArg::Kind::Null, false},
      {FormatArg(static_cast<const char*>(nullptr)), FormatArg::Kind::Null, false},
      {FormatArg::DateTime(0), FormatArg::Kind::DateTime, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.arg.GetKind(), c.kind);
    EXPECT_EQ(c.arg.IsNumeric(), c.numeric);
  }
  EXPECT_EQ(FormatArg(true).ToDouble(), 1.0);
  // Text is not parsed as a number; it gives 0.
  EXPECT_EQ(FormatArg("3").ToDouble(), 0.0);
}
