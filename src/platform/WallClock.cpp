/*
 * Answers what time and local date it is, from the system or from values set by hand. The manual
 * time and the fixed offset are separate optionals, so either can be replaced while the other
 * still follows the system.
 */
#include "platform/WallClock.h"

#include <chrono>
#include <ctime>
#include <optional>

namespace platform {
namespace {
struct ClockState {
  std::optional<int64_t> manualMillis;
  std::optional<int> fixedOffset;
};
ClockState& State() {
  static ClockState s;
  return s;
}
}  // namespace

int64_t WallClock::NowUnixMillis() {
  if (State().manualMillis) return *State().manualMillis;
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void WallClock::Set(int64_t unixMillis) { State().manualMillis = unixMillis; }
void WallClock::Advance(int64_t millis) {
  // Starting from the system clock, this also switches to manual mode: the current time plus the
  // step is stored and stays there.
  State().manualMillis = NowUnixMillis() + millis;
}
void WallClock::UseSystem() { State().manualMillis.reset(); }
bool WallClock::IsManual() { return State().manualMillis.has_value(); }

int WallClock::UtcOffsetSecondsAt(int64_t unixSeconds) {
  if (State().fixedOffset) return *State().fixedOffset;
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  if (!localtime_r(&t, &local)) return 0;
  return static_cast<int>(local.tm_gmtoff);
}

void WallClock::SetUtcOffset(int seconds) { State().fixedOffset = seconds; }
void WallClock::UseSystemTimeZone() { State().fixedOffset.reset(); }

// Howard Hinnant's civil-date algorithms.
int64_t WallClock::DaysFromCivil(CivilDate d) {
  // Years are counted from March, so a leap day falls at the year's end. 1970-01-01 gives y 1969,
  // era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 = 0.
  int64_t y = d.year - (d.month <= 2 ? 1 : 0);
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t mp = (d.month + 9) % 12;
  const int64_t doy = (153 * mp + 2) / 5 + d.day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

CivilDate WallClock::DateOfDays(int64_t z) {
  z += 719468;
  // Subtracting 146096 first makes the truncating division round down for negative days.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = yoe + era * 400;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<int>(y + (m <= 2 ? 1 : 0)), static_cast<int>(m), static_cast<int>(d)};
}

}  // namespace platform
