/*
 * Turns plain numbers, angles and dates into values for display and game logic, each function
 * working from its arguments alone except for the random draws, the device culture, and the clock
 * and stored install time.
 */
#include "arena/Utils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/Settings.h"
#include "platform/Device.h"
#include "platform/Random.h"
#include "platform/TextFormat.h"
#include "platform/WallClock.h"

namespace Torvelle {
namespace {
// Upper limit for the requested decimals; the clamp also turns a negative count into 0.
constexpr int kMaxDecimals = 99;
}

std::string Utils::GetTextWithDecimal(float number, int decimals) {
  using RorOdoz::TextFormat::Number;
  decimals = std::clamp(decimals, 0, kMaxDecimals);
  const std::string culture = platform::Device::CultureName();
  // Negative numbers of any size stop here and print in full, while 999.5 already goes on to the
  // thousands.
  if (number <= 999.0f) {
    // Whole number with no separators at all.
    double whole = RorOdoz::TextFormat::RoundHalfEven(static_cast<double>(number));
    std::string text = *RorOdoz::FormatArg(whole).ToText("F0", culture);
    return text;
  }
  if (number <= 999999.0f) return Number(number / 1000.0f, decimals, culture) + " K";
  if (number <= 1000000000.0f) return Number(number / 1000000.0f, decimals, culture) + " M";
  // Because of this first rounding, decimals past the second come out as zeros: 1234567890 becomes
  // 1.23 before formatting.
  double thousandMillions = RorOdoz::TextFormat::RoundHalfEven(static_cast<double>(number / 1000000000.0f), 2);
  return Number(thousandMillions, decimals, culture) + " G";
}

int Utils::PercentRound(float current, float total) {
  float percent = current / total * 100.0f;
  // Dividing by zero gives infinity, or NaN for 0 / 0, and neither can be converted to an int.
  if (!std::isfinite(percent)) return 0;
  return RorOdoz::TextFormat::RoundToIntHalfEven(percent);
}

float Utils::CalPercent(float value, float percent) { return value * percent / 100.0f; }

// Adds the share to the value itself: 200 with 10 percent gives 220, where CalPercent gives 20.
float Utils::SumPercent(float current, float percent) { return current * percent / 100.0f + current; }

int Utils::GetRandom(int min, int max) { return platform::Random::Range(min, max); }

float Utils::GetRandom(float min, float max) { return platform::Random::Range(min, max); }

bool Utils::GetRandomBoolean() { return platform::Random::Value() > 0.5f; }

platform::Vector3 Utils::CalculatePosition(platform::Vector3 currentPosition, float angle, float distance) {
  float radians = angle * platform::Mathf::Deg2Rad;
  return {currentPosition.x + std::cos(radians) * distance, currentPosition.y + std::sin(radians) * distance,
          currentPosition.z};
}

float Utils::GetAim(platform::Vector2 p1, platform::Vector2 p2) {
  return std::atan2(p2.y - p1.y, p2.x - p1.x) * platform::Mathf::Rad2Deg;
}

int Utils::GetInstalledCurrentDay() {
  int64_t installed = RorOdoz::Settings::LoadLong("AppInstalledDay", platform::WallClock::NowUnixSeconds());
  // The install moment is read as a calendar time with no zone; today's local
  // midnight on the same calendar.
  int64_t todayMidnight = platform::WallClock::DaysFromCivil(platform::WallClock::TodayLocal()) * 86400;
  int64_t seconds = 0;
  if (__builtin_sub_overflow(todayMidnight, installed, &seconds)) {
    // Only a corrupt install time gets here.
    seconds = installed < 0 ? INT64_MAX : INT64_MIN;
  }
  // An install at 18:00 gives -64800 seconds that day and 21600 the next, both 0 days; the day
  // after, 108000 seconds give 1.
  int64_t days = seconds / 86400;  // toward zero
  return static_cast<int>(std::clamp<int64_t>(days, INT32_MIN, INT32_MAX));
}

}  // namespace Torvelle
