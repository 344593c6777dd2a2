/*
 * Checks calendar arithmetic, the settable wall clock and the seeded random numbers. Clock and
 * generator are static state, so a test sets what it needs first, and the clock test hands time
 * and zone back to the system at the end.
 */
#include <gtest/gtest.h>

#include "platform/Random.h"
#include "platform/WallClock.h"

using platform::CivilDate;
using platform::WallClock;

TEST(WallClock, CivilDatesRoundTripAcrossEras) {
  for (CivilDate d : {CivilDate{1970, 1, 1}, CivilDate{2000, 2, 29}, CivilDate{1969, 12, 31}, CivilDate{2024, 3, 1},
                      CivilDate{1, 1, 1}}) {
    EXPECT_EQ(WallClock::DateOfDays(WallClock::DaysFromCivil(d)), d);
  }
  // Day 0 is 1 January 1970 and earlier days are negative.
  EXPECT_EQ(WallClock::DaysFromCivil({1970, 1, 1}), 0);
  EXPECT_EQ(WallClock::DaysFromCivil({1969, 12, 31}), -1);
}

TEST(WallClock, ManualClockAndFixedZoneGiveLocalDate) {
  WallClock::Set(int64_t{1704067200} * 1000 - 3600 * 1000);  // 2023-12-31 23:00 UTC
  // 23:00 UTC plus 2 hours is already 1 January; minus 5 hours it is 18:00 on 31 December.
  WallClock::SetUtcOffset(2 * 3600);
  EXPECT_EQ(WallClock::TodayLocal(), (CivilDate{2024, 1, 1}));
  WallClock::SetUtcOffset(-5 * 3600);
  EXPECT_EQ(WallClock::TodayLocal(), (CivilDate{2023, 12, 31}));
  WallClock::Advance(2 * 3600 * 1000);
  EXPECT_EQ(WallClock::DateOfUnixUtc(WallClock::NowUnixSeconds()), (CivilDate{2024, 1, 1}));
  WallClock::UseSystem();
  WallClock::UseSystemTimeZone();
  EXPECT_FALSE(WallClock::IsManual());
}

TEST(Random, SeedRepeatsAndRangesHoldTheirBounds) {
  platform::Random::Seed(42);
  float a = platform::Random::Value();
  platform::Random::Seed(42);
  EXPECT_EQ(a, platform::Random::Value());
  for (int i = 0; i < 2000; ++i) {
    // The integer range leaves out its upper bound, while the float range may reach it.
    int r = platform::Random::Range(1, 4);
    EXPECT_GE(r, 1);
    EXPECT_LT(r, 4);
    float f = platform::Random::Range(-1.0f, 1.0f);
    EXPECT_GE(f, -1.0f);
    EXPECT_LE(f, 1.0f);
  }
  EXPECT_EQ(platform::Random::Range(5, 5), 5);
}
