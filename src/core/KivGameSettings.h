#pragma once
// The player's audio and vibration preferences, saved as one record in
// "GameSettings.kivf". Members in this order: the save file lists them in
// declaration order under the class name "RorOdoz.KivGameSettings".
namespace RorOdoz {

struct KivGameSettings {
  bool musicEnabled = true;
  bool sfxEnabled = true;
  float musicVolume = 1.0f;  // 0-1
  float sfxVolume = 1.0f;    // 0-1
  bool vibrationEnabled = true;
  int pointsLast = 0;    // kept for the score interface; the game never sets it
  int pointsRecord = 0;  // same

  bool operator==(const KivGameSettings&) const = default;
};

}  // namespace RorOdoz
