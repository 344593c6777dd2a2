// Loading and saving records: the logged failures, the safe outcomes and the
// save/load round trip.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "data/BallModel.h"
#include "data/JsonUtils.h"
#include "data/LoginBonusModel.h"
#include "data/RequireData.h"
#include "data/StageModel.h"
#include "data/StageTypeModel.h"
#include "data/ThemeModel.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace {
namespace fs = std::filesystem;
using platform::LogCapture;
using platform::LogLevel;
using RorOdoz::JsonUtils;
using namespace Torvelle;

// Expected messages are built from this prefix. RequireData logs under a different one, which lets
// a test tell the two sources apart.
const std::string kTag = "-[RORODOZ] JsonUtils: ";

// Resources from tests/fixtures/data win over the shipped ones while it lives.
struct FixtureResources {
  // The override is static state shared by the whole process, so the destructor must clear it or
  // later tests would read the fixtures instead of the shipped resources.
  FixtureResources() { platform::Resources::SetOverride(fs::path(TORVELLE_TEST_FIXTURES) / "data"); }
  ~FixtureResources() { platform::Resources::SetOverride({}); }
};

// Binary mode keeps the bytes as given. The stream is a temporary, closed at the end of the
// statement, so the file is complete before the next line loads it.
void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Holds one stage, so a reset by a failed load shows up as an empty list.
GameModel SomeGame() {
  GameModel game;
  game.stages.resize(1);
  game.stages[0].id = "Stage001";
  return game;
}

TEST(JsonUtils, LoadFromResourceFailuresLogAndResetTheRecord) {
  FixtureResources fixtures;
  struct Case {
    const char* key;
    const char* errorStart;
  };
  // The last two keys fail at different steps: "broken" is not valid JSON and gives the parser's
  // own message, while "wrong_type" parses and then fails in the mapping, with the path of the
  // member.
  const Case cases[] = {
      {"Data/nothing", "resource not found"},
      {"../tests/fixtures/data/broken", "resource not found"},  // keys cannot climb out
      {"broken", "[json.exception.parse_error"},
      {"wrong_type", "stages[0].waves[0].enemies[0].radius: expected a number, found string"},
  };
  for (const Case& c : cases) {
    // A new capture for each key, so the count of one error below belongs to that key alone.
    LogCapture log;
    GameModel out = SomeGame();
    EXPECT_FALSE(JsonUtils::LoadFromResource(c.key, out)) << c.key;
    EXPECT_TRUE(out.stages.empty()) << c.key;
    // Only the start of the reason is compared, because the rest of a parse error is the JSON
    // library's wording.
    EXPECT_TRUE(log.Contains(LogLevel::Error, kTag + "Error reading Resource file. Resource file: " + c.key +
                                                  ". Error: " + c.errorStart))
        << c.key << ": " << (log.Lines().empty() ? "" : log.Lines().back().text);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  }
}

TEST(JsonUtils, LoadFromResourceMapsAFixture) {
  FixtureResources fixtures;
  LogCapture log;
  GameModel game;
  ASSERT_TRUE(JsonUtils::LoadFromResource("only_id_wave", game));
  EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0u);
  ASSERT_EQ(game.stages.size(), 1u);
  EXPECT_TRUE(game.stages[0].IsBonus());
  EXPECT_FLOAT_EQ(game.stages[0].enemy.speed, 1.5f);
  // at() throws when the wave is missing, which gtest reports as a failure; plain indexing would
  // be undefined behaviour.
  const auto& enemies = game.stages[0].waves.at(0).enemies;
  ASSERT_EQ(enemies.size(), 3u);
  // Whole-entry equality: an entry with only an id matches one built from that id in code.
  EXPECT_EQ(enemies[0], WavesEnemiesModel("FriendS"));
  EXPECT_EQ(enemies[1].radius, 0.0f);
  EXPECT_EQ(enemies[1].angle, 0);
  EXPECT_EQ(enemies[1].time, -1.0f);
  EXPECT_EQ(enemies[2].time, 2.0f);
}

TEST(JsonUtils, LoadFileFailures) {
  LogCapture log;
  GameModel out = SomeGame();
  EXPECT_FALSE(JsonUtils::Load("absent.json", out));
  EXPECT_TRUE(out.stages.empty());
  // A missing file is reported with its full path, whereas the failures below name the file as the
  // caller passed it.
  EXPECT_TRUE(log.Has(LogLevel::Error, kTag + "Error reading file. Filename: " +
                                           platform::DataFolder::File("absent.json").string() + ". No exist file."));

  WriteFile(platform::DataFolder::File("broken.json"), "{\"stages\": [");
  // Filled again because the failed load above emptied it; without this the check for a reset
  // would pass by itself.
  out = SomeGame();
  EXPECT_FALSE(JsonUtils::Load("broken.json", out));
  EXPECT_TRUE(out.stages.empty());
  EXPECT_TRUE(log.Contains(LogLevel::Error, kTag + "Error reading file. Filename: broken.json. Error: [json.exception.parse_error"));

  WriteFile(platform::DataFolder::File("wrong.json"), R"({"stages":[{"type":true}]})");
  EXPECT_FALSE(JsonUtils::Load("wrong.json", out));
  EXPECT_TRUE(log.Has(LogLevel::Error,
                      kTag + "Error reading file. Filename: wrong.json. Error: stages[0].type: expected a string, found boolean"));

  // Something that exists but cannot be read as a file.
  fs::create_directories(platform::DataFolder::File("folder.json"));
  // A directory passes a plain existence test, so it must be refused with a reason of its own.
  EXPECT_FALSE(JsonUtils::Load("folder.json", out));
  EXPECT_TRUE(log.Has(LogLevel::Error, kTag + "Error reading file. Filename: folder.json. Error: not a regular file"));

  // Three ways out of the folder: climbing up, an absolute path, which replaces the folder when
  // std::filesystem joins the two, and an empty name, which leaves just the folder itself.
  for (const char* name : {"../escape.json", "/etc/passwd", ""}) {
    // Cleared so that a match can only come from the current name.
    log.Clear();
    EXPECT_FALSE(JsonUtils::Load(name, out)) << name;
    EXPECT_TRUE(log.Has(LogLevel::Error, kTag + "Error reading file. Filename: " + name +
                                             ". Error: the file name leaves the data folder"))
        << name;
  }
  fs::remove(platform::DataFolder::File("broken.json"));
  fs::remove(platform::DataFolder::File("wrong.json"));
  fs::remove(platform::DataFolder::File("folder.json"));
}

TEST(JsonUtils, SaveWarnsOverAnExistingFileAndStillWrites) {
  const fs::path path = platform::DataFolder::File("saved.json");
  LogCapture log;
  GameModel game = SomeGame();
  // Relies on no saved.json being there yet, or the count of zero warnings below would not hold.
  ASSERT_TRUE(JsonUtils::Save("saved.json", game));
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u);

  // A changed id lets the load below tell the second write from the first.
  game.stages[0].id = "Stage002";
  ASSERT_TRUE(JsonUtils::Save("saved.json", game));
  EXPECT_TRUE(log.Has(LogLevel::Warning, kTag + "Warning reading file. Filename exist: " + path.string()));
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);

  GameModel back;
  ASSERT_TRUE(JsonUtils::Load("saved.json", back));
  EXPECT_EQ(back, game);
  // Nothing with the .tmp suffix may stay beside the file once a save has succeeded.
  EXPECT_FALSE(fs::exists(path.string() + ".tmp"));
  fs::remove(path);
}

TEST(JsonUtils, SaveFailuresLogAnErrorAndKeepTheOldFile) {
  const fs::path home = platform::DataFolder::Path();
  LogCapture log;

  // A data folder that cannot exist: its parent is a regular file.
  WriteFile(home / "blocker", "x");
  platform::DataFolder::Set(home / "blocker" / "sub");
  // Worked out while the blocked folder is set, since the expected message names the path under
  // that folder.
  const fs::path target = platform::DataFolder::File("saved.json");
  EXPECT_FALSE(JsonUtils::Save("saved.json", SomeGame()));
  // Restored right after the failed save, because the rest of the test saves and loads in the real
  // folder.
  platform::DataFolder::Set(home);
  EXPECT_TRUE(log.Contains(LogLevel::Error, kTag + "Error reading file. Filename: " + target.string() + ". Error: "));

  // Text that is not UTF-8 cannot be written as JSON; the earlier file stays.
  GameModel good = SomeGame();
  ASSERT_TRUE(JsonUtils::Save("kept.json", good));
  GameModel bad = SomeGame();
  // Neither of these bytes can occur in UTF-8 text.
  bad.stages[0].id = "\xff\xfe";
  log.Clear();
  EXPECT_FALSE(JsonUtils::Save("kept.json", bad));
  EXPECT_TRUE(log.Contains(LogLevel::Error, kTag + "Error reading file. Filename: " +
                                                platform::DataFolder::File("kept.json").string() + ". Error: "));
  GameModel back;
  // Loading the file back shows that the failed save neither emptied nor cut short the earlier
  // content.
  ASSERT_TRUE(JsonUtils::Load("kept.json", back));
  EXPECT_EQ(back, good);

  log.Clear();
  EXPECT_FALSE(JsonUtils::Save("../escape.json", good));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Error: the file name leaves the data folder"));
  // The refusal must come before any writing, so nothing may appear one level above the folder.
  EXPECT_FALSE(fs::exists(home.parent_path() / "escape.json"));

  fs::remove(home / "blocker");
  fs::remove(home / "kept.json");
}

// Takes a shipped resource through save and load and compares the records, not the text. A failed
// ASSERT leaves only this function, so the caller goes on to the next record type.
template <class T>
void ExpectRoundTrip(const std::string& key) {
  T shipped;
  ASSERT_TRUE(JsonUtils::LoadFromResource(key, shipped)) << key;
  const std::string name = "roundtrip.json";
  ASSERT_TRUE(JsonUtils::Save(name, shipped)) << key;
  std::string text;
  // Reads the raw text, because the records cannot show its layout. JSON escapes line breaks
  // inside strings, so a raw one could only come from indentation.
  ASSERT_TRUE(platform::Files::ReadAll(platform::DataFolder::File(name), &text, nullptr));
  EXPECT_EQ(text.find('\n'), std::string::npos) << key << ": compact JSON";
  T back;
  ASSERT_TRUE(JsonUtils::Load(name, back)) << key;
  EXPECT_TRUE(back == shipped) << key;
  fs::remove(platform::DataFolder::File(name));
}

TEST(JsonUtils, SavedRecordsLoadBackUnchanged) {
  ExpectRoundTrip<AllBallsModel>("Data/balls");
  ExpectRoundTrip<GameModel>("Data/stages");
  ExpectRoundTrip<StageTypesModel>("Data/stageTypes");
  ExpectRoundTrip<ThemeModel>("Data/themes");
  ExpectRoundTrip<LoginBonusModel>("Data/loginBonus");

  // Defaults that differ from zero, absent options and awkward floats survive too.
  AllBallsModel balls;
  balls.balls.resize(2);
  balls.balls[0].scale = 0.3f;
  // Values near both ends of the float range. The large one lies just below the float maximum, so
  // it must not be written as a number that the loader then refuses as out of range.
  balls.balls[0].speed = {1e-7f, 3.4e38f};
  balls.balls[1].aiSwitchTime = GeneralFromToModel{2, 4};
  ASSERT_TRUE(JsonUtils::Save("balls.json", balls));
  AllBallsModel back;
  ASSERT_TRUE(JsonUtils::Load("balls.json", back));
  EXPECT_TRUE(back == balls);
  // The comma right after 0.3 proves that the digits end there. Widened to a double, 0.3f would be
  // written as 0.30000001192092896.
  EXPECT_NE(JsonUtils::ToText(balls).find("\"scale\":0.3,"), std::string::npos) << JsonUtils::ToText(balls);
  fs::remove(platform::DataFolder::File("balls.json"));
}

TEST(JsonUtils, RequireDataNamesTheMissingFile) {
  LogCapture log;
  AllBallsModel balls;
  // One failed call logs twice: JsonUtils gives the reason, and RequireData names the file that
  // the game needs.
  EXPECT_FALSE(RequireData("Data/nothing", balls));
  EXPECT_TRUE(log.Has(LogLevel::Error, "[Torvelle] Required data file Data/nothing is missing or broken"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, kTag + "Error reading Resource file. Resource file: Data/nothing"));

  log.Clear();
  EXPECT_TRUE(RequireData("Data/balls", balls));
  EXPECT_FALSE(balls.balls.empty());
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST(JsonUtils, ACheckedRecordGoesToTheFirstRequireDataOfItsKeyOnly) {
  // A record kept from the start-up check, for a key whose file is missing:
  // the first RequireData takes the record, the next reads the file.
  GameModel kept = SomeGame();
  // No resource exists under this key, so a successful RequireData can only have used the kept
  // record.
  KeepChecked("Data/nothing", kept);
  GameModel out;
  EXPECT_TRUE(RequireData("Data/nothing", out));
  EXPECT_EQ(out.stages.size(), 1u);
  EXPECT_EQ(out.stages[0].id, "Stage001");
  LogCapture log;
  EXPECT_FALSE(RequireData("Data/nothing", out));
  EXPECT_TRUE(log.Has(LogLevel::Error, "[Torvelle] Required data file Data/nothing is missing or broken"));
  // A record of another type than the one asked for is not taken.
  KeepChecked("Data/balls", kept);
  // The kept record is a GameModel, so this call has to read the file; the filled list below shows
  // that it did.
  AllBallsModel balls;
  EXPECT_TRUE(RequireData("Data/balls", balls));
  EXPECT_FALSE(balls.balls.empty());
}

}  // namespace
