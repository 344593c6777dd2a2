// Upgrade curves, levels, prices, enemy strength by stage, the coin formula
// and ranks.
#include <gtest/gtest.h>

#include <vector>

#include "ProgressionFixture.h"
#include "core/Settings.h"
#include "platform/Log.h"
#include "progression/InflationUtils.h"
#include "progression/RankUtils.h"
#include "progression/UpdatesController.h"

using namespace Torvelle;
using RorOdoz::Settings;

namespace {

// Connects one InflationUtils, which holds and stores the curves, to one UpdatesController, which
// buys along them and turns counts into levels and fight numbers. Purchases change the curves at
// once, while the strengths in playerUpdates are read after CalculateUpdates has been given a
// stage. Some tests bypass the controller and use the curves or the rank functions directly.
class Upgrades : public ProgressionTest::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    WithScene();
    // The curves are initialised before the controller receives them, so its first query already
    // finds the stored or start values.
    utils.Initialize();
    updates = controllers_->AddComponent<UpdatesController>();
    updates->SetInflationUtils(&utils);
  }
  InflationUtils utils;
  UpdatesController* updates = nullptr;
};

TEST_F(Upgrades, NewPlayerStartsAtLevelOneWithStartPrices) {
  updates->CalculateUpdates(1);
  EXPECT_EQ(updates->GetForceLevels(), (UpgradeLevel{1, 0}));
  EXPECT_EQ(updates->GetResistanceLevels(), (UpgradeLevel{1, 0}));
  EXPECT_EQ(updates->GetNeccessaryCoinsForUpdateForce(), 100.0f);
  EXPECT_EQ(updates->GetNeccessaryCoinsForUpdateResistance(), 100.0f);
  EXPECT_EQ(updates->GetNeccessaryCoinsForUpdateCoins(), 100.0f);
  EXPECT_EQ(updates->GetNeccessaryCoinsForNewSkin(), 400.0f);
  EXPECT_EQ(updates->GetUpdateCoinsPercent(), 100.0f);
  EXPECT_EQ(updates->playerUpdates.playerForce, 0.0f);
  EXPECT_EQ(updates->playerUpdates.playerResistance, 0.0f);
  EXPECT_EQ(updates->playerUpdates.coins, 100.0f);
  // Two levels of 1 and no coin upgrade give 1 + 1 + 0 - 2 = 0 points. The shown class number is
  // one higher, so a new player is Bronze 1.
  EXPECT_EQ(RankUtils::GetRankLevel(*updates), 0);
  EXPECT_EQ(RankUtils::GetClassAndIconRank(*updates), (ClassAndIconRank{1, "Bronze", "RankBronze1"}));
}

TEST_F(Upgrades, InitializeStoresStartValuesUnderCrossedKeysAndLogsSixLines) {
  platform::LogCapture log;
  InflationUtils fresh;
  utils.ComputeNextCoinUpgrade();  // percent 110, price 150
  fresh.Initialize();
  // The key names do not match their contents: the percent is stored under the key ending in
  // Coins, the price under the one ending in CoinsPercent. Saved games depend on this, and
  // straightening the names on one side alone would swap 110 and 150 on loading.
  EXPECT_EQ(Settings::LoadFloat("currentInflationUpgradeCoins", -1), 110.0f);         // the percent
  EXPECT_EQ(Settings::LoadFloat("currentInflationUpgradeCoinsPercent", -1), 150.0f);  // the price
  EXPECT_EQ(Settings::LoadFloat("currentInflationSkinCoins", -1), 400.0f);
  // The getters return the pair the right way round again, so the crossing stays confined to the
  // storage keys.
  EXPECT_EQ(fresh.GetCoinsUpgrade(), 110.0f);
  EXPECT_EQ(fresh.GetCoinsUpgradePrice(), 150.0f);
  using platform::LogLevel;
  EXPECT_TRUE(log.Has(LogLevel::Info, "-[Torvelle]: Initialize Inflation: Upgrade Force. Value: 1"));
  EXPECT_TRUE(log.Has(LogLevel::Info, "-[Torvelle]: Initialize Inflation: Upgrade Force Coins. Value: 100"));
  EXPECT_TRUE(log.Has(LogLevel::Info, "-[Torvelle]: Initialize Inflation: Upgrade Resistance. Value: 1"));
  EXPECT_TRUE(log.Has(LogLevel::Info, "-[Torvelle]: Initialize Inflation: Upgrade Resistance Coins. Value: 100"));
  EXPECT_TRUE(log.Has(LogLevel::Info, "-[Torvelle]: Initialize Inflation: Upgrade Coins. Value: 110"));
  EXPECT_TRUE(log.Has(LogLevel::Info, "-[Torvelle]: Initialize Inflation: Upgrade Coins Price Coins. Value: 150"));
  // Exactly six. The skin price is loaded without a line of its own, and the coin upgrade computed
  // after the capture began adds none.
  EXPECT_EQ(log.Count(LogLevel::Info), 6u);
}

TEST_F(Upgrades, LevelsOfCounts) {
  struct Case {
    float count;
    int level, percent;
  };
  // Count 1 is level 1, counts 2 and 3 make level 2, and from 4 on a level takes three counts. For
  // count 8: (8 - 4) / 3 = 1 full level above 3, so level 4, with one of three steps done, 33
  // percent. Fractions are cut off first, so 3.9 acts as 3, and a count of 0 is still level 1.
  const std::vector<Case> cases = {{1, 1, 0},  {2, 2, 0},  {3, 2, 50}, {4, 3, 0},  {5, 3, 33}, {6, 3, 66},   {7, 4, 0},
                                   {8, 4, 33}, {9, 4, 66}, {10, 5, 0}, {13, 6, 0}, {0, 1, 0},  {3.9f, 2, 50}};
  for (const Case& c : cases) {
    EXPECT_EQ(UpdatesController::LevelsOfCount(c.count), (UpgradeLevel{c.level, c.percent})) << "count " << c.count;
  }
}

TEST_F(Upgrades, PricesGrowAlongTheirCurves) {
  // Purchase number -> price (or percent) after it.
  struct Row {
    int purchase;
    // A value of -1 marks a column that is not checked in that row.
    float force, resistance, coinPercent, coinPrice, skin;
  };
  // Force and resistance prices move only when a purchase reaches a new level: after purchases 1,
  // 3, 6, 9 and 12. The rows fit factors of 1.23 and 1.3, cut to whole coins at each step, so the
  // cut value feeds the next: 123 * 1.23 = 151.29 gives 151, and 151 * 1.23 = 185.73 gives 185.
  // Coin price (1.5) and skin price (1.075) grow with each purchase, as in 225 * 1.5 = 337.5,
  // stored as 337.
  const std::vector<Row> rows = {
      {1, 123, 130, 110, 150, 430}, {2, 123, 130, 120, 225, 462}, {3, 151, 169, 130, 337, 496},
      {4, 151, 169, 140, 505, 533}, {5, 151, 169, 150, 757, 572}, {6, 185, 219, 160, 1135, 614},
      {8, 185, 219, -1, -1, 709},   {9, 227, 284, -1, -1, 762},   {12, 279, 369, -1, -1, -1}};
  // Purchases add up over the rows, so these must stay in rising order; the inner loop buys just
  // the difference to the row before.
  int done = 0;
  for (const Row& r : rows) {
    while (done < r.purchase) {
      updates->BuyForceUpdate();
      updates->BuyResistanceUpdate();
      updates->BuyCoinUpdate();
      updates->BuyNewSkin();
      ++done;
    }
    EXPECT_EQ(updates->GetNeccessaryCoinsForUpdateForce(), r.force) << "purchase " << r.purchase;
    EXPECT_EQ(updates->GetNeccessaryCoinsForUpdateResistance(), r.resistance) << "purchase " << r.purchase;
    if (r.coinPercent >= 0) {
      EXPECT_EQ(updates->GetUpdateCoinsPercent(), r.coinPercent) << "purchase " << r.purchase;
      EXPECT_EQ(updates->GetNeccessaryCoinsForUpdateCoins(), r.coinPrice) << "purchase " << r.purchase;
    }
    if (r.skin >= 0) {
      EXPECT_EQ(updates->GetNeccessaryCoinsForNewSkin(), r.skin) << "purchase " << r.purchase;
    }
  }
  // Every value is stored at once and read back by a new run.
  InflationUtils reloaded;
  reloaded.Initialize();
  // The force count starts at 1, so twelve purchases leave 13.
  EXPECT_EQ(reloaded.GetForceUpgrade(), 13.0f);
  EXPECT_EQ(reloaded.GetForceUpgradePrice(), 279.0f);
  EXPECT_EQ(reloaded.GetResistanceUpgradePrice(), 369.0f);
}

TEST_F(Upgrades, ResetRestoresAndStoresEveryStartValue) {
  for (int i = 0; i < 5; ++i) {
    updates->BuyForceUpdate();
    updates->BuyResistanceUpdate();
    updates->BuyCoinUpdate();
    updates->BuyNewSkin();
  }
  updates->ResetAllData();
  // Refreshes playerUpdates, so that the player force checked below belongs to the reset levels.
  updates->CalculateUpdates(1);
  EXPECT_EQ(updates->GetForceUpdate(), 1.0f);
  EXPECT_EQ(updates->GetResistanceUpdate(), 1.0f);
  EXPECT_EQ(updates->GetUpdateCoinsPercent(), 100.0f);
  EXPECT_EQ(updates->GetNeccessaryCoinsForUpdateForce(), 100.0f);
  EXPECT_EQ(updates->GetNeccessaryCoinsForNewSkin(), 400.0f);
  EXPECT_EQ(updates->playerUpdates.playerForce, 0.0f);
  // The start values have to be in the settings too, or the next run would load the old curves
  // again.
  EXPECT_EQ(Settings::LoadFloat("currentInflationUpgradeForceCoins", -1), 100.0f);
  EXPECT_EQ(Settings::LoadFloat("currentInflationUpgradeCoinsPercent", -1), 100.0f);
}

TEST_F(Upgrades, PlayerNumbersFollowTheLevelNotTheProgress) {
  updates->BuyForceUpdate();  // count 2: level 2
  updates->BuyForceUpdate();  // count 3: level 2, 50 %
  updates->BuyResistanceUpdate();
  updates->BuyResistanceUpdate();
  updates->BuyResistanceUpdate();  // count 4: level 3
  updates->CalculateUpdates(1);
  // Each full level above the first adds 5.25 force. The 50 percent towards level 3 adds nothing,
  // so count 3 gives the same as count 2.
  EXPECT_EQ(updates->playerUpdates.playerForce, 5.25f);
  // Resistance adds 5 per level above the first: level 3 gives 2 * 5 = 10.
  EXPECT_EQ(updates->playerUpdates.playerResistance, 10.0f);
}

TEST_F(Upgrades, EnemyStrengthByStage) {
  struct Row {
    int stage;
    float force, resistance;
  };
  // Enemies have no strength up to stage 4. After that each stage adds 1.375 force and 0.75
  // resistance, so stage 10 has 6 * 1.375 = 8.25. Past stage 40 the steps shrink to 1.125 and
  // 0.25: stage 50 has 49.5 + 10 * 1.125 = 60.75. Stage 0 is accepted and gives zero.
  const std::vector<Row> rows = {{1, 0, 0},         {4, 0, 0},      {5, 1.375f, 0.75f}, {6, 2.75f, 1.5f},
                                 {10, 8.25f, 4.5f}, {20, 22, 12},   {40, 49.5f, 27},    {50, 60.75f, 29.5f},
                                 {60, 72, 32},      {100, 117, 42}, {0, 0, 0}};
  for (const Row& r : rows) {
    updates->CalculateUpdates(r.stage);
    EXPECT_FLOAT_EQ(updates->playerUpdates.enemyForce, r.force) << "stage " << r.stage;
    EXPECT_FLOAT_EQ(updates->playerUpdates.enemyResistance, r.resistance) << "stage " << r.stage;
  }
}

TEST_F(Upgrades, EffectiveForcesAndTheQuarterAfterAContinue) {
  PlayerUpdates p;
  p.playerForce = 10.5f;
  p.playerForceIncreased = 2;
  p.playerResistance = 5;
  p.playerResistanceIncreased = 0;
  p.enemyForce = 8.25f;
  p.enemyResistance = 4.5f;
  // Each side's force is its own force, plus the skin bonus for the player, less the other side's
  // resistance: 10.5 + 2 - 4.5 = 8.
  EXPECT_FLOAT_EQ(p.GetPlayeForce(), 10.5f + 2 - 4.5f);
  EXPECT_FLOAT_EQ(p.GetEnemyForce(), 8.25f - 5);
  p.reduceEnemyStrength = true;
  // The quarter applies to the enemy's force and to its resistance, so the player gains twice:
  // 12.5 - 1.125 = 11.375 against 8 before.
  EXPECT_FLOAT_EQ(p.GetPlayeForce(), 10.5f + 2 - 4.5f * 0.25f);
  EXPECT_FLOAT_EQ(p.GetEnemyForce(), 8.25f * 0.25f - 5);
  // 2.0625 - 5 is -2.9375. The result is not held at zero, so callers have to cope with a negative
  // enemy force.
  EXPECT_LT(p.GetEnemyForce(), 0.0f);
}

TEST_F(Upgrades, SkinBonusesReachThePlayerNumbers) {
  const Skin skin{.themeName = "Flat01",
                  .name = "balllion",
                  .skinFile = "Flat01/BallLionFlat01",
                  .unlocked = true,
                  .buyed = true,
                  .increaseForce = 2,
                  .increaseResistance = 3,
                  .increaseCoins = 5};
  // The bonuses land in separate Increased fields. The values that come from levels are kept
  // apart, and the two are added when the effective force is asked for.
  updates->SetIncreaseBySkin(skin);
  EXPECT_EQ(updates->playerUpdates.playerForceIncreased, 2.0f);
  EXPECT_EQ(updates->playerUpdates.playerResistanceIncreased, 3.0f);
  EXPECT_EQ(updates->playerUpdates.playerCoinsIncreased, 5.0f);
}

TEST_F(Upgrades, CoinsWithInflation) {
  // The second argument is an extra percentage that is added to the coin upgrade percent before
  // multiplying, and the product is then cut to a whole number.
  EXPECT_EQ(utils.GetCoinsWithInflation(10, 0), 10);
  EXPECT_EQ(utils.GetCoinsWithInflation(0.5f, 0), 1);  // never below 1
  EXPECT_EQ(utils.GetCoinsWithInflation(0, 0), 1);
  // 0.5 * (100 + 300) / 100 = 2, so the minimum of 1 does not come into play.
  EXPECT_EQ(utils.GetCoinsWithInflation(0.5f, 300), 2);
  utils.ComputeNextCoinUpgrade();                     // 110 %
  // The percentages add up instead of compounding: 10 * (110 + 5) / 100 = 11.5, which becomes 11.
  EXPECT_EQ(utils.GetCoinsWithInflation(10, 5), 11);  // 11.5 truncated
  EXPECT_EQ(utils.GetCoinsWithInflation(7, 0), 7);    // 7.7 truncated
}

TEST_F(Upgrades, RanksByPoints) {
  struct Row {
    int points;
    ClassAndRank rank;
    const char* icon;
  };
  // Each class spans ten points. For 19 points the overall number is 20, the class 19 / 10 + 1 = 2
  // and the place within it 10. Gold is the last class, so at 35 points the place runs on to 16
  // while the icon stays at 10.
  const std::vector<Row> rows = {{0, {1, 1, 1}, "RankBronze1"},   {9, {10, 1, 10}, "RankBronze10"},
                                 {10, {11, 2, 1}, "RankSilver1"}, {19, {20, 2, 10}, "RankSilver10"},
                                 {20, {21, 3, 1}, "RankGold1"},   {29, {30, 3, 10}, "RankGold10"},
                                 {35, {36, 3, 16}, "RankGold10"}};
  for (const Row& r : rows) {
    EXPECT_EQ(RankUtils::GetClassAndRank(r.points), r.rank) << r.points;
    EXPECT_EQ(RankUtils::ClassAndIconRankOfPoints(r.points).iconName, r.icon) << r.points;
  }
  // A class number without a name of its own is answered with the lowest class.
  EXPECT_EQ(RankUtils::ClassName(7), "Bronze");
}

TEST_F(Upgrades, RankPointsCountLevelsAndCoinUpgrades) {
  for (int i = 0; i < 3; ++i) updates->BuyForceUpdate();       // count 4: level 3
  for (int i = 0; i < 2; ++i) updates->BuyResistanceUpdate();  // count 3: level 2
  for (int i = 0; i < 4; ++i) updates->BuyCoinUpdate();        // 140 %
  // The four coin upgrades count one point each, next to the two levels. The 2 taken off is the
  // pair of starting levels, so a new player has zero points.
  EXPECT_EQ(RankUtils::GetRankLevel(*updates), 3 + 2 + 4 - 2);
  EXPECT_EQ(RankUtils::GetClassAndIconRank(*updates), (ClassAndIconRank{8, "Bronze", "RankBronze8"}));
}

TEST_F(Upgrades, AnUnwiredControllerReadsTheStoredCurvesAndSaysSo) {
  updates->BuyForceUpdate();
  updates->BuyForceUpdate();
  updates->BuyForceUpdate();  // stored count 4: level 3
  // SetInflationUtils is left out on purpose. The purchases above were stored at once, so this
  // second controller can find them in the settings.
  auto* unwired = controllers_->AddComponent<UpdatesController>();
  platform::LogCapture log;
  unwired->CalculateUpdates(1);
  unwired->GetForceLevels();
  // Two calls ran without curves and one error is expected, so the missing wiring is reported once
  // and not on each query.
  EXPECT_EQ(log.Count(platform::LogLevel::Error), 1u);
  EXPECT_EQ(unwired->GetForceLevels(), (UpgradeLevel{3, 0}));
  EXPECT_EQ(unwired->playerUpdates.playerForce, 10.5f);
}

// A separate fixture without a scene: InflationRatio needs nothing but the settings and the random
// source.
class InflationRatioTest : public ProgressionTest::Fixture {};

TEST_F(InflationRatioTest, StepsRateAndRandomRate) {
  RorOdoz::Settings::Save("ratioTestKey", 5.0f);
  // After the key come the start value, the step, whether the rate is random, and the lower and
  // upper bound of a random rate. The value saved just before has to be there first, since it is
  // read on construction.
  Torvelle::InflationRatio fixed("ratioTestKey", 1, 1.5f, false, 1, 3);
  EXPECT_EQ(fixed.Get(), 5.0f);  // the stored value wins over the start
  fixed.NextValue(-1);           // the default step
  EXPECT_EQ(fixed.Get(), 6.5f);
  // An explicit step replaces the default for this call, and the sum 6.5 + 2 is in the settings
  // straight away.
  fixed.NextValue(2);
  EXPECT_EQ(RorOdoz::Settings::LoadFloat("ratioTestKey", 0), 8.5f);
  fixed.Reset();
  // Reset returns to the start value given to the constructor and stores it, so the 5 loaded at
  // first does not come back.
  EXPECT_EQ(RorOdoz::Settings::LoadFloat("ratioTestKey", 0), 1.0f);

  platform::Random::Seed(7);
  Torvelle::InflationRatio random("ratioTestRandom", 0, 1.5f, true, 1, 3);
  // The start is 0, so the value after one step is the random rate itself and must lie between 1
  // and 3. Had the 100 been used, the upper check would fail.
  random.NextValue(100);  // a random rate ignores the step
  EXPECT_GE(random.Get(), 1.0f);
  EXPECT_LE(random.Get(), 3.0f);
}

}  // namespace
