#pragma once
// The audio and vibration preferences service: holds the KivGameSettings
// record loaded from "GameSettings.kivf", drives the music and effects mixers
// and saves the record through the settings facade. One instance per game
// (Singleton): a second one removes itself at creation.
#include <string>

#include "core/KivGameSettings.h"
#include "core/Singleton.h"
#include "platform/AudioMixer.h"

namespace RorOdoz {

class GameSettingService : public Singleton<GameSettingService> {
 public:
  static constexpr float kMutedDecibels = -80.0f;

  // Scene configuration.
  std::string gameSettingsFileName = "GameSettings.kivf";
  bool autoSaveWhenSetValue = false;
  platform::AudioMixer* musicMixer = nullptr;  // may be absent
  std::string musicMixerExposedParameter = "musicVol";
  platform::AudioMixer* sfxMixer = nullptr;  // may be absent
  std::string sfxMixerExposedParameter = "sfxVol";

  KivGameSettings gameSettings;

  // 20 x the natural logarithm of the volume (1 gives 0 dB), never below the
  // muted level: a volume of 0 (or below, or not a number) is muted.
  static float VolumeToDecibels(float volume);

  void LoadSettings();
  void SaveSettings();

  void EnableMusic(bool enabled, bool save);
  void EnableMusic(bool enabled) { EnableMusic(enabled, autoSaveWhenSetValue); }
  void SetMusicOn(bool save);
  void SetMusicOff(bool save);
  void SetMusicVolume(float volume, bool save);
  void SetMusicVolume(float volume) { SetMusicVolume(volume, autoSaveWhenSetValue); }
  bool IsMusicEnabled() const { return gameSettings.musicEnabled; }
  float GetMusicVolume() const { return gameSettings.musicVolume; }

  void EnableSfx(bool enabled, bool save);
  void EnableSfx(bool enabled) { EnableSfx(enabled, autoSaveWhenSetValue); }
  void SetSfxOn(bool save);
  void SetSfxOff(bool save);
  void SetSfxVolume(float volume, bool save);
  void SetSfxVolume(float volume) { SetSfxVolume(volume, autoSaveWhenSetValue); }
  bool IsSFXEnabled() const { return gameSettings.sfxEnabled; }
  float GetSfxVolume() const { return gameSettings.sfxVolume; }

  void SetVibration(bool enabled, bool save);
  void SetVibration(bool enabled) { SetVibration(enabled, autoSaveWhenSetValue); }
  bool IsVibrationActive() const { return gameSettings.vibrationEnabled; }

  int GetPointsLast() const { return gameSettings.pointsLast; }
  void SetPointsLast(int points);
  int GetPointsRecord() const { return gameSettings.pointsRecord; }
  void SetPointsRecord(int points);

  // Life cycle. Creation: logs the start, runs the single-instance check (a
  // second service removes itself and answers false) and loads the file.
  bool Create();
  // First enable: applies the switches again (saving when configured to).
  // Only the recorded instance does this: a second service that removed
  // itself must not write its unloaded defaults over the player's file.
  void FirstEnable();

  // Host steps.
  void ReadFields(platform::FieldReader& fields) override;
  void Awake() override;
  void OnEnable() override { FirstEnable(); }

  // Makes the type known to scene files.
  static void RegisterComponent();

 private:
  std::string musicMixerName_;
  std::string sfxMixerName_;
  void SetMixer(platform::AudioMixer* mixer, const std::string& parameter, float decibels);
  bool enabledOnce_ = false;
};

}  // namespace RorOdoz
