/*
 * Holds a float in memory and mirrors it in the settings store, so the next construction under the
 * same key carries on from the last saved sum.
 */
#include "progression/InflationRatio.h"

#include <utility>

#include "core/Settings.h"
#include "platform/Random.h"

namespace Torvelle {

InflationRatio::InflationRatio(std::string settingsParameter_, float startValue_, float rate_, bool hasRandomRate_,
                               float minRandomRate_, float maxRandomRate_, float minStored, float maxStored)
    : settingsParameter(std::move(settingsParameter_)),
      startValue(startValue_),
      rate(rate_),
      hasRandomRate(hasRandomRate_),
      minRandomRate(minRandomRate_),
      maxRandomRate(maxRandomRate_) {
  // Uses the member, because the parameter settingsParameter_ has already been moved from.
  currentRate = RorOdoz::Settings::LoadFloat(settingsParameter, startValue, minStored, maxStored);
}

void InflationRatio::NextValue(float step) {
  if (hasRandomRate) {
    currentRate += platform::Random::Range(minRandomRate, maxRandomRate);
  } else {
    // -1 is a marker, not an amount: it can't lower the value by 1. A step of 0 leaves it
    // unchanged.
    currentRate += step == -1.0f ? rate : step;
  }
  RorOdoz::Settings::Save(settingsParameter, currentRate);
}

void InflationRatio::Reset() {
  currentRate = startValue;
  RorOdoz::Settings::Save(settingsParameter, currentRate);
}

}  // namespace Torvelle
