/*
 * Keeps the clock in one shared State, reached through S(), and answers the getters from it. The
 * setters clamp or ignore bad input before it gets there. While inFixedStep is set, game time and
 * its delta come from the fixed fields; the unscaled getters stay on real time.
 */
#include "platform/Time.h"

#include <cmath>

namespace platform {

Time::State& Time::S() {
  static State state;
  return state;
}

float Time::GameTime() { return static_cast<float>(GameTimeAsDouble()); }
double Time::GameTimeAsDouble() { return S().inFixedStep ? S().fixedTime : S().gameTime; }
float Time::DeltaTime() {
  return S().inFixedStep ? S().fixedDeltaTime : static_cast<float>(S().deltaTime);
}
float Time::UnscaledTime() { return static_cast<float>(S().unscaledTime); }
float Time::UnscaledDeltaTime() { return static_cast<float>(S().unscaledDeltaTime); }
double Time::RealtimeSinceStartup() { return S().unscaledTime; }

float Time::TimeScale() { return S().timeScale; }
void Time::SetTimeScale(float scale) {
  // NaN fails both comparisons below and would be stored as it is, so it is turned away first.
  if (std::isnan(scale)) return;
  S().timeScale = scale < 0 ? 0 : (scale > 100 ? 100 : scale);
}

float Time::FixedDeltaTime() { return S().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float seconds) {
  if (std::isnan(seconds)) return;
  S().fixedDeltaTime = seconds < 0 ? 0 : seconds;
}
float Time::FixedTime() { return static_cast<float>(S().fixedTime); }

float Time::MaximumDeltaTime() { return S().maximumDeltaTime; }
void Time::SetMaximumDeltaTime(float seconds) {
  // A negative cap is ignored and the old one stays, whereas a negative fixed step becomes 0.
  if (std::isnan(seconds) || seconds < 0) return;
  S().maximumDeltaTime = seconds;
}

int Time::FrameCount() { return S().frameCount; }
bool Time::InFixedStep() { return S().inFixedStep; }

int Time::TargetFrameRate() { return S().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { S().targetFrameRate = fps < 0 ? 0 : fps; }

void Time::Reset() { S() = State(); }

}  // namespace platform
