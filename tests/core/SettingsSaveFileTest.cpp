// Save files through the settings facade: the steps and their log lines, a
// missing file, a file of another shape, a save that cannot complete.
#include <gtest/gtest.h>

#include "support/ScopedDataFolder.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "core/Settings.h"
#include "platform/Files.h"
#include "platform/Log.h"

namespace fs = std::filesystem;
using platform::LogCapture;
using platform::LogLevel;
using RorOdoz::KivGameSettings;
using RorOdoz::SaveObject;
using RorOdoz::Settings;
using RorOdoz::StringList;

namespace {

// Works on the facade directly, with no service in between. Each test has its own folder, and
// folder_ must be declared before dir_, which refers into it.
class SettingsSaveFile : public testing::Test {
 protected:
  std::string Bytes(const std::string& name) {
    std::string out;
    platform::Files::ReadAll(dir_ / name, &out, nullptr);
    return out;
  }
  ScopedDataFolder folder_{"files"};
  const fs::path& dir_ = folder_.Path();
};

// A missing file is the normal first start, so both the untyped and the typed load return an empty
// optional and log nothing.
TEST_F(SettingsSaveFile, MissingFileAnswersNothingSilently) {
  LogCapture log;
  EXPECT_FALSE(Settings::LoadObjectFromFile("buyedSkins").has_value());
  EXPECT_FALSE(Settings::LoadObjectFromFile<KivGameSettings>("GameSettings.kivf").has_value());
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SettingsSaveFile, SaveAndLoadLogTheirSteps) {
  KivGameSettings prefs;
  prefs.sfxEnabled = false;
  prefs.sfxVolume = 0.5f;
  StringList skins{"Player/BallPlayerMetal01", "Flat01/BallPanda"};
  const std::string kivPath = (dir_ / "GameSettings.kivf").string();
  {
    LogCapture log;
    EXPECT_TRUE(Settings::SaveObjectToFile(prefs, "GameSettings.kivf"));
    EXPECT_TRUE(Settings::SaveObjectToFile(skins, "buyedSkins"));
    // Exactly one line for each save; an extra message on success would break this.
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_TRUE(log.Has(LogLevel::Info, "-[RORODOZ] Settings Save: Saving object to file. Filename: " + kivPath));
  }
  LogCapture log;
  // The untyped load returns whichever kind the file holds, wrapped in a SaveObject, so the
  // expected value is wrapped as well.
  std::optional<SaveObject> any = Settings::LoadObjectFromFile("GameSettings.kivf");
  ASSERT_TRUE(any.has_value());
  EXPECT_TRUE(*any == SaveObject(prefs));
  EXPECT_TRUE(log.Has(LogLevel::Info, "-[RORODOZ] Settings Load: Loading object from file. Filename: " + kivPath));
  EXPECT_EQ(Settings::LoadObjectFromFile<StringList>("buyedSkins"), skins);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  // A save goes through a temporary file beside the target, and a completed save must not leave it
  // behind.
  EXPECT_FALSE(fs::exists(dir_ / "buyedSkins.tmp"));
}

// The file itself is valid but holds a list of strings. The typed load checks the kind and returns
// nothing, with an error, instead of a default record.
TEST_F(SettingsSaveFile, FileOfAnotherShapeIsAnError) {
  ASSERT_TRUE(Settings::SaveObjectToFile(StringList{"a"}, "GameSettings.kivf"));
  LogCapture log;
  EXPECT_FALSE(Settings::LoadObjectFromFile<KivGameSettings>("GameSettings.kivf").has_value());
  EXPECT_TRUE(log.Has(LogLevel::Error,
                      "-[RORODOZ] Settings Load: Exception Loading object from file. Filename: GameSettings.kivf. "
                      "Exception: the file holds another kind of object"));
}

// The failure comes before the target is touched, so the old bytes remain and still load with two
// skins, not the single one of the failed save.
TEST_F(SettingsSaveFile, SaveThatCannotCompleteLeavesTheOldFile) {
  ASSERT_TRUE(Settings::SaveObjectToFile(StringList{"Player/BallPlayerMetal01", "Flat01/BallPanda"}, "buyedSkins"));
  const std::string before = Bytes("buyedSkins");
  // The temporary file cannot be created: a folder holds its name.
  fs::create_directory(dir_ / "buyedSkins.tmp");
  LogCapture log;
  EXPECT_FALSE(Settings::SaveObjectToFile(StringList{"Player/BallPlayerMetal01"}, "buyedSkins"));
  EXPECT_TRUE(log.Contains(
      LogLevel::Error, "-[RORODOZ] Settings Save: Exception Saving object to file. Filename: buyedSkins. Exception: "));
  EXPECT_EQ(Bytes("buyedSkins"), before);
  EXPECT_EQ(Settings::LoadObjectFromFile<StringList>("buyedSkins")->size(), 2u);
}

// A name must be a plain file name: parent steps, subfolders, a backslash and the empty name are
// refused. Each name gives two errors, one from the save and one from the load.
TEST_F(SettingsSaveFile, NamesOutsideTheDataFolderAreRefused) {
  for (const char* name : {"../escape", "sub/file", "", "..", "a\\b"}) {
    LogCapture log;
    EXPECT_FALSE(Settings::SaveObjectToFile(StringList{"x"}, name)) << name;
    EXPECT_FALSE(Settings::LoadObjectFromFile(name).has_value()) << name;
    EXPECT_EQ(log.Count(LogLevel::Error), 2u) << name;
  }
  EXPECT_FALSE(fs::exists(dir_.parent_path() / "escape"));
}

// A folder under the file's name exists but cannot be read as a file. Unlike a missing file, this
// is logged.
TEST_F(SettingsSaveFile, UnreadableFileIsAnError) {
  fs::create_directory(dir_ / "buyedSkins");
  LogCapture log;
  EXPECT_FALSE(Settings::LoadObjectFromFile("buyedSkins").has_value());
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "-[RORODOZ] Settings Load: Exception Loading object from file. Filename: buyedSkins. "));
}

}  // namespace
