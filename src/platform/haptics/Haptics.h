#pragma once
// Haptic feedback: light, medium and heavy impacts, success and failure
// patterns. The game plays a pattern through Haptics::Play (only while the
// player has vibration on: the callers ask the settings first); every pattern
// sent is written to the feedback log and handed to the current device. The
// desktop and headless builds have no vibration motor: their built-in device
// records each pattern (service "haptics"). A backend with a motor (a phone,
// a browser's vibration call) installs its own HapticsDevice with SetDevice
// and plays the pulses of PulsesOf.
#include <vector>

namespace platform {

enum class HapticType { LightImpact, MediumImpact, HeavyImpact, Success, Failure };

// "light", "medium", "heavy", "success", "failure".
const char* HapticTypeName(HapticType type);

// One motor pulse: strengths 0–1 of the low- and high-frequency motors, its
// length and the pause after it.
struct HapticPulse {
  float lowFrequency = 0;
  float highFrequency = 0;
  int milliseconds = 0;
  int pauseAfterMilliseconds = 0;
};

class HapticsDevice {
 public:
  virtual ~HapticsDevice() = default;
  virtual void Initialize() {}
  virtual void Release() {}
  virtual void Play(HapticType type) = 0;
};

class RecordingHaptics : public HapticsDevice {
 public:
  void Initialize() override;
  void Release() override;
  void Play(HapticType type) override;
};

class Haptics {
 public:
  static void Initialize();
  static void Release();
  static void Play(HapticType type);
  // The pulses that make up each pattern, for rumble devices.
  static std::vector<HapticPulse> PulsesOf(HapticType type);
  // Not owned; nullptr restores the recording device.
  static void SetDevice(HapticsDevice* device);
  static HapticsDevice& Device();
};

}  // namespace platform
