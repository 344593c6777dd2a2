// Flow faults a player met, played on the real game scene: a wave that came
// after play had ended, play time counted as time away, a welcome reward that
// wiped a payout still counting up, a special bonus arena whose rim and fall
// disagreed, and a skin kept after a full reset.
#include <algorithm>

#include "game/GameFixture.h"
#include "platform/WallClock.h"
#include "progression/Skin.h"
#include "progression/SkinController.h"
#include "progression/WelcomeReward.h"
#include "ui/UIController.h"

namespace {

using Torvelle::UIControllerBase;

class FlowFaults : public GameTest::Fixture {
 protected:
  // Noon: the minutes the cases move the clock on never reach the next day,
  // whose daily bonus would come before anything else on the home screen.
  void BeforeSceneLoad() override {
    platform::WallClock::SetUtcOffset(0);
    platform::WallClock::Set(int64_t{1709640000} * 1000);  // 2024-03-05 12:00 UTC
  }
  void TearDown() override {
    GameTest::Fixture::TearDown();
    platform::WallClock::UseSystem();
    platform::WallClock::UseSystemTimeZone();
  }
  void SetUp() override {
    GameTest::Fixture::SetUp();
    // The first run's daily bonus comes first.
    platform::Handlers::Invoke("GameController.AcceptLoginBonus", "");
    Frames(2);
  }
  bool RewardWindowShowing() const { return UIControllerBase::IsShowing(game->uiController->UIWelcomeRewardScreen); }
};

TEST_F(FlowFaults, AWaveScheduledBeforeARetryNeverComes) {
  // A clean start for the size of the first wave.
  game->StartPlay();
  ASSERT_TRUE(WaitForWave());
  const int wave = EnemyCount();
  ASSERT_GT(wave, 0);
  game->GoToRetryStage();
  Frames(2);

  struct Case {
    const char* what;
    bool playAgain;  // Play pressed again at once after the retry
  } cases[] = {{"retry from the pause layer", false}, {"retry, then play again at once", true}};
  for (const Case& c : cases) {
    game->StartPlay();
    Frames(6);  // within the 0.5 s before the wave
    game->PauseResume();
    Frames(20);  // the clock ramps to a stop; the wave's wait stands still
    game->GoToRetryStage();
    if (c.playAgain) {
      Frames(1);
      game->StartPlay();
    }
    Seconds(2.0f);
    if (c.playAgain) {
      EXPECT_EQ(EnemyCount(), wave) << c.what;  // one wave, not two
      EXPECT_FALSE(game->flagHomeScreen) << c.what;
    } else {
      EXPECT_EQ(EnemyCount(), 0) << c.what;
      EXPECT_TRUE(game->flagHomeScreen) << c.what;
      EXPECT_FALSE(game->flagEnemiesCreating) << c.what;
      EXPECT_FALSE(chars->IsCharacterOut()) << c.what;  // the idle ball stays on its arena
    }
    game->GoToRetryStage();
    Frames(2);
  }
}

TEST_F(FlowFaults, TimeSpentPlayingIsNotTimeAway) {
  struct Case {
    const char* what;
    bool inBackground;
    bool rewardDue;
  } cases[] = {{"twenty minutes of play", false, false}, {"twenty minutes in the background", true, true}};
  for (const Case& c : cases) {
    game->StartPlay();
    Frames(5);
    if (c.inBackground) game->OnApplicationPause(true);
    platform::WallClock::Advance(20 * 60 * 1000);
    if (c.inBackground) game->OnApplicationPause(false);
    game->GoToRetryStage();  // back on the home screen, which checks what is due
    Frames(2);
    EXPECT_EQ(game->welcomeReward.IsRewardTime(), c.rewardDue) << c.what;
    EXPECT_EQ(RewardWindowShowing(), c.rewardDue) << c.what;
    if (c.rewardDue) game->AcceptWelcomeReward();
    Frames(2);
  }
}

TEST_F(FlowFaults, ThePlainCollectAddsToAPayoutStillCountingUp) {
  game->remainSumCoins = 500;  // a stage payout on its way into the counter
  const int before = game->currentCoins;
  game->flagAppResumed = false;
  game->welcomeReward.SetLastPlayTime(platform::WallClock::NowUnixSeconds() - 3 * 3600);
  game->OnApplicationFocus(true);
  Frames(1);
  ASSERT_TRUE(RewardWindowShowing());
  const int reward = game->welcomeReward.GetReward(game->updatesController->GetUpdateCoinsPercent());
  const int counting = game->currentCoins + game->remainSumCoins;
  game->AcceptWelcomeReward();
  EXPECT_EQ(game->currentCoins + game->remainSumCoins, counting + reward);
  Seconds(8.0f);
  EXPECT_EQ(game->currentCoins, before + 500 + reward);
}

TEST_F(FlowFaults, TheSpecialBonusArenaFallsAtTheRimItShows) {
  game->GoToSpecialBonusStage();
  ASSERT_TRUE(RunUntil([&] { return stage->IsSpecialBonusStage() && !game->flagShowingInNewScene; }, 15.0,
                       "the special bonus arena on show"));
  game->StartPlay();
  Frames(2);
  platform::GameObject* special = stage->SpecialBonusStageObject();
  ASSERT_NE(special, nullptr);
  const float shown = Torvelle::RenderedWidth(special) * 0.5f;  // the arena as drawn
  ASSERT_NE(shown, stage->Stages()[0].main.Get() ? Torvelle::RenderedWidth(stage->Stages()[0].main.Get()) * 0.5f : 0);
  const platform::Vector3 c = special->transform()->LocalPosition();
  platform::GameObject* ball = chars->PlayerObject();
  auto place = [&](float d) {
    ball->transform()->SetLocalPosition({c.x + d, c.y, ball->transform()->LocalPosition().z});
    Frames(2);
  };
  place(shown - 0.05f);
  EXPECT_FALSE(chars->IsCharacterOut());  // still over the arena
  place(shown + 0.05f);
  EXPECT_TRUE(chars->IsCharacterOut());  // just past the rim it sees
}

TEST_F(FlowFaults, AfterAFullResetTheBallWearsAnOwnedSkinWithoutItsBonus) {
  Torvelle::SkinController* skins = game->skinController;
  const Torvelle::Skin* rich = nullptr;
  for (const Torvelle::Skin& s : skins->skinList)
    if (s.increaseCoins > 0 && !s.isBonus) rich = &s;
  ASSERT_NE(rich, nullptr);
  const std::string richSkin = rich->skinFile;
  while (skins->CanBuyNewSkin()) skins->BuyNewSkin(false);
  game->ChangeSkin(richSkin);
  ASSERT_EQ(skins->GetCurrentSkin(), richSkin);
  EXPECT_EQ(game->updatesController->playerUpdates.playerCoinsIncreased, static_cast<float>(rich->increaseCoins));

  game->ResetGame();
  Frames(2);
  const std::string worn = skins->GetCurrentSkin();
  EXPECT_NE(std::find(skins->buyedSkinList.begin(), skins->buyedSkinList.end(), worn), skins->buyedSkinList.end())
      << worn;
  EXPECT_EQ(RorOdoz::Settings::LoadString("currentSkin", ""), worn);
  // The lost skin's bonuses are gone with it.
  EXPECT_EQ(game->updatesController->playerUpdates.playerCoinsIncreased,
            static_cast<float>(skins->GetCurrentSkinData().increaseCoins));
  EXPECT_EQ(game->updatesController->playerUpdates.playerForceIncreased,
            static_cast<float>(skins->GetCurrentSkinData().increaseForce));
}

}  // namespace
