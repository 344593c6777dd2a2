#pragma once
// One persistent growing value of the economy (an upgrade count, a price, the
// coin income percent), kept as a float under its own settings key. Every
// change is written back to the store at once.
#include <limits>
#include <string>

namespace Torvelle {

class InflationRatio {
 public:
  // Reads the stored value (storing `startValue` when the key is absent, or
  // when the stored value lies outside [minStored, maxStored]).
  InflationRatio(std::string settingsParameter, float startValue, float rate, bool hasRandomRate, float minRandomRate,
                 float maxRandomRate, float minStored = -std::numeric_limits<float>::max(),
                 float maxStored = std::numeric_limits<float>::max());

  float Get() const { return currentRate; }
  // Adds `step` (`rate` when step is -1; a uniform draw from
  // [minRandomRate, maxRandomRate] when hasRandomRate) and stores the result.
  void NextValue(float step);
  // Back to the start value, stored.
  void Reset();

  std::string settingsParameter;
  float currentRate = 0;
  float startValue = 0;
  float rate = 0;
  bool hasRandomRate = false;
  float minRandomRate = 0;
  float maxRandomRate = 0;
};

}  // namespace Torvelle
