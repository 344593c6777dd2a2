// The game controller playing the real game scene headless: start-up, a
// stage played to its end and the travel to the next, losses and retries,
// the pause ramp, the free skin, the full reset, and the coin count-up.
#include <gtest/gtest.h>

#include "core/Settings.h"
#include "game/GameFixture.h"
#include "platform/Input.h"
#include "platform/automation/GameState.h"
#include "platform/WallClock.h"
#include "progression/SkinController.h"
#include "ui/UIController.h"

namespace {

using GameTest::Fixture;
using RorOdoz::Settings;
using Torvelle::GameController;

class GameFlow : public Fixture {};

TEST_F(GameFlow, FirstRunShowsStageOneOnTheHomeStateWithNoCoins) {
  EXPECT_TRUE(game->flagInitialized);
  EXPECT_TRUE(game->flagHomeScreen);
  EXPECT_EQ(stage->CurrentStage(), 0);
  EXPECT_EQ(game->currentCoins, 0);
  EXPECT_TRUE(Settings::HasKey("currentCoinsInt"));
  EXPECT_EQ(Settings::LoadInt("currentCoinsInt", -1), 0);
  ASSERT_NE(chars->PlayerObject(), nullptr);
  Frames(60);
  EXPECT_EQ(EnemyCount(), 0);  // no wave is scheduled on the home screen

  nlohmann::json state = platform::GameState::Build();
  EXPECT_EQ(state["coins"], (nlohmann::json{{"current", 0}, {"remain", 0}, {"stage", 0}}));
  EXPECT_EQ(state["flags"]["flagHomeScreen"], true);
  EXPECT_EQ(state["timesDeadInStage"], 0);
  EXPECT_EQ(state["lifeSaveCount"], 0);
  EXPECT_EQ(state["stageCoins"], 0);
  // The first day's login bonus is due: its window opens over the home screen.
  EXPECT_EQ(state["screen"], "LOGIN_BONUS");
  ASSERT_NE(game->uiController, nullptr);
  EXPECT_TRUE(Torvelle::UIControllerBase::IsShowing(game->uiController->UIHomeScreen));
}

TEST_F(GameFlow, AStagePlayedToItsEndPaysItsCoinsAtTheNextStage) {
  game->StartPlay();
  EXPECT_FALSE(game->flagHomeScreen);
  ASSERT_TRUE(WaitForWave());
  EXPECT_EQ(stage->CurrentWave(), 0);
  PushEnemiesOut();
  ASSERT_TRUE(RunUntil([&] { return stage->CurrentWave() != 0; }, 2.0, "the second wave"));
  EXPECT_EQ(stage->CurrentWave(), 1);  // the second wave follows; nothing paid yet
  EXPECT_FALSE(game->flagHomeScreen);
  EXPECT_EQ(game->currentCoins, 0);
  ASSERT_TRUE(ClearStage());
  const int earned = game->stageCoins;
  EXPECT_GT(earned, 0);
  EXPECT_EQ(EventCount("Stage Clear"), 0);
  Seconds(1.5f);
  ASSERT_EQ(EventCount("Stage Clear"), 1);
  EXPECT_EQ(LastEvent("Stage Clear")->params.Find("stage")->AsInt(), 1);

  game->ContinueToNextStageWithOutDouble();
  EXPECT_EQ(EventCount("Stage Clear_noThanks"), 1);
  EXPECT_EQ(stage->CurrentStage(), 1);
  EXPECT_EQ(Settings::LoadInt("currentStage", -1), 1);
  EXPECT_EQ(game->stageCoins, 0);
  EXPECT_EQ(game->remainSumCoins + game->currentCoins, earned);
  // Travel, arrival and the count-up.
  ASSERT_TRUE(RunUntil([&] {
    return !game->flagShowingInNewScene && game->remainSumCoins <= 0 && !game->cameraController->IsArriveToStage();
  }, 15.0, "the arrival and the count-up"));
  Seconds(1.0f);
  EXPECT_TRUE(game->flagHomeScreen);
  EXPECT_FALSE(game->flagShowingInNewScene);
  EXPECT_EQ(game->currentCoins, earned);
  EXPECT_EQ(game->remainSumCoins, 0);
  EXPECT_EQ(game->timesDeadInStage, 0);
  game->OnApplicationPause(true);
  EXPECT_EQ(Settings::LoadInt("currentCoinsInt", -1), earned);
}

TEST_F(GameFlow, LossOnTheFirstAndOnALaterWave) {
  game->StartPlay();
  ASSERT_TRUE(WaitForWave());
  PushPlayerOut();
  ASSERT_TRUE(RunUntil([&] { return game->flagDestroying; }, 1.0, "the loss"));
  EXPECT_EQ(game->timesDeadInStage, 1);
  Seconds(2.0f);
  ASSERT_EQ(EventCount("game_over"), 1);
  EXPECT_EQ(LastEvent("game_over")->params.Find("wave")->AsInt(), 1);
  EXPECT_EQ(EnemyCount(), 0);
  ASSERT_NE(game->uiController, nullptr);
  EXPECT_EQ(game->uiController->ShownDeadLayout(), 1);  // retry

  game->ShowInterstitialAndRetryStage();
  EXPECT_TRUE(game->flagHomeScreen);
  EXPECT_FALSE(game->flagDestroying);
  EXPECT_EQ(game->timesDeadInStage, 1);  // kept by the retry
  EXPECT_EQ(stage->CurrentWave(), 0);

  game->StartPlay();
  ASSERT_TRUE(WaitForWave());
  PushEnemiesOut();
  ASSERT_TRUE(RunUntil([&] { return stage->CurrentWave() != 0; }, 2.0, "the second wave"));
  ASSERT_EQ(stage->CurrentWave(), 1);
  const int coinsBefore = game->currentCoins;
  EXPECT_GT(game->stageCoins, 0);
  ASSERT_TRUE(WaitForWave());
  PushPlayerOut();
  ASSERT_TRUE(RunUntil([&] { return game->flagDestroying; }, 1.0, "the loss"));
  Seconds(2.0f);
  ASSERT_EQ(EventCount("game_over"), 2);
  EXPECT_EQ(LastEvent("game_over")->params.Find("wave")->AsInt(), 2);
  EXPECT_EQ(game->uiController->ShownDeadLayout(), 2);  // the continue countdown
  EXPECT_EQ(game->timesDeadInStage, 2);

  game->ShowIntersitialAndRetryStageForNoThanks();
  EXPECT_EQ(EventCount("Continue_noThanks"), 1);
  EXPECT_EQ(game->stageCoins, 0);  // the failed attempt's coins are lost
  EXPECT_EQ(game->currentCoins, coinsBefore);
  EXPECT_EQ(game->timesDeadInStage, 2);
}

TEST_F(GameFlow, ALifeSaverRespawnsTheBallWithoutALoss) {
  game->StartPlay();
  ASSERT_TRUE(WaitForWave());
  const int enemies = EnemyCount();
  game->lifeSaveCount = 1;
  PushPlayerOut();
  ASSERT_TRUE(RunUntil([&] { return game->lifeSaveCount <= 0 && !game->flagRespawn; }, 10.0, "the respawn"));
  EXPECT_EQ(game->lifeSaveCount, 0);
  EXPECT_FALSE(game->flagRespawn);
  EXPECT_FALSE(game->flagDestroying);
  EXPECT_EQ(game->timesDeadInStage, 0);
  EXPECT_FALSE(chars->IsCharacterOut());
  EXPECT_EQ(EnemyCount(), enemies);
  EXPECT_EQ(EventCount("game_over"), 0);
}

TEST_F(GameFlow, ClearAndLossInTheSameFrame) {
  game->StartPlay();
  ASSERT_TRUE(WaitForWave());
  // The last enemy of the first wave is gone and the ball is beyond the rim
  // when the same frame's checks run.
  for (platform::GameObject* o : platform::GameObject::FindGameObjectsWithTag("Enemy"))
    platform::Object::DestroyImmediate(o);
  PushPlayerOut();
  Frame();
  EXPECT_TRUE(game->flagDestroying);
  EXPECT_EQ(stage->CurrentWave(), 1);  // the clear was handled first
  EXPECT_EQ(game->timesDeadInStage, 1);
  Seconds(1.0f);
  EXPECT_EQ(EnemyCount(), 0);  // the next wave is not placed: the ball is out
}

TEST_F(GameFlow, PauseRampsTheClockToAStopAndBack) {
  game->PauseResume();  // ignored on the home screen
  EXPECT_FALSE(game->flagPaused);
  game->StartPlay();
  ASSERT_TRUE(WaitForWave());
  game->PauseResume();
  EXPECT_TRUE(game->flagPaused);
  Frames(30);
  EXPECT_FLOAT_EQ(platform::Time::TimeScale(), 0.0f);
  game->PauseResume();
  Frames(30);
  EXPECT_FLOAT_EQ(platform::Time::TimeScale(), 1.0f);
}

// On desktop the left mouse button is the finger: pressing it hides the
// drag hint once the hint has shown for its minimum time.
TEST_F(GameFlow, APressHidesTheDragHint) {
  game->StartPlay();
  Frames(2);
  ASSERT_TRUE(game->flagShowingTutorial);
  ASSERT_TRUE(Torvelle::UIControllerBase::IsShowing(game->uiController->UIPlayTutorial));
  platform::Input::MousePress(270, 300);
  Frames(10);
  platform::Input::MouseRelease(270, 300);
  Frames(1);
  EXPECT_FALSE(game->flagShowingTutorial);
  EXPECT_FALSE(Torvelle::UIControllerBase::IsShowing(game->uiController->UIPlayTutorial));
}

TEST_F(GameFlow, EveryFourthStageUnlocksASkin) {
  struct Case {
    int stageIndex;
    bool unlocks;
  };
  for (Case c : {Case{3, true}, Case{4, false}, Case{7, true}}) {
    SCOPED_TRACE(c.stageIndex);
    game->GoToStage(c.stageIndex);
    game->flagShowSkinNotification = false;
    while (!stage->IsStageFinishWave()) stage->NextWave();  // the stage's last wave was cleared
    const int before = game->skinController->buyedSkinCount;
    const int events = EventCount("Ball Skin Unlock");
    game->ContinueToNextStage();
    EXPECT_EQ(game->skinController->buyedSkinCount, before + (c.unlocks ? 1 : 0));
    EXPECT_EQ(game->flagShowSkinNotification, c.unlocks);
    EXPECT_EQ(EventCount("Ball Skin Unlock"), events + (c.unlocks ? 1 : 0));
    EXPECT_EQ(stage->CurrentStage(), c.stageIndex + 1);
    Seconds(5.0f);
  }
}

TEST_F(GameFlow, FullResetReturnsToStageOneWithNothing) {
  game->BuyCoins(5000);
  EXPECT_EQ(Settings::LoadInt("currentCoinsInt", -1), 5000);
  game->BuyUpdateForce(true);
  EXPECT_LT(game->currentCoins, 5000);
  EXPECT_EQ(EventCount("Power Up"), 1);
  EXPECT_EQ(EventCount("Power Up First"), 1);
  game->BuySkins(1);
  EXPECT_EQ(game->skinController->buyedSkinCount, 3);
  game->GoToStage(9);
  EXPECT_EQ(game->StageNumber(), 10);
  EXPECT_EQ(stage->CurrentWave(), 0);
  Settings::Save("PowerUpTutorialShowed", true);

  game->ResetGame();
  EXPECT_EQ(stage->CurrentStage(), 0);
  EXPECT_EQ(Settings::LoadInt("currentStage", -1), 0);
  EXPECT_EQ(game->currentCoins, 0);
  EXPECT_EQ(Settings::LoadInt("currentCoinsInt", -1), 0);
  EXPECT_FALSE(Settings::LoadBool("PowerUpTutorialShowed", true));
  EXPECT_EQ(game->skinController->buyedSkinCount, 1);
  EXPECT_EQ(game->updatesController->GetForceLevels(), (Torvelle::UpgradeLevel{1, 0}));
}

TEST_F(GameFlow, PurchasesNeedTheirPrice) {
  const float price = game->updatesController->GetNeccessaryCoinsForUpdateCoins();
  game->BuyCoins(price - 1);
  game->BuyUpdateCoins();
  EXPECT_EQ(game->currentCoins, static_cast<int>(price - 1));
  EXPECT_EQ(EventCount("Power Up Coins"), 0);
  game->BuyCoins(1);
  game->BuyUpdateCoins();
  EXPECT_EQ(game->currentCoins, static_cast<int>(price) - static_cast<int>(price));
  EXPECT_EQ(EventCount("Power Up Coins"), 1);
  // The free offer buys a resistance level without coins.
  game->BuyUpdateResistance(false);
  EXPECT_EQ(EventCount("Power Up Resistance"), 1);
}

TEST(GameCoinCountUp, StepsFollowTheRemainder) {
  struct Case {
    float k;
    int remain;
    int firstStep;
  };
  for (Case c : {Case{1, 250, 3}, Case{1, 199, 2}, Case{1, 99, 1}, Case{3, 2, 3}, Case{0.5f, 400, 2}}) {
    int coins = 0, remain = c.remain;
    ASSERT_TRUE(GameController::CoinCountUpStep(c.k, coins, remain));
    EXPECT_EQ(coins, c.firstStep) << c.k << " " << c.remain;
  }
  // k = 1 and 250 coins: the total arrives exactly.
  int coins = 0, remain = 250, steps3 = 0, steps2 = 0;
  while (true) {
    const int before = coins;
    if (!GameController::CoinCountUpStep(1, coins, remain)) break;
    if (coins - before == 3) ++steps3;
    if (coins - before == 2) ++steps2;
  }
  EXPECT_EQ(coins, 250);
  EXPECT_EQ(remain, 0);
  EXPECT_GT(steps3, 0);
  EXPECT_GT(steps2, 0);
  // k = 3 and 2 coins: one step of 3, the remainder ends at -1 and stops.
  coins = 0;
  remain = 2;
  EXPECT_TRUE(GameController::CoinCountUpStep(3, coins, remain));
  EXPECT_EQ(coins, 3);
  EXPECT_EQ(remain, -1);
  EXPECT_FALSE(GameController::CoinCountUpStep(3, coins, remain));
}

TEST(GameStageBucket, BucketsOfTheStageIndex) {
  EXPECT_EQ(GameController::StageBucket(0), "0-4");
  EXPECT_EQ(GameController::StageBucket(4), "0-4");
  EXPECT_EQ(GameController::StageBucket(5), "5-6");
  EXPECT_EQ(GameController::StageBucket(8), "7-8");
  EXPECT_EQ(GameController::StageBucket(10), "9-10");
  EXPECT_EQ(GameController::StageBucket(11), "11+");
}

}  // namespace

namespace {

TEST_F(GameFlow, SpecialBonusStageAndBackToTheSameStage) {
  game->GoToStage(2);
  game->GoToSpecialBonusStage();
  EXPECT_TRUE(game->startChangeStageIllumination);
  ASSERT_TRUE(RunUntil([&] { return stage->IsSpecialBonusStage(); }, 15.0, "the special bonus stage"));
  Seconds(0.5f);
  EXPECT_FALSE(game->startChangeStageIllumination);
  game->StartPlay();
  Seconds(1.0f);
  EXPECT_EQ(EnemyCount(), 0);  // no enemies on the special bonus stage
  for (platform::GameObject* o : platform::GameObject::FindGameObjectsWithTag("SpecialCoin"))
    platform::Object::DestroyImmediate(o);
  Frame();
  EXPECT_TRUE(game->flagHomeScreen);
  Seconds(1.6f);
  EXPECT_EQ(EventCount("Stage Clear"), 1);
  game->ContinueToNextStageWithOutDouble();
  ASSERT_TRUE(RunUntil([&] { return !stage->IsGoFromSpecialBonusStage() && !game->flagShowingInNewScene; }, 15.0,
                       "the way back from the special bonus stage"));
  Seconds(0.5f);
  EXPECT_FALSE(stage->IsSpecialBonusStage());
  EXPECT_EQ(stage->CurrentStage(), 2);
  EXPECT_EQ(stage->CurrentWave(), 0);
}

}  // namespace

namespace {

TEST_F(GameFlow, FocusAndPauseKeepTheClockMarkAndEveryOwnedCoin) {
  // The moment it left, on the real clock: a durable save may take the clock
  // past a second's turn before it is read again.
  const int64_t left = platform::WallClock::NowUnixSeconds();
  game->OnApplicationFocus(false);
  EXPECT_FALSE(game->flagAppResumed);
  EXPECT_GE(game->welcomeReward.GetLastPlayTime(), left);
  EXPECT_LE(game->welcomeReward.GetLastPlayTime(), platform::WallClock::NowUnixSeconds());
  game->OnApplicationFocus(true);
  EXPECT_TRUE(game->flagAppResumed);
  game->welcomeReward.SetLastPlayTime(5);
  game->OnApplicationFocus(true);  // a second gain of focus does nothing
  EXPECT_EQ(game->welcomeReward.GetLastPlayTime(), 5);

  // Pausing during a count-up saves the coins still to count too (an app killed
  // in the background keeps its payout); the count-up itself goes on unchanged.
  game->currentCoins = 40;
  game->remainSumCoins = 300;
  game->OnApplicationPause(true);
  EXPECT_EQ(RorOdoz::Settings::LoadInt("currentCoinsInt", -1), 340);
  game->OnApplicationPause(false);
  Seconds(8.0f);
  EXPECT_EQ(game->currentCoins + game->remainSumCoins, 340);
  EXPECT_LE(game->remainSumCoins, 0);
  // Quitting while coins are still being counted keeps them as well.
  game->currentCoins = 10;
  game->remainSumCoins = 25;
  game->OnApplicationQuit();
  EXPECT_EQ(RorOdoz::Settings::LoadInt("currentCoinsInt", -1), 35);
  // A count-up that ended below zero saves the counted coins.
  game->currentCoins = 36;
  game->remainSumCoins = -1;
  game->OnApplicationPause(true);
  EXPECT_EQ(RorOdoz::Settings::LoadInt("currentCoinsInt", -1), 36);
}

}  // namespace
