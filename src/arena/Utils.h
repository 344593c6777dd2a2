#pragma once
// Small helpers shared by the arena, the economy and the user interface: the
// compact number text of every coin amount on screen, percentages, random
// draws, a polar offset, an aim angle and the number of days since the game
// was installed. They keep no state of their own.
#include <string>

#include "platform/Math.h"

namespace Torvelle {

class Utils {
 public:
  // Up to 999: the number rounded to a whole number (halves to even), e.g.
  // "12", "999", "-1235". Up to 999999: thousands with digit groups and
  // `decimals` decimals followed by " K" ("1.50 K"); up to 1000000000:
  // millions with " M"; above: thousands of millions with " G", first rounded
  // to 2 decimals. Separators are those of the device's culture.
  static std::string GetTextWithDecimal(float number, int decimals);

  // current / total x 100 rounded to a whole number, halves to even; 0 when
  // total is 0 (there is no percentage of nothing).
  static int PercentRound(float current, float total);
  static float CalPercent(float value, float percent);
  static float SumPercent(float current, float percent);

  // Uniform whole number from min up to max - 1 (max excluded).
  static int GetRandom(int min, int max);
  // Uniform in [min, max], both ends included.
  static float GetRandom(float min, float max);
  static bool GetRandomBoolean();

  // The position `distance` away in the direction `angle` (degrees, 0 = +x,
  // counter-clockwise) on the x-y plane; z unchanged.
  static platform::Vector3 CalculatePosition(platform::Vector3 currentPosition, float angle, float distance);
  // Direction from p1 to p2 in degrees, from -180 to 180.
  static float GetAim(platform::Vector2 p1, platform::Vector2 p2);

  // Whole days from the install moment (settings "AppInstalledDay", stored on
  // the first call) to today's local midnight, fraction dropped toward zero.
  static int GetInstalledCurrentDay();
};

}  // namespace Torvelle
