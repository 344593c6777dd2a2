// Mapping the data documents onto their records: defaults, value rules,
// type mismatches, bonus stages and the past-the-end stage mapping.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "data/BallModel.h"
#include "data/JsonUtils.h"
#include "data/LoginBonusModel.h"
#include "data/StageModel.h"
#include "data/StageTypeModel.h"
#include "data/ThemeModel.h"

namespace {
using RorOdoz::JsonUtils;
using namespace Torvelle;

// A failed parse is recorded as a non-fatal failure, printed with the text and the parser's
// message. The record is returned either way, so the calling test runs on with whatever the parser
// left in it.
template <class T>
T MustParse(const std::string& text) {
  T out;
  std::string error;
  EXPECT_TRUE(JsonUtils::Parse(text, out, &error)) << text << "\n" << error;
  return out;
}

// Wraps one enemy entry in the smallest document that reaches it, so the entry passes through the
// whole nested mapping. Each level is checked before it is indexed: after a failed parse the
// caller compares a default entry instead of reading past an empty vector.
WavesEnemiesModel OnlyEntry(const std::string& entryJson) {
  // The closing text ends, in order, the enemies list, the wave, the waves list, the stage, the
  // stages list and the document.
  auto game = MustParse<GameModel>(R"({"stages":[{"waves":[{"enemies":[)" + entryJson + "]}]}]}");
  if (game.stages.empty() || game.stages[0].waves.empty() || game.stages[0].waves[0].enemies.empty()) return {};
  return game.stages[0].waves[0].enemies[0];
}

// Zero is a real radius and a real angle, so an absent member needs a value of its own, and -1 is
// that value in all three fields.
TEST(DataRecords, WaveEntryKeepsMinusOneOnlyForAbsentMembers) {
  struct Case {
    const char* json;
    float radius;
    int angle;
    float time;
  };
  // An explicit null counts as absent and gives the same -1 as a missing member. 359.0 passes as
  // an angle because nothing is lost in making it an int; 12.5 is refused in the wrong-type test
  // below.
  const Case cases[] = {
      {R"({"id":"FriendS"})", -1.0f, -1, -1.0f},
      {R"({"id":"FriendS","radius":0,"angle":0})", 0.0f, 0, -1.0f},  // values, not absences
      {R"({"id":"FriendS","radius":0.5,"angle":90,"time":2.0})", 0.5f, 90, 2.0f},
      {R"({"id":"FriendS","radius":null,"angle":null,"time":null})", -1.0f, -1, -1.0f},
      {R"({"id":"FriendS","angle":359.0})", -1.0f, 359, -1.0f},  // a whole float is an int
  };
  for (const Case& c : cases) {
    WavesEnemiesModel e = OnlyEntry(c.json);
    EXPECT_EQ(e.id, "FriendS") << c.json;
    // Exact comparison holds here because -1, 0, 0.5 and 2 have exact binary forms.
    EXPECT_EQ(e.radius, c.radius) << c.json;
    EXPECT_EQ(e.angle, c.angle) << c.json;
    EXPECT_EQ(e.time, c.time) << c.json;
  }
  // Building an entry in code from an id alone must give the same -1 defaults as loading one that
  // has only an id.
  WavesEnemiesModel piece("SplitterL");
  EXPECT_EQ(piece.id, "SplitterL");
  EXPECT_EQ(piece.radius, -1.0f);
  EXPECT_EQ(piece.angle, -1);
  EXPECT_EQ(piece.time, -1.0f);
}

TEST(DataRecords, UnknownAndUnreadMembersLoadAndChangeNothing) {
  // Members that no expectation below looks at sit at three depths: version beside the list, tex
  // and glow in the ball, curve inside speed. The load must succeed with them present.
  auto balls = MustParse<AllBallsModel>(R"({"version": 3, "balls": [{
      "id": "FriendS", "tex": "ballpanda", "scale": 0.35, "power": 2.5, "glow": {"a": [1, 2]},
      "speed": {"from": 0.8, "to": 1.1, "curve": "linear"}, "reward": 5, "ai": 1}]})");
  // Fatal on purpose: the next line indexes the list.
  ASSERT_EQ(balls.balls.size(), 1u);
  const BallModel& b = balls.balls[0];
  EXPECT_EQ(b.id, "FriendS");
  EXPECT_FLOAT_EQ(b.scale, 0.35f);
  EXPECT_FLOAT_EQ(b.power, 2.5f);
  // The outer parentheses are needed, since the macro would otherwise split its arguments at the
  // comma inside the braces.
  EXPECT_EQ(b.speed, (GeneralFromToModel{0.8f, 1.1f}));
  EXPECT_EQ(b.reward, 5);
  // Absent members keep their defaults; an absent switch range stays "not given".
  EXPECT_FALSE(b.isPlayerBall);
  EXPECT_FALSE(b.typeSplit);
  EXPECT_EQ(b.mass, 0.0f);
  // The field is an optional, so "not given" stays distinct from a range given as 0 to 0.
  EXPECT_FALSE(b.aiSwitchTime.has_value());

  auto moody = MustParse<AllBallsModel>(R"({"balls":[{"id":"MoodyM","ai":4,"aiSwitchTime":{"from":2,"to":4},"aiFirst":1}]})");
  ASSERT_TRUE(moody.balls[0].aiSwitchTime.has_value());
  EXPECT_EQ(*moody.balls[0].aiSwitchTime, (GeneralFromToModel{2.0f, 4.0f}));

  auto types = MustParse<StageTypesModel>(R"({"stages":[{"type":"S","size":1.0,"backgroundPrefab":"StageBackgroundS"}]})");
  ASSERT_EQ(types.stages.size(), 1u);
  EXPECT_EQ(types.stages[0].backgroundPrefab, "StageBackgroundS");
  ASSERT_NE(types.FindType("S"), nullptr);
  EXPECT_EQ(types.FindType("s"), nullptr);  // stage type names are case-sensitive
}

TEST(DataRecords, ThemeWithOpenRangeAndDefaults) {
  auto model = MustParse<ThemeModel>(R"({"themes":[{"id":"Lava01","fromStage":30,"toStage":-1,
      "unlock":{"type":"stageClear","amount":30},"lightPrefab":["DirectionalLight","Rim"]}]})");
  ASSERT_EQ(model.themes.size(), 1u);
  const ThemeData& t = model.themes[0];
  EXPECT_EQ(t.fromStage, 30);
  // The open end is stored as the plain -1 of the document, so code that reads toStage has to
  // treat it as a special value and not as a stage number.
  EXPECT_EQ(t.toStage, -1);
  EXPECT_EQ(t.unlock.amount, 30);
  EXPECT_EQ(t.lightPrefab, (std::vector<std::string>{"DirectionalLight", "Rim"}));
  // The document has no balls member, so the nested records are default-built and the id is an
  // empty string.
  EXPECT_EQ(t.balls.ballpanda.id, "");
  // Comparing addresses shows that the lookup returns the list's own element and not a copy. Such
  // a pointer lasts only until the vector reallocates or is destroyed.
  EXPECT_EQ(model.FindTheme("Lava01"), &model.themes[0]);
  EXPECT_EQ(model.FindTheme("lava01"), nullptr);
}

TEST(DataRecords, LoginBonusUnlockedIsNeverTakenFromTheDocument) {
  auto model = MustParse<LoginBonusModel>(
      R"({"bonus":[{"type":1,"prefab":"Player/BallPlayerGold01","unlockDay":2,"unlocked":true,"coins":10}]})");
  ASSERT_EQ(model.bonus.size(), 1u);
  // The document says true, yet the field keeps its default.
  EXPECT_FALSE(model.bonus[0].unlocked);
  EXPECT_EQ(model.bonus[0].unlockDay, 2);
  EXPECT_EQ(model.bonus[0].coins, 10);

  // Set to true first, so that the text is checked with a value other than the default. The search
  // is case-sensitive and unlockDay does not contain "unlocked", so it cannot cause a false match.
  model.bonus[0].unlocked = true;
  EXPECT_EQ(JsonUtils::ToText(model).find("unlocked"), std::string::npos);
}

TEST(DataRecords, BonusStageInAnyLetterCase) {
  struct Case {
    const char* type;
    bool bonus;
  };
  // Only letter case is forgiven. The trailing space and the longer word show that the whole
  // string is compared, neither trimmed nor matched by its start.
  const Case cases[] = {{"Bonus", true}, {"bonus", true}, {"BONUS", true}, {"bOnUs", true},
                        {"Normal", false}, {"", false}, {"Bonus ", false}, {"bonuses", false}};
  for (const Case& c : cases) {
    StageModel stage;
    stage.type = c.type;
    EXPECT_EQ(stage.IsBonus(), c.bonus) << '"' << c.type << '"';
  }
}

TEST(DataRecords, WrongTypeFailsTheDocumentNamingTheMember) {
  struct Case {
    const char* json;
    const char* message;
  };
  // Each message is the path to the member, then the reason. 4294967296 is 2 to the power 32,
  // which would wrap to 0 in a 32-bit int; 1e300 fits a double but not a float. An error at the
  // root has no path and is reported under "document".
  const Case cases[] = {
      {R"({"stages":[{"waves":[{"enemies":[{"id":"A","radius":"far"}]}]}]})",
       "stages[0].waves[0].enemies[0].radius: expected a number, found string"},
      {R"({"stages":[{"id":7}]})", "stages[0].id: expected a string, found number"},
      {R"({"stages":[{"waves":[{"enemies":[{"id":"A","angle":12.5}]}]}]})",
       "stages[0].waves[0].enemies[0].angle: expected a whole number, found 12.5"},
      {R"({"stages":[{"waves":[{"enemies":[{"id":"A","angle":4294967296}]}]}]})",
       "stages[0].waves[0].enemies[0].angle: integer out of range"},
      {R"({"stages":[{"enemy":{"speed":1e300}}]})", "stages[0].enemy.speed: number out of range for a float"},
      {R"({"stages":[{"enemy":[1]}]})", "stages[0].enemy: expected an object, found array"},
      {R"({"stages":{"id":"Stage001"}})", "stages: expected an array, found object"},
      {R"({"stages":["Stage001"]})", "stages[0]: expected an object, found string"},
      {R"([{"id":"Stage001"}])", "document: expected an object, found array"},
  };
  for (const Case& c : cases) {
    GameModel out;
    // Two stages are put in beforehand, so an empty list afterwards proves that the failed load
    // cleared the record.
    out.stages.resize(2);
    std::string error;
    EXPECT_FALSE(JsonUtils::Parse(c.json, out, &error)) << c.json;
    EXPECT_EQ(error, c.message) << c.json;
    EXPECT_TRUE(out.stages.empty()) << "a failed load leaves a fresh record";
  }

  std::string error;
  AllBallsModel balls;
  // A number is not taken for a boolean, not even 1.
  EXPECT_FALSE(JsonUtils::Parse(R"({"balls":[{"isPlayerBall":1}]})", balls, &error));
  EXPECT_EQ(error, "balls[0].isPlayerBall: expected true or false, found number");
  ThemeModel themes;
  EXPECT_FALSE(JsonUtils::Parse(R"({"themes":[{"lightPrefab":["DirectionalLight",2]}]})", themes, &error));
  EXPECT_EQ(error, "themes[0].lightPrefab[1]: expected a string, found number");
}

// A model of `count` records where every fifth is a bonus stage.
GameModel NumberedStages(int count) {
  GameModel model;
  for (int i = 0; i < count; ++i) {
    StageModel s;
    // The id carries the index, so a test can tell which record StageAt returned.
    s.id = "R" + std::to_string(i);
    s.type = i % 5 == 4 ? "Bonus" : "Normal";
    s.waves.resize(1);
    model.stages.push_back(s);
  }
  return model;
}

TEST(DataGameModel, PastTheLastRecordRepeatsAnAlignedLateBlock) {
  const GameModel model = NumberedStages(60);
  // With 60 records the repeating block is 40 to 59, and a stage past the end maps to 40 + (stage
  // - 40) % 20: for 1003 that is 40 + 963 % 20 = 43. Negative stages map to record 0, and INT_MAX
  // checks that the arithmetic does not overflow.
  const std::pair<int, int> cases[] = {{-5, 0}, {0, 0},   {59, 59},  {60, 40},   {64, 44},
                                       {79, 59}, {80, 40}, {1000, 40}, {1003, 43}, {INT_MAX, 40 + (INT_MAX - 40) % 20}};
  for (auto [stage, record] : cases) {
    EXPECT_EQ(model.RecordIndexFor(stage), record) << stage;
    EXPECT_EQ(model.StageAt(stage).id, "R" + std::to_string(record)) << stage;
  }
  // The block starts on a multiple of 5 and its length is one too, so every fifth stage stays a
  // bonus stage across each repeat.
  for (int i = 0; i < 400; ++i) EXPECT_EQ(model.IsBonusStage(i), i % 5 == 4) << i;

  // A list that does not end on a multiple of 5 plays its tail once, then
  // repeats the block that ends at the last multiple of 5.
  const GameModel ragged = NumberedStages(62);
  // The last multiple of 5 in 62 is 60, so records 60 and 61 play once. Stage 62 then gives 40 +
  // (62 - 40) % 20 = 42.
  EXPECT_EQ(ragged.RecordIndexFor(61), 61);
  EXPECT_EQ(ragged.RecordIndexFor(62), 42);
  for (int i = 0; i < 400; ++i) EXPECT_EQ(ragged.IsBonusStage(i), i % 5 == 4) << i;

  // Shorter than a block: the block is the whole aligned list.
  EXPECT_EQ(NumberedStages(10).RecordIndexFor(12), 2);
  EXPECT_EQ(NumberedStages(3).RecordIndexFor(10), 2);  // fewer than five: the last repeats

  // With no records the index is -1, yet StageAt still returns a stage that can be read, one
  // without waves.
  const GameModel empty;
  EXPECT_EQ(empty.RecordIndexFor(0), -1);
  EXPECT_TRUE(empty.StageAt(7).waves.empty());
}

}  // namespace
