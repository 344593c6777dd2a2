/*
 * Sends haptic requests to an installed device, or to a recording one when none is set, and maps
 * each haptic type to its name and pulses.
 */
#include "platform/haptics/Haptics.h"

#include "platform/FeedbackLog.h"
#include "platform/ServiceCalls.h"

namespace platform {
namespace {
struct Slot {
  RecordingHaptics recording;
  HapticsDevice* device = nullptr;
};
Slot& S() {
  static Slot s;
  return s;
}
}  // namespace

const char* HapticTypeName(HapticType type) {
  switch (type) {
    case HapticType::LightImpact: return "light";
    case HapticType::MediumImpact: return "medium";
    case HapticType::HeavyImpact: return "heavy";
    case HapticType::Success: return "success";
    case HapticType::Failure: return "failure";
  }
  // Reached only by a value outside the enum. Having no default case lets compilers warn when a
  // new type is missing here.
  return "light";
}

void RecordingHaptics::Initialize() { ServiceCalls::Record("haptics", "initialize"); }
void RecordingHaptics::Release() { ServiceCalls::Record("haptics", "release"); }
void RecordingHaptics::Play(HapticType type) {
  ServiceCalls::Record("haptics", "play", {{"pattern", HapticTypeName(type)}});
}

// Impacts are one pulse, Success two and Failure three. A value outside the enum gives an empty
// list.
std::vector<HapticPulse> Haptics::PulsesOf(HapticType type) {
  switch (type) {
    case HapticType::LightImpact: return {{0.15f, 0.35f, 20, 0}};
    case HapticType::MediumImpact: return {{0.45f, 0.55f, 35, 0}};
    case HapticType::HeavyImpact: return {{1.0f, 0.8f, 50, 0}};
    case HapticType::Success: return {{0.2f, 0.5f, 30, 70}, {0.45f, 0.8f, 45, 0}};
    case HapticType::Failure: return {{0.8f, 0.3f, 60, 60}, {0.8f, 0.3f, 60, 60}, {1.0f, 0.4f, 90, 0}};
  }
  return {};
}

void Haptics::Initialize() { Device().Initialize(); }
void Haptics::Release() { Device().Release(); }
void Haptics::Play(HapticType type) {
  // Logged here, before the device is called, so the request is recorded whichever device is in
  // use.
  FeedbackLog::RecordHaptic(HapticTypeName(type));
  Device().Play(type);
}
void Haptics::SetDevice(HapticsDevice* device) { S().device = device; }
// The choice is made anew on each call, so SetDevice(nullptr) brings the recording device back. An
// installed device is not owned and must outlive its use here.
HapticsDevice& Haptics::Device() { return S().device ? *S().device : S().recording; }

}  // namespace platform
