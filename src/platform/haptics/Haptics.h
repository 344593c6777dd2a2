#pragma once
// Haptic feedback: light, medium and heavy impacts, success and failure
// patterns. The game plays a pattern through Haptics::Play; the current
// device turns it into vibration. The built-in device of the desktop and
// headless builds records each pattern (service "haptics"); the window
// backend adds a device that rumbles a game controller when one exists,
// from the pulses of PulsesOf.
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
