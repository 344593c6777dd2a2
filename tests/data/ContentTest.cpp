// The shipped data files keep the rules the game relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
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

// Loads the five data files anew for each test. A file that fails to load is a fatal failure in
// SetUp, so the test body does not run on half-filled models.
class Content : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(JsonUtils::LoadFromResource("Data/balls", balls));
    ASSERT_TRUE(JsonUtils::LoadFromResource("Data/stages", game));
    ASSERT_TRUE(JsonUtils::LoadFromResource("Data/stageTypes", types));
    ASSERT_TRUE(JsonUtils::LoadFromResource("Data/themes", themes));
    ASSERT_TRUE(JsonUtils::LoadFromResource("Data/loginBonus", loginBonus));
  }

  AllBallsModel balls;
  GameModel game;
  StageTypesModel types;
  ThemeModel themes;
  LoginBonusModel loginBonus;
};

// Checks that no id is empty or repeated. The id function picks the field to compare, so balls,
// stage types and themes can share this check.
template <class T, class F>
void ExpectUniqueIds(const std::vector<T>& items, F id, const char* what) {
  std::set<std::string> seen;
  for (const T& item : items) {
    EXPECT_FALSE(id(item).empty()) << what;
    // insert reports false in second when the id was already in the set.
    EXPECT_TRUE(seen.insert(id(item)).second) << what << " twice: " << id(item);
  }
}

TEST_F(Content, BallsCoverEveryBehaviourWithSaneNumbers) {
  ExpectUniqueIds(balls.balls, [](const BallModel& b) { return b.id; }, "ball id");
  // The texture names allowed for balls that are not player balls. A new animal has to be added
  // here.
  const std::set<std::string> animals = {"ballpanda", "balllion", "ballhedgehog", "ballbee", "ballelephant"};
  std::set<int> behaviours;
  bool splitting = false;
  bool playerLook = false;
  for (const BallModel& b : balls.balls) {
    SCOPED_TRACE(b.id);
    EXPECT_GE(b.ai, 1);
    EXPECT_LE(b.ai, 7);
    behaviours.insert(b.ai);
    if (b.ai == 4) {
      // Fatal because the optional is read in the next lines, and reading it empty is undefined.
      ASSERT_TRUE(b.aiSwitchTime.has_value());
      EXPECT_GE(b.aiSwitchTime->from, 1.0f);
      EXPECT_LE(b.aiSwitchTime->from, b.aiSwitchTime->to);
      EXPECT_GE(b.aiFirst, 1);
      EXPECT_LE(b.aiFirst, 7);
    }
    EXPECT_GE(b.scale, 0.25f);
    EXPECT_LE(b.scale, 1.0f);
    EXPECT_GT(b.colliderRadius, 0.0f);
    EXPECT_GT(b.mass, 0.0f);
    EXPECT_GT(b.speed.from, 0.0f);
    // Equal ends are allowed and describe a fixed speed. Both ends are above 0 because the lower
    // one is.
    EXPECT_LE(b.speed.from, b.speed.to);
    EXPECT_GE(b.linearDrag, 0.0f);
    EXPECT_GE(b.bounciness, 0.0f);
    EXPECT_LE(b.bounciness, 1.0f);
    EXPECT_GT(b.reward, 0);
    if (b.isPlayerBall) {
      playerLook = true;
    } else {
      EXPECT_TRUE(animals.count(b.tex)) << b.tex;
    }
    // Stays true once one ball splits, so the check after the loop asks for at least one such ball
    // in the whole list.
    splitting = splitting || b.typeSplit;
  }
  // Together with the range check in the loop, this demands that each behaviour from 1 to 7 is
  // used by some ball.
  EXPECT_EQ(behaviours, (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_TRUE(splitting);
  EXPECT_TRUE(playerLook);
}

TEST_F(Content, StagesNameExistingBallsAndTypesAndEveryFifthIsBonus) {
  // Fatal because the code below reads stages[0], which an empty list does not have.
  ASSERT_GE(game.StageCount(), 60);
  EXPECT_EQ(game.StageCount() % 5, 0);
  ASSERT_NE(types.FindType("S"), nullptr);
  ExpectUniqueIds(types.stages, [](const StageTypeModel& t) { return t.type; }, "stage type");
  for (const StageTypeModel& t : types.stages) EXPECT_GT(t.size, 0.0f) << t.type;

  int previousWaves = 0;
  for (int i = 0; i < game.StageCount(); ++i) {
    const StageModel& stage = game.stages[static_cast<size_t>(i)];
    SCOPED_TRACE(stage.id);
    // The index starts at 0, so the remainder 4 marks indexes 4, 9, 14 and so on: the fifth, tenth
    // and fifteenth stage.
    EXPECT_EQ(stage.IsBonus(), i % 5 == 4);
    EXPECT_NE(types.FindType(stage.size), nullptr) << stage.size;
    EXPECT_GT(stage.enemy.speed, 0.0f);
    ASSERT_FALSE(stage.waves.empty());
    if (stage.IsBonus()) {
      EXPECT_EQ(stage.waves.size(), 1u);
    } else {
      EXPECT_GE(static_cast<int>(stage.waves.size()), previousWaves) << "waves never shrink";
      // Only normal stages update the count. A bonus stage has a single wave, and counting it
      // would let the next normal stage shrink unnoticed.
      previousWaves = static_cast<int>(stage.waves.size());
    }
    for (const WavesModel& wave : stage.waves) {
      EXPECT_FALSE(wave.enemies.empty());
      for (const WavesEnemiesModel& e : wave.enemies) {
        EXPECT_NE(balls.FindBall(e.id), nullptr) << e.id;
        EXPECT_LE(e.radius, 1.0f) << e.id;
        EXPECT_LT(e.angle, 360) << e.id;
        // A time is either exactly -1 or above 0, so 0 and other negative values are refused. The
        // exact comparison works because -1 has an exact float value.
        EXPECT_TRUE(e.time == -1.0f || e.time > 0.0f) << e.id;
      }
    }
  }
  // After the loop this holds the wave count of the last normal stage, which must be above that of
  // the first.
  EXPECT_GT(previousWaves, static_cast<int>(game.stages[0].waves.size())) << "later stages have more waves";

  // Past the end the game keeps the rule and never runs out of stages.
  for (int i = 0; i < 1000; ++i) {
    const StageModel& stage = game.StageAt(i);
    EXPECT_EQ(stage.IsBonus(), i % 5 == 4) << i;
    EXPECT_FALSE(stage.waves.empty()) << i;
  }
}

TEST_F(Content, ThemesCoverThePathAndCarryTheirBalls) {
  ExpectUniqueIds(themes.themes, [](const ThemeData& t) { return t.id; }, "theme id");
  std::vector<std::string> ids;
  for (const ThemeData& t : themes.themes) ids.push_back(t.id);
  // Both the ids and their order are fixed, so adding or moving a theme means changing this list.
  EXPECT_EQ(ids, (std::vector<std::string>{"Flat01", "Desert01", "Snow01", "Lava01", "Candy01", "Bonus", "SpecialBonus"}));

  const std::map<std::string, std::string> unlockText = {{"install", "ThemeUnlockInstall"},
                                                         {"stageClear", "ThemeUnlockStageClear"},
                                                         {"loginBonus", "ThemeUnlockLoginBonus"}};
  std::vector<const ThemeData*> path;  // the install and stage-clear themes, in order
  for (const ThemeData& t : themes.themes) {
    SCOPED_TRACE(t.id);
    EXPECT_EQ(t.textTitleId, "ThemeTitle" + t.id);
    // Fatal because the lookup with at() in the next line would throw on an unknown type.
    ASSERT_TRUE(unlockText.count(t.unlock.type)) << t.unlock.type;
    EXPECT_EQ(t.textUnlockId, unlockText.at(t.unlock.type));
    EXPECT_FALSE(t.lightPrefab.empty());
    EXPECT_GT(t.lighting.intensity, 0.0f);
    for (const std::string* colour : {&t.lighting.fogColor, &t.lighting.skyColor, &t.lighting.equatorColor,
                                      &t.lighting.groundColor}) {
      // An alpha of 1 means that each of the four lighting colours must be fully opaque.
      EXPECT_EQ(platform::HtmlColor::Parse(*colour).a, 1.0f) << *colour;
    }
    // The two bonus themes are left out of the ball checks and of the stage path.
    const bool bonusTheme = t.id == "Bonus" || t.id == "SpecialBonus";
    if (!bonusTheme) {
      const std::pair<const ThemeBallsDescription*, const char*> animals[] = {
          {&t.balls.ballpanda, "Panda"}, {&t.balls.balllion, "Lion"}, {&t.balls.ballhedgehog, "Hedgehog"},
          {&t.balls.ballbee, "Bee"}, {&t.balls.ballelephant, "Elephant"}};
      for (auto [ball, animal] : animals) {
        // The id joins three parts: the panda ball of Flat01 must be "BallPandaFlat01".
        EXPECT_EQ(ball->id, std::string("Ball") + animal + t.id);
        EXPECT_GE(ball->force, 0);
        EXPECT_GE(ball->resistance, 0);
        EXPECT_GE(ball->coins, 0);
      }
      // Login bonus themes are gained by day and cover no stretch of the path, so they would break
      // the check for gaps below.
      if (t.unlock.type != "loginBonus") path.push_back(&t);
    }
    if (t.unlock.type == "stageClear") {
      // Stages count from 0, so a theme that starts at stage 10 unlocks after 10 clears, those of
      // stages 0 to 9.
      EXPECT_EQ(t.unlock.amount, t.fromStage) << "switches on its first stage";
    }
  }
  // Fatal because front() and back() are undefined on an empty vector.
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front()->id, "Flat01");
  EXPECT_EQ(path.front()->unlock.type, "install");
  EXPECT_EQ(path.front()->fromStage, 0);
  for (size_t i = 1; i < path.size(); ++i) {
    EXPECT_GT(path[i - 1]->toStage, path[i - 1]->fromStage) << path[i - 1]->id;
    // Each theme starts right after the previous one ends, with no gap or overlap: if one ends at
    // 9, the next starts at 10. The loop checks the end of each theme but the last, whose -1 would
    // fail the comparison above.
    EXPECT_EQ(path[i]->fromStage, path[i - 1]->toStage + 1) << path[i]->id;
  }
  EXPECT_EQ(path.back()->toStage, -1) << "the last theme is open-ended";
}

TEST_F(Content, LoginBonusHasDaysOneToFive) {
  std::vector<int> days;
  for (const LoginBonusItem& item : loginBonus.bonus) {
    SCOPED_TRACE(item.unlockDay);
    days.push_back(item.unlockDay);
    if (item.type == 1) {
      // Finding the text at position 0 makes this a prefix test.
      EXPECT_EQ(item.prefab.rfind("Player/BallPlayer", 0), 0u) << item.prefab;
      EXPECT_NE(item.prefab, "Player/BallPlayerMetal01") << "the default skin is not a bonus";
      // The effect is optional, and its kind is checked only when one is named.
      if (!item.prefabEffect.empty()) {
        EXPECT_EQ(item.effectScriptType, 1) << "the only effect kind the ball plays";
      }
    } else {
      // Type 1 was handled above, so any other value than 2 ends the test before the id is looked
      // up as a theme.
      ASSERT_EQ(item.type, 2);
      const ThemeData* theme = themes.FindTheme(item.id);
      ASSERT_NE(theme, nullptr) << item.id;
      EXPECT_EQ(theme->unlock.type, "loginBonus");
      // Selectable once the count of the next bonus day reaches the amount:
      // right after this day was taken.
      EXPECT_EQ(theme->unlock.amount, item.unlockDay + 1);
    }
  }
  // The file may list the days in any order. After sorting, a repeated or missing day shows up as
  // a difference, as in 1, 2, 2, 4, 5.
  std::sort(days.begin(), days.end());
  EXPECT_EQ(days, (std::vector<int>{1, 2, 3, 4, 5}));
}

}  // namespace
