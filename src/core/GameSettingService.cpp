/*
 * Keeps three things in step: the settings record in memory, the levels of the two mixers and the
 * saved file. Awake finds the mixers by the names ReadFields stored, so ReadFields has to run
 * first; Create then claims the single instance and loads the record, and FirstEnable applies the
 * switches once more. Each later change goes to the record first, then to a mixer where one is
 * concerned, and last to the file if saving is wanted. A save writes the whole record, not just
 * the changed value.
 */
#include "core/GameSettingService.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "core/Settings.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/TextFormat.h"

namespace RorOdoz {

namespace {
constexpr const char* kTag = "-[RORODOZ] Settings Service: ";

std::string FloatText(float value) { return TextFormat::FloatText(value); }

bool VolumeInRange(float volume) { return volume >= 0.0f && volume <= 1.0f; }  // false for NaN
bool VolumesInRange(const KivGameSettings& s) { return VolumeInRange(s.musicVolume) && VolumeInRange(s.sfxVolume); }
// A volume outside 0-1 brought back into it; not a number is full volume.
float UsableVolume(float volume) {
  // This test has to come before the clamp: both comparisons inside std::clamp are false for NaN,
  // so it would come back unchanged. The default music volume stands in for either of the two
  // volumes.
  if (std::isnan(volume)) return KivGameSettings{}.musicVolume;
  return std::clamp(volume, 0.0f, 1.0f);
}
}  // namespace

float GameSettingService::VolumeToDecibels(float volume) {
  // A volume of 0.5 gives about -13.9 and 0.01 gives about -92.1, which is raised to -80. The
  // logarithm of 0 is minus infinity and that of a negative number is NaN; both fail the
  // comparison below and end as muted.
  float decibels = std::log(volume) * 20.0f;
  if (!(decibels >= kMutedDecibels)) return kMutedDecibels;  // also not a number
  return decibels;
}

void GameSettingService::SetMixer(platform::AudioMixer* mixer, const std::string& parameter, float decibels) {
  // With no mixer this does nothing, so the setters can still change and save the record.
  if (mixer) mixer->SetFloat(parameter, decibels);
}

// Ends with a usable record whichever way the load goes: read as it is, read with its volumes
// repaired, or replaced by defaults. The last two are written back at once, and the mixers are set
// only after that.
void GameSettingService::LoadSettings() {
  platform::Log::Info(std::string(kTag) + "Loading Settings");
  if (std::optional<KivGameSettings> loaded = Settings::LoadObjectFromFile<KivGameSettings>(gameSettingsFileName)) {
    gameSettings = *loaded;
    if (!VolumesInRange(gameSettings)) {
      // The copy has to be made before the save below replaces the file, and the log line has to
      // be built before the two volumes are overwritten.
      const std::string aside = Settings::KeepCopyOfFile(gameSettingsFileName);
      platform::Log::Error(std::string(kTag) + "The saved volumes (music " + FloatText(gameSettings.musicVolume) +
                           ", effects " + FloatText(gameSettings.sfxVolume) + ") are outside 0 to 1; " +
                           (aside.empty() ? std::string("no copy could be kept") : "kept the file as " + aside) +
                           " and using volumes within range");
      // A stored 1.7 becomes 1 and -0.2 becomes 0; a volume already in range passes through
      // unchanged.
      gameSettings.musicVolume = UsableVolume(gameSettings.musicVolume);
      gameSettings.sfxVolume = UsableVolume(gameSettings.sfxVolume);
      Settings::SaveObjectToFile(gameSettings, gameSettingsFileName);
    }
  } else {
    // With an error code passed in, exists answers false on a failed lookup instead of throwing. A
    // first run, with no file yet, skips the copy and goes straight to the defaults.
    std::error_code ec;
    if (std::filesystem::exists(platform::DataFolder::File(gameSettingsFileName), ec)) {
      // Unreadable (the load logged why): keep a copy before the defaults
      // are written over it.
      const std::string aside = Settings::KeepCopyOfFile(gameSettingsFileName);
      platform::Log::Error(std::string(kTag) + "The saved file " + gameSettingsFileName + " cannot be read; " +
                           (aside.empty() ? std::string("no copy could be kept") : "kept it as " + aside) +
                           "; starting from the default settings");
    }
    gameSettings = KivGameSettings{};
    Settings::SaveObjectToFile(gameSettings, gameSettingsFileName);
    platform::Log::Warning(std::string(kTag) + "No saved file, creating file: " + gameSettingsFileName);
  }
  if (musicMixer) {
    platform::Log::Info(std::string(kTag) + "Loading Music Mixer values. Volume: " + FloatText(gameSettings.musicVolume));
    // The switch decides between the stored volume and the muted level. Muting leaves musicVolume
    // alone, so the level can be brought back later.
    if (gameSettings.musicEnabled) {
      float decibels = VolumeToDecibels(gameSettings.musicVolume);
      platform::Log::Info(std::string(kTag) + "Loading Music Mixer values. Enabled" + FloatText(decibels));
      SetMixer(musicMixer, musicMixerExposedParameter, decibels);
    } else {
      platform::Log::Info(std::string(kTag) + "Loading Music Mixer values. Disabled");
      SetMixer(musicMixer, musicMixerExposedParameter, kMutedDecibels);
    }
  }
  if (sfxMixer) {
    platform::Log::Info(std::string(kTag) + "Loading SFX Mixer values. Volume: " + FloatText(gameSettings.sfxVolume));
    SetMixer(sfxMixer, sfxMixerExposedParameter,
             gameSettings.sfxEnabled ? VolumeToDecibels(gameSettings.sfxVolume) : kMutedDecibels);
  }
}

void GameSettingService::SaveSettings() {
  platform::Log::Info(std::string(kTag) + "Saving Settings");
  Settings::SaveObjectToFile(gameSettings, gameSettingsFileName);
}

void GameSettingService::EnableMusic(bool enabled, bool save) {
  if (enabled) {
    SetMusicOn(save);
  } else {
    SetMusicOff(save);
  }
}

void GameSettingService::SetMusicOn(bool save) {
  gameSettings.musicEnabled = true;
  SetMixer(musicMixer, musicMixerExposedParameter, VolumeToDecibels(gameSettings.musicVolume));
  if (save) SaveSettings();
}

void GameSettingService::SetMusicOff(bool save) {
  // Only the switch changes in the record; SetMusicOn works out the level again from the untouched
  // musicVolume.
  gameSettings.musicEnabled = false;
  SetMixer(musicMixer, musicMixerExposedParameter, kMutedDecibels);
  if (save) SaveSettings();
}

void GameSettingService::SetMusicVolume(float volume, bool save) {
  gameSettings.musicVolume = volume;
  SetMixer(musicMixer, musicMixerExposedParameter, VolumeToDecibels(volume));
  if (save) SaveSettings();
}

void GameSettingService::EnableSfx(bool enabled, bool save) {
  if (enabled) {
    SetSfxOn(save);
  } else {
    SetSfxOff(save);
  }
}

void GameSettingService::SetSfxOn(bool save) {
  gameSettings.sfxEnabled = true;
  SetMixer(sfxMixer, sfxMixerExposedParameter, VolumeToDecibels(gameSettings.sfxVolume));
  if (save) SaveSettings();
}

void GameSettingService::SetSfxOff(bool save) {
  gameSettings.sfxEnabled = false;
  SetMixer(sfxMixer, sfxMixerExposedParameter, kMutedDecibels);
  if (save) SaveSettings();
}

void GameSettingService::SetSfxVolume(float volume, bool save) {
  gameSettings.sfxVolume = volume;
  SetMixer(sfxMixer, sfxMixerExposedParameter, VolumeToDecibels(volume));
  if (save) SaveSettings();
}

void GameSettingService::SetVibration(bool enabled, bool save) {
  gameSettings.vibrationEnabled = enabled;
  if (save) SaveSettings();
}

// There is no mixer and no save argument here: autoSaveWhenSetValue alone decides whether the new
// value reaches the file now or with a later save.
void GameSettingService::SetPointsLast(int points) {
  gameSettings.pointsLast = points;
  if (autoSaveWhenSetValue) SaveSettings();
}

void GameSettingService::SetPointsRecord(int points) {
  gameSettings.pointsRecord = points;
  if (autoSaveWhenSetValue) SaveSettings();
}

bool GameSettingService::Create() {
  platform::Log::Info(std::string(kTag) + "Start");
  if (!ClaimInstance()) return false;
  LoadSettings();
  return true;
}

void GameSettingService::FirstEnable() {
  // Later enables stop here. The overloads called below pass autoSaveWhenSetValue as their save
  // argument, so with it set this step writes the file twice, once for each switch.
  if (enabledOnce_ || !IsInstance()) return;
  enabledOnce_ = true;
  EnableMusic(gameSettings.musicEnabled);
  EnableSfx(gameSettings.sfxEnabled);
}

}  // namespace RorOdoz

namespace RorOdoz {

void GameSettingService::ReadFields(platform::FieldReader& fields) {
  fields.Read("autoSaveWhenSetValue", autoSaveWhenSetValue);
  // The scene gives mixers by name. The names are only stored here; Awake turns them into
  // pointers.
  fields.Read("musicMixer", musicMixerName_);
  fields.Read("musicMixerExposedParameter", musicMixerExposedParameter);
  fields.Read("sfxMixer", sfxMixerName_);
  fields.Read("sfxMixerExposedParameter", sfxMixerExposedParameter);
}

void GameSettingService::Awake() {
  auto resolve = [](platform::AudioMixer*& mixer, const std::string& name) {
    // A mixer that is already set wins over the name, and an empty name means none is wanted, so
    // neither case logs a warning.
    if (mixer || name.empty()) return;
    mixer = platform::AudioMixers::Find(name);
    if (!mixer) platform::Log::Warning(std::string(kTag) + "No audio mixer named " + name + "; it stays silent.");
  };
  resolve(musicMixer, musicMixerName_);
  resolve(sfxMixer, sfxMixerName_);
  // Has to follow the two lookups, because LoadSettings sends levels only to mixers that are
  // already set.
  Create();
}

void GameSettingService::RegisterComponent() {
  platform::ComponentRegistry::Register<GameSettingService>("GameSettingService");
}

}  // namespace RorOdoz
