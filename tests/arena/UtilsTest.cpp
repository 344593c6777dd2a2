/*
 * Checks the Utils helpers by feeding them fixed inputs and comparing exact results, mostly at the
 * edges where rounding, units or dates change. The number and install-day tests loop over case
 * tables, setting the culture or the clock, time zone and saved settings before each call. Those
 * settings are shared by the whole process, so the fixtures put them back afterwards. The
 * remaining tests need no set-up beyond a random seed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>

#include "arena/Utils.h"
#include "core/Settings.h"
#include "platform/Device.h"
#include "platform/Random.h"
#include "platform/WallClock.h"

using platform::Vector2;
using platform::Vector3;
using platform::WallClock;
using Torvelle::Utils;

namespace {

// Resets the culture after each test, since the last one set would otherwise carry over into later
// tests that format text.
class UtilsTextTest : public ::testing::Test {
 protected:
  void TearDown() override { platform::Device::SetCultureName("en"); }
};

// Unix seconds of a UTC date and time.
int64_t Utc(int year, int month, int day, int hour, int minute = 0) {
  // For example, Utc(2024, 3, 5, 14) is 19787 days * 86400 + 14 * 3600 = 1709647200.
  return WallClock::DaysFromCivil({year, month, day}) * 86400 + hour * 3600 + minute * 60;
}

// Starts from empty settings, so the install key is absent until a test saves it, and hands back
// the system clock and time zone at the end.
class UtilsInstalledDayTest : public ::testing::Test {
 protected:
  void SetUp() override { RorOdoz::Settings::DeleteAll(); }
  void TearDown() override {
    WallClock::UseSystem();
    WallClock::UseSystemTimeZone();
    RorOdoz::Settings::DeleteAll();
  }
};

}  // namespace

TEST_F(UtilsTextTest, CompactNumberTextPerCulture) {
  struct Case {
    float number;
    const char* en;
    const char* es;
  };
  const Case cases[] = {
      {0, "0", "0"},
      {12.5f, "12", "12"},
      {13.5f, "14", "14"},
      {999, "999", "999"},
      {std::nextafter(999.0f, 1000.0f), "1.00 K", "1,00 K"},
      {1500, "1.50 K", "1,50 K"},
      {2125, "2.13 K", "2,13 K"},  // the shown digits round half away from zero
      {999999, "1,000.00 K", "1.000,00 K"},
      {1000000, "1.00 M", "1,00 M"},
      {2500000, "2.50 M", "2,50 M"},
      {1234567, "1.23 M", "1,23 M"},
      {1000000000, "1,000.00 M", "1.000,00 M"},
      {1.5e9f, "1.50 G", "1,50 G"},
      {2.125e9f, "2.12 G", "2,12 G"},  // first rounded to 2 decimals, halves to even
      {1.005e9f, "1.00 G", "1,00 G"},
      {-1234.5f, "-1234", "-1234"},
      {-2.5e7f, "-25000000", "-25000000"},
      {-0.4f, "0", "0"},
  };
  for (const Case& c : cases) {
    platform::Device::SetCultureName("en");
    EXPECT_EQ(Utils::GetTextWithDecimal(c.number, 2), c.en) << c.en;
    platform::Device::SetCultureName("es");
    EXPECT_EQ(Utils::GetTextWithDecimal(c.number, 2), c.es) << c.es;
  }
  // Japanese uses the same decimal point as English. The other two calls vary the number of
  // decimals: 1.5 K with none becomes 2 K.
  platform::Device::SetCultureName("ja");
  EXPECT_EQ(Utils::GetTextWithDecimal(2500000, 2), "2.50 M");
  EXPECT_EQ(Utils::GetTextWithDecimal(1500, 0), "2 K");
  EXPECT_EQ(Utils::GetTextWithDecimal(1500, 1), "1.5 K");
}

// 1/8 is 12.5 % and gives 12, while 3/8 is 37.5 % and gives 38. A total of zero gives 0 instead of
// dividing. SumPercent adds the percentage to the number, so -50 % of 200 leaves 100.
TEST(Utils, PercentagesRoundHalvesToEven) {
  EXPECT_EQ(Utils::PercentRound(1, 8), 12);
  EXPECT_EQ(Utils::PercentRound(3, 8), 38);
  EXPECT_EQ(Utils::PercentRound(5, 8), 62);
  EXPECT_EQ(Utils::PercentRound(1, 3), 33);
  EXPECT_EQ(Utils::PercentRound(8, 8), 100);
  EXPECT_EQ(Utils::PercentRound(1, 0), 0);
  EXPECT_EQ(Utils::PercentRound(0, 0), 0);
  EXPECT_FLOAT_EQ(Utils::CalPercent(200, 15), 30);
  EXPECT_FLOAT_EQ(Utils::SumPercent(200, 15), 230);
  EXPECT_FLOAT_EQ(Utils::SumPercent(200, -50), 100);
}

// The integer upper bound is exclusive, so (1, 4) yields 1 to 3, while the float check admits both
// ends. 3000 draws are ample to see every value, and the fixed seed keeps the run repeatable.
// Equal bounds return that bound.
TEST(Utils, RandomDrawsStayInTheirRanges) {
  platform::Random::Seed(7);
  std::set<int> seen;
  bool sawTrue = false, sawFalse = false;
  for (int i = 0; i < 3000; ++i) {
    int r = Utils::GetRandom(1, 4);
    EXPECT_GE(r, 1);
    EXPECT_LE(r, 3);
    seen.insert(r);
    float f = Utils::GetRandom(-2.0f, 2.0f);
    EXPECT_GE(f, -2.0f);
    EXPECT_LE(f, 2.0f);
    (Utils::GetRandomBoolean() ? sawTrue : sawFalse) = true;
  }
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
  EXPECT_TRUE(sawTrue && sawFalse);
  EXPECT_EQ(Utils::GetRandom(5, 5), 5);
  EXPECT_EQ(Utils::GetRandom(3.0f, 3.0f), 3.0f);
}

// Angles are in degrees, counter-clockwise from +x, and z passes through unchanged: from (1, 1),
// 180 degrees at radius 1 lands on (0, 1). GetAim goes the other way, giving the angle from the
// first point to the second.
TEST(Utils, PolarOffsetAndAim) {
  Vector3 p = Utils::CalculatePosition({0, 0, -1}, 90, 2);
  EXPECT_NEAR(p.x, 0, 1e-5);
  EXPECT_NEAR(p.y, 2, 1e-5);
  EXPECT_EQ(p.z, -1);
  Vector3 q = Utils::CalculatePosition({1, 1, 5}, 180, 1);
  EXPECT_NEAR(q.x, 0, 1e-5);
  EXPECT_NEAR(q.y, 1, 1e-5);
  Vector3 r = Utils::CalculatePosition({0, 0, 0}, -45, std::sqrt(2.0f));
  EXPECT_NEAR(r.x, 1, 1e-5);
  EXPECT_NEAR(r.y, -1, 1e-5);

  EXPECT_NEAR(Utils::GetAim(Vector2(0, 0), Vector2(1, 1)), 45, 1e-4);
  EXPECT_NEAR(Utils::GetAim(Vector2(2, 2), Vector2(1, 2)), 180, 1e-4);
  EXPECT_NEAR(Utils::GetAim(Vector2(0, 0), Vector2(0, -3)), -90, 1e-4);
}

TEST_F(UtilsInstalledDayTest, DaysSinceInstallAgainstLocalMidnight) {
  struct Case {
    std::optional<int64_t> installed;  // nothing: first call, the key is absent
    int64_t now;
    int offsetHours;
    int days;
  };
  // The expected days are the midnight of the current local date, read as if it were UTC, minus
  // the install time, in whole days cut toward zero. Installed March 1st 10:00 and now March 5th
  // 08:00 gives 3 days 14 hours, so 3. On a first call the install time is now, hence 0 or even
  // -1.
  const Case cases[] = {
      {std::nullopt, Utc(2024, 3, 5, 14), 0, 0},
      {std::nullopt, Utc(2024, 3, 5, 20), 9, 0},     // ahead of UTC, already the next local day
      {std::nullopt, Utc(2024, 3, 6, 3), -5, -1},    // 22:00 local, 27 h after local midnight in UTC
      {std::nullopt, Utc(2024, 3, 5, 23), -5, 0},    // 18:00 local, still within 24 h
      {std::nullopt, Utc(2024, 3, 6, 0), -5, -1},    // 19:00 local: exactly 24 h past local midnight
      {Utc(2024, 3, 1, 10), Utc(2024, 3, 5, 8), 0, 3},
      {Utc(2024, 3, 1, 10), Utc(2024, 3, 5, 3), -5, 2},  // local date is still March 4th
      {Utc(2024, 3, 1, 10), Utc(2024, 3, 4, 20), 9, 3},  // local date is already March 5th
      {Utc(2024, 3, 1, 0), Utc(2024, 3, 1, 0), 0, 0},
      {Utc(2024, 3, 10, 0), Utc(2024, 3, 1, 0), 0, -9},  // clock set back before the install
  };
  for (const Case& c : cases) {
    RorOdoz::Settings::DeleteAll();
    if (c.installed) RorOdoz::Settings::Save("AppInstalledDay", *c.installed);
    // The clock takes milliseconds, while the table and the saved install time are in seconds.
    WallClock::Set(c.now * 1000);
    WallClock::SetUtcOffset(c.offsetHours * 3600);
    EXPECT_EQ(Utils::GetInstalledCurrentDay(), c.days) << c.now << " " << c.offsetHours;
    // A first call must store the current time under the key, and a later one must leave the
    // stored time alone.
    EXPECT_EQ(RorOdoz::Settings::LoadLong("AppInstalledDay", -1), c.installed.value_or(c.now));
  }
}

// Subtracting the smallest 64-bit value from a present-day time does not fit in 64 bits, and with
// the largest one the day count still exceeds 32 bits. Both results are held at the nearest int32
// limit.
TEST_F(UtilsInstalledDayTest, CorruptInstallTimeDoesNotOverflow) {
  WallClock::Set(Utc(2024, 3, 5, 12) * 1000);
  WallClock::SetUtcOffset(0);
  RorOdoz::Settings::Save("AppInstalledDay", std::numeric_limits<int64_t>::min());
  EXPECT_EQ(Utils::GetInstalledCurrentDay(), std::numeric_limits<int32_t>::max());
  RorOdoz::Settings::Save("AppInstalledDay", std::numeric_limits<int64_t>::max());
  EXPECT_EQ(Utils::GetInstalledCurrentDay(), std::numeric_limits<int32_t>::min());
}
