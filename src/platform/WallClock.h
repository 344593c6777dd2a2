#pragma once
// The wall clock and the local time zone, both injectable so tests and the
// automation interface can set dates (login bonus, offline reward, reminders).
#include <compare>
#include <cstdint>

namespace platform {

struct CivilDate {
  int year;
  int month;  // 1-12
  int day;    // 1-31
  bool operator==(const CivilDate&) const = default;
  auto operator<=>(const CivilDate&) const = default;
};

class WallClock {
 public:
  // Universal time, milliseconds and seconds since 1970-01-01.
  static int64_t NowUnixMillis();
  static int64_t NowUnixSeconds() { return FloorDiv(NowUnixMillis(), 1000); }

  // Manual mode: the clock shows this moment and moves only by Advance
  // (the headless runner advances it with its virtual time).
  static void Set(int64_t unixMillis);
  static void Advance(int64_t millis);
  static void UseSystem();
  static bool IsManual();

  // Offset of local time from universal time, in seconds, at a moment.
  static int UtcOffsetSecondsAt(int64_t unixSeconds);
  static int UtcOffsetSeconds() { return UtcOffsetSecondsAt(NowUnixSeconds()); }
  // A fixed local offset replaces the system's time zone.
  static void SetUtcOffset(int seconds);
  static void UseSystemTimeZone();

  // Local "now" as seconds counted from 1970-01-01 on the local calendar.
  static int64_t NowLocalSeconds() { return NowUnixSeconds() + UtcOffsetSeconds(); }
  static CivilDate TodayLocal() { return DateOfDays(FloorDiv(NowLocalSeconds(), 86400)); }
  static CivilDate DateOfUnixUtc(int64_t unixSeconds) { return DateOfDays(FloorDiv(unixSeconds, 86400)); }

  // Calendar arithmetic (proleptic Gregorian), days counted from 1970-01-01.
  static int64_t DaysFromCivil(CivilDate d);
  static CivilDate DateOfDays(int64_t days);

  static int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
};

}  // namespace platform
