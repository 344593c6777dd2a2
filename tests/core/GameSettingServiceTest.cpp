// The audio and vibration preferences service: first start, loading a saved
// file into the mixers, the setters and when they save, the single instance.
#include <gtest/gtest.h>

#include "support/ScopedDataFolder.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "core/GameSettingService.h"
#include "core/Settings.h"
#include "platform/AudioMixer.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

namespace fs = std::filesystem;
using platform::LogCapture;
using platform::LogLevel;
using platform::RecordingAudioMixer;
using RorOdoz::GameSettingService;
using RorOdoz::KivGameSettings;
using RorOdoz::Settings;

namespace {

// Log lines are compared together with this prefix, so a change to it in the service has to be
// repeated here.
const std::string kTag = "-[RORODOZ] Settings Service: ";

// Gives each test a data folder of its own and two mixers that record what they are told. The
// mixers belong to the fixture, so they outlive a service declared in a test body, which holds
// plain pointers to them.
class GameSettingServiceTest : public testing::Test {
 protected:
  // Has to run before Create, because Create loads the settings and pushes the volumes into
  // whatever mixers are set by then.
  void Wire(GameSettingService& s) {
    s.musicMixer = &music_;
    s.sfxMixer = &sfx_;
  }
  // Starts from NaN, which equals no number, so if GetFloat leaves v unset the comparison in the
  // test fails rather than matching by chance.
  float Value(const RecordingAudioMixer& mixer, const std::string& name) {
    float v = std::numeric_limits<float>::quiet_NaN();
    mixer.GetFloat(name, &v);
    return v;
  }
  // Raw bytes of the save file, for proving that a step did not change it. A rewrite with
  // identical content would not show.
  std::string FileBytes() {
    std::string out;
    platform::Files::ReadAll(dir_ / "GameSettings.kivf", &out, nullptr);
    return out;
  }
  // Reads through the facade, so it shows what is on disk and not the record the service holds in
  // memory. The result is dereferenced unchecked: the file must exist and load. Each call also
  // logs a line, which lands in any live capture.
  KivGameSettings Saved() { return *Settings::LoadObjectFromFile<KivGameSettings>("GameSettings.kivf"); }

  // Must stay above dir_, which refers to the path inside this object; members are initialised in
  // the order they are declared.
  ScopedDataFolder folder_{"service"};
  const fs::path& dir_ = folder_.Path();
  RecordingAudioMixer music_;
  RecordingAudioMixer sfx_;
};

// With no file, Create keeps the defaults, writes them out and still drives both mixers. Full
// volume is 20 * ln(1) = 0 decibels, which is why the music line ends in "Enabled0".
TEST_F(GameSettingServiceTest, FirstStartCreatesTheFileWithDefaults) {
  GameSettingService service;
  Wire(service);
  LogCapture log;
  ASSERT_TRUE(service.Create());
  // Copied before Saved() is called, since that load logs a line of its own and would spoil the
  // exact count.
  const std::vector<platform::LogLine> lines = log.Lines();
  EXPECT_TRUE(Saved() == KivGameSettings{});
  EXPECT_TRUE(service.IsMusicEnabled() && service.IsSFXEnabled() && service.IsVibrationActive());
  EXPECT_EQ(service.GetMusicVolume(), 1.0f);
  EXPECT_EQ(Value(music_, "musicVol"), 0.0f);
  EXPECT_EQ(Value(sfx_, "sfxVol"), 0.0f);
  // The order is part of the check: the facade reports the save before the service warns that
  // there was no file. Only music logs its switch; sound effects log just the volume.
  std::vector<std::string> expected = {
      kTag + "Start",
      kTag + "Loading Settings",
      "-[RORODOZ] Settings Save: Saving object to file. Filename: " + (dir_ / "GameSettings.kivf").string(),
      kTag + "No saved file, creating file: GameSettings.kivf",
      kTag + "Loading Music Mixer values. Volume: 1",
      kTag + "Loading Music Mixer values. Enabled0",
      kTag + "Loading SFX Mixer values. Volume: 1",
  };
  // Stops the test on a mismatch, so the loop below cannot index past the end of the captured
  // lines.
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(lines[k].text, expected[k]);
  EXPECT_EQ(lines[3].level, LogLevel::Warning);
}

// Music is saved as off with a volume of 0.25: the mixer must get the mute level of -80 while the
// record keeps 0.25. Sound effects stay on by default and get the level computed from 0.5.
TEST_F(GameSettingServiceTest, SavedFileDrivesTheMixers) {
  KivGameSettings prefs;
  prefs.musicEnabled = false;
  prefs.musicVolume = 0.25f;
  prefs.sfxVolume = 0.5f;
  ASSERT_TRUE(Settings::SaveObjectToFile(prefs, "GameSettings.kivf"));
  GameSettingService service;
  Wire(service);
  LogCapture log;
  ASSERT_TRUE(service.Create());
  EXPECT_TRUE(service.gameSettings == prefs);
  EXPECT_TRUE(log.Has(LogLevel::Info, kTag + "Loading Music Mixer values. Volume: 0.25"));
  EXPECT_TRUE(log.Has(LogLevel::Info, kTag + "Loading Music Mixer values. Disabled"));
  EXPECT_TRUE(log.Has(LogLevel::Info, kTag + "Loading SFX Mixer values. Volume: 0.5"));
  EXPECT_FALSE(log.Contains(LogLevel::Warning, "No saved file"));
  EXPECT_EQ(Value(music_, "musicVol"), -80.0f);
  // The conversion uses the natural logarithm, not base 10: 20 * ln(0.5) is about -13.86, where
  // base 10 would give about -6.02.
  EXPECT_FLOAT_EQ(Value(sfx_, "sfxVol"), 20.0f * std::log(0.5f));

  // Music on at half volume: the enabled line carries the decibels.
  prefs.musicEnabled = true;
  prefs.musicVolume = 0.5f;
  prefs.sfxEnabled = false;
  ASSERT_TRUE(Settings::SaveObjectToFile(prefs, "GameSettings.kivf"));
  log.Clear();
  // Loading again on a live service rereads the file and drives the mixers anew; no second Create
  // is needed.
  service.LoadSettings();
  EXPECT_TRUE(log.Has(LogLevel::Info, kTag + "Loading Music Mixer values. Enabled-13.86294"));
  EXPECT_EQ(Value(sfx_, "sfxVol"), -80.0f);
}

// Both mixer pointers stay null here. Loading skips the mixer steps along with their log lines,
// and the setters change only the record.
TEST_F(GameSettingServiceTest, WithoutMixersOnlyTheRecordIsLoaded) {
  GameSettingService service;
  LogCapture log;
  ASSERT_TRUE(service.Create());
  EXPECT_FALSE(log.Contains(LogLevel::Info, "Mixer values"));
  service.SetMusicOff(false);
  service.SetSfxVolume(0.1f, false);
  EXPECT_FALSE(service.IsMusicEnabled());
}

// A file that cannot be decoded ends like a missing one, with the same warning and fresh defaults,
// but the load error is logged first and the old bytes are moved out of the way before the
// defaults are written.
TEST_F(GameSettingServiceTest, UnreadableFileIsReplacedByDefaults) {
  std::ofstream(dir_ / "GameSettings.kivf", std::ios::binary) << "not a save file";
  GameSettingService service;
  LogCapture log;
  ASSERT_TRUE(service.Create());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Exception Loading object from file. Filename: GameSettings.kivf"));
  EXPECT_TRUE(log.Has(LogLevel::Warning, kTag + "No saved file, creating file: GameSettings.kivf"));
  EXPECT_TRUE(Saved() == KivGameSettings{});
  // What was there is kept beside it.
  std::string aside;
  ASSERT_TRUE(platform::Files::ReadAll(dir_ / "GameSettings.kivf.unreadable", &aside, nullptr));
  EXPECT_EQ(aside, "not a save file");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "kept it as " + (dir_ / "GameSettings.kivf.unreadable").string()));
}

// Only the volumes are corrected, one by one, and the other fields survive. Numbers go to the
// nearest end of the range, so 3e38 and 1.5 become 1 and -2 becomes 0. NaN has no nearest end and
// becomes 1, the default volume.
TEST_F(GameSettingServiceTest, SavedVolumesOutsideZeroToOneAreBroughtBackAndTheFileKept) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float music, sfx;
    float musicUsed, sfxUsed;
  };
  const Case cases[] = {{nan, 0.5f, 1.0f, 0.5f}, {3e38f, -2.0f, 1.0f, 0.0f}, {0.25f, 1.5f, 0.25f, 1.0f}};
  for (const Case& c : cases) {
    KivGameSettings stored;
    // Differs from the default on purpose: if the whole record were replaced by defaults, the
    // music switch would come back on.
    stored.musicEnabled = false;
    stored.musicVolume = c.music;
    stored.sfxVolume = c.sfx;
    ASSERT_TRUE(Settings::SaveObjectToFile(stored, "GameSettings.kivf"));
    // Taken before Create, which writes the corrected record over this file; the copy set aside
    // must match these bytes.
    const std::string before = FileBytes();
    // Removes the copy left by the previous case, so that the read at the end cannot succeed on an
    // old one.
    fs::remove(dir_ / "GameSettings.kivf.unreadable");
    GameSettingService service;
    Wire(service);
    LogCapture log;
    ASSERT_TRUE(service.Create());
    EXPECT_EQ(service.GetMusicVolume(), c.musicUsed) << c.music;
    EXPECT_EQ(service.GetSfxVolume(), c.sfxUsed) << c.sfx;
    EXPECT_FALSE(service.IsMusicEnabled());  // the rest of the record is kept
    // Volume 1 is 0 decibels, so no stored value may push the mixer above that.
    EXPECT_LE(Value(sfx_, "sfxVol"), 0.0f);
    // The corrected volume is written back during Create, without a call to SaveSettings.
    EXPECT_EQ(Saved().sfxVolume, c.sfxUsed);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "are outside 0 to 1"));
    std::string aside;
    ASSERT_TRUE(platform::Files::ReadAll(dir_ / "GameSettings.kivf.unreadable", &aside, nullptr));
    EXPECT_EQ(aside, before);
  }
}

// Passing false changes the record and the mixer at once but leaves the disk alone; SaveSettings
// later writes the record as it then stands.
TEST_F(GameSettingServiceTest, MutingWithoutSaveLeavesTheFileUntilSaved) {
  GameSettingService service;
  Wire(service);
  ASSERT_TRUE(service.Create());
  const std::string before = FileBytes();
  service.SetMusicOff(false);
  EXPECT_EQ(Value(music_, "musicVol"), -80.0f);
  EXPECT_EQ(FileBytes(), before);
  LogCapture log;
  service.SaveSettings();
  EXPECT_TRUE(log.Has(LogLevel::Info, kTag + "Saving Settings"));
  EXPECT_FALSE(Saved().musicEnabled);
}

// Each setter takes a save flag as its last argument. The steps build on one another, so their
// order matters: later checks rely on volumes and switches set earlier.
TEST_F(GameSettingServiceTest, SettersApplyTheMixersAndSaveWhenAsked) {
  GameSettingService service;
  Wire(service);
  ASSERT_TRUE(service.Create());
  service.SetSfxOff(true);
  EXPECT_EQ(Value(sfx_, "sfxVol"), -80.0f);
  EXPECT_FALSE(Saved().sfxEnabled);
  service.SetSfxVolume(0.5f, true);  // the volume reaches the mixer even while switched off
  EXPECT_FLOAT_EQ(Value(sfx_, "sfxVol"), 20.0f * std::log(0.5f));
  EXPECT_EQ(Saved().sfxVolume, 0.5f);
  service.SetMusicVolume(0.25f, false);
  EXPECT_FLOAT_EQ(Value(music_, "musicVol"), 20.0f * std::log(0.25f));
  service.EnableMusic(false, true);
  EXPECT_FALSE(Saved().musicEnabled);
  // This volume was set without saving. A save writes the whole record, so the later save of the
  // switch carried it to disk as well.
  EXPECT_EQ(Saved().musicVolume, 0.25f);
  service.EnableMusic(true, false);
  // Switching music back on restores the level of the stored volume, 20 * ln(0.25) or about -27.7,
  // and not full volume.
  EXPECT_FLOAT_EQ(Value(music_, "musicVol"), 20.0f * std::log(0.25f));
  EXPECT_FALSE(Saved().musicEnabled);
  service.SetVibration(false, true);
  EXPECT_FALSE(service.IsVibrationActive());
  EXPECT_FALSE(Saved().vibrationEnabled);
}

// The forms without a save flag follow autoSaveWhenSetValue. No mixers are wired, so only the
// record and the file are in play.
TEST_F(GameSettingServiceTest, ShortFormsSaveOnlyWhenConfiguredTo) {
  for (bool autoSave : {false, true}) {
    SCOPED_TRACE(autoSave);
    // Both rounds have to begin as a first start, with the defaults in the record and in the file.
    fs::remove(dir_ / "GameSettings.kivf");
    GameSettingService service;
    service.autoSaveWhenSetValue = autoSave;
    ASSERT_TRUE(service.Create());
    service.EnableMusic(false);
    service.EnableSfx(false);
    service.SetMusicVolume(0.5f);
    service.SetSfxVolume(0.75f);
    service.SetVibration(false);
    service.SetPointsLast(12);
    service.SetPointsRecord(40);
    // Create has already written the defaults, so without automatic saving the file must still
    // hold exactly those, however many setters ran.
    KivGameSettings expected = autoSave ? service.gameSettings : KivGameSettings{};
    EXPECT_TRUE(Saved() == expected);
    EXPECT_EQ(service.GetPointsLast(), 12);
    EXPECT_EQ(service.GetPointsRecord(), 40);
  }
}

// FirstEnable pushes the music and sound switches to the mixers a single time; a second call does
// nothing.
TEST_F(GameSettingServiceTest, FirstEnableAppliesTheSwitchesOnce) {
  KivGameSettings prefs;
  prefs.sfxEnabled = false;
  ASSERT_TRUE(Settings::SaveObjectToFile(prefs, "GameSettings.kivf"));
  GameSettingService service;
  Wire(service);
  service.autoSaveWhenSetValue = true;
  ASSERT_TRUE(service.Create());
  // Create has already driven both mixers. Clearing the calls, and starting the capture after it,
  // leaves only what FirstEnable does.
  music_.ClearCalls();
  sfx_.ClearCalls();
  LogCapture log;
  service.FirstEnable();
  EXPECT_EQ(music_.Calls(), (std::vector<std::pair<std::string, float>>{{"musicVol", 0.0f}}));
  EXPECT_EQ(sfx_.Calls(), (std::vector<std::pair<std::string, float>>{{"sfxVol", -80.0f}}));
  EXPECT_EQ(log.Count(LogLevel::Info), 4u);  // two saves, each logged by the service and the facade
  service.FirstEnable();
  EXPECT_EQ(music_.Calls().size(), 1u);
}

// The formula is 20 * ln(volume) with a floor of -80. For 1e-5 it would give about -230, so the
// floor applies; zero, negative volumes and NaN get the floor too. There is no upper limit here: 2
// gives +13.86, so keeping volumes at or below 1 is the job of the loading code.
TEST_F(GameSettingServiceTest, VolumeInDecibels) {
  const std::pair<float, float> cases[] = {{1.0f, 0.0f},
                                           {std::exp(-1.0f), -20.0f},
                                           {0.5f, -13.862944f},
                                           {2.0f, 13.862944f},
                                           {0.0f, -80.0f},
                                           {-1.0f, -80.0f},
                                           {1e-5f, -80.0f},
                                           {std::numeric_limits<float>::quiet_NaN(), -80.0f}};
  for (auto [volume, decibels] : cases) EXPECT_FLOAT_EQ(GameSettingService::VolumeToDecibels(volume), decibels) << volume;
}

// Runs without the fixture, so it switches the data folder by hand and puts it back at the end. A
// second service gets false from Create and stops before loading anything.
TEST(Singleton, SecondServiceRemovesItselfAndTheFirstKeepsServing) {
  fs::path saved = platform::DataFolder::Path();
  platform::DataFolder::Set(saved / "singleton");
  {
    auto first = std::make_unique<GameSettingService>();
    ASSERT_TRUE(first->Create());
    EXPECT_TRUE(GameSettingService::InstanceExists());
    {
      // Lives in an inner scope so that its destructor has run before the instance is checked
      // again: the end of a refused service must not clear the registered one.
      GameSettingService second;
      LogCapture log;
      EXPECT_FALSE(second.Create());
      EXPECT_TRUE(log.Has(LogLevel::Info, kTag + "Start"));
      EXPECT_FALSE(log.Contains(LogLevel::Info, "Loading Settings"));
    }
    EXPECT_EQ(GameSettingService::Instance(), first.get());
    first.reset();
    EXPECT_FALSE(GameSettingService::InstanceExists());
  }
  std::error_code ec;
  // The form with an error code does not throw on a file system error, so the data folder is
  // restored on the next line in any case.
  fs::remove_all(saved / "singleton", ec);
  platform::DataFolder::Set(saved);
}

// As scene components under the host.
class SingletonInScene : public GameSettingServiceTest {
 protected:
  // Registers the mixers under names, because scene fields refer to a mixer by name and not by
  // pointer.
  void SetUp() override {
    GameSettingServiceTest::SetUp();
    platform::AudioMixers::Register("MainMixer", &music_);
    platform::AudioMixers::Register("EffectsMixer", &sfx_);
  }
  void TearDown() override {
    // The engine goes down first, while the mixers its components point to are still registered
    // and alive.
    engine_.Shutdown();
    platform::AudioMixers::Remove("MainMixer");
    platform::AudioMixers::Remove("EffectsMixer");
    GameSettingServiceTest::TearDown();
  }
  // An object carrying a configured service, activated after configuration.
  GameSettingService* Place(const std::string& name, bool autoSave) {
    platform::GameObject* object = platform::GameObject::Create(name);
    // Keeps creation waiting until SetActive(true) below, by which time the flag and both mixers
    // are set.
    object->SetActive(false);
    auto* service = object->AddComponent<GameSettingService>();
    service->autoSaveWhenSetValue = autoSave;
    service->musicMixer = &music_;
    service->sfxMixer = &sfx_;
    object->SetActive(true);
    return service;
  }
  // Declared in the derived class, so it is destroyed before the mixers of the base fixture.
  platform::Engine engine_;
};

TEST_F(SingletonInScene, SecondServiceObjectRemovesItselfAndTheFirstKeepsServing) {
  GameSettingService* first = Place("Settings", false);
  EXPECT_EQ(GameSettingService::Instance(), first);
  // Makes the saved file differ from the defaults; otherwise a second service writing its defaults
  // would go unnoticed.
  first->SetMusicOff(true);
  const std::string before = FileBytes();
  music_.ClearCalls();
  LogCapture log;
  // Automatic saving is on for this one, so any setter or first enable that still ran on it would
  // reach the file.
  GameSettingService* second = Place("SettingsAgain", true);
  EXPECT_TRUE(log.Has(LogLevel::Info, kTag + "Start"));
  EXPECT_FALSE(log.Contains(LogLevel::Info, "Loading Settings"));
  EXPECT_TRUE(second->IsDestroyed());
  // The component counts as destroyed at once, but the lookup by name is checked only after a
  // frame has run.
  engine_.Frame(0.016);
  EXPECT_EQ(platform::GameObject::Find("SettingsAgain"), nullptr);
  EXPECT_EQ(GameSettingService::Instance(), first);
  // The removed one neither drove the mixers nor wrote its defaults.
  EXPECT_TRUE(music_.Calls().empty());
  EXPECT_EQ(FileBytes(), before);
  EXPECT_FALSE(first->IsMusicEnabled());
}

TEST_F(SingletonInScene, FirstEnableOfTheComponentAppliesTheSwitches) {
  GameSettingService* service = Place("Settings", true);
  // Creation applied the mixers once, the first enable once more.
  EXPECT_EQ(music_.Calls(), (std::vector<std::pair<std::string, float>>{{"musicVol", 0.0f}, {"musicVol", 0.0f}}));
  service->gameObject()->SetActive(false);
  service->gameObject()->SetActive(true);
  // Still the two calls from before: switching the object off and on again is not a first enable.
  EXPECT_EQ(music_.Calls().size(), 2u);
}

// Instance() creates the service when there is none, so code that only wants to ask must use
// InstanceExists(). The created object survives scene changes and has already written its file.
TEST_F(SingletonInScene, InstanceCreatesAnObjectNamedAfterTheType) {
  EXPECT_FALSE(GameSettingService::InstanceExists());
  GameSettingService* service = GameSettingService::Instance();
  ASSERT_NE(service, nullptr);
  EXPECT_TRUE(GameSettingService::InstanceExists());
  EXPECT_EQ(service->gameObject()->Name(), "GameSettingService");
  EXPECT_TRUE(service->gameObject()->IsDontDestroyOnLoad());
  EXPECT_TRUE(fs::exists(dir_ / "GameSettings.kivf"));
  EXPECT_EQ(GameSettingService::Instance(), service);
  platform::Object::DestroyImmediate(service->gameObject());
  EXPECT_FALSE(GameSettingService::InstanceExists());
}

// ReadFields only takes the names. The warning appears in a capture opened after it, so the lookup
// happens on activation. An unknown name leaves the pointer null, and that mixer is skipped.
TEST_F(SingletonInScene, MixersNamedInTheSceneAreFound) {
  platform::GameObject* object = platform::GameObject::Create("Settings");
  object->SetActive(false);
  auto* service = object->AddComponent<GameSettingService>();
  nlohmann::json fields = {{"autoSaveWhenSetValue", true}, {"musicMixer", "MainMixer"}, {"sfxMixer", "Nowhere"}};
  std::vector<platform::FieldFixup> fixups;
  platform::FieldReader reader(&fields, "Scene test: component GameSettingService", nullptr, &fixups);
  service->ReadFields(reader);
  LogCapture log;
  object->SetActive(true);
  EXPECT_TRUE(service->autoSaveWhenSetValue);
  EXPECT_EQ(service->musicMixer, &music_);
  EXPECT_EQ(service->sfxMixer, nullptr);
  EXPECT_TRUE(log.Has(LogLevel::Warning, kTag + "No audio mixer named Nowhere; it stays silent."));
}

}  // namespace
