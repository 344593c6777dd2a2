// The offline reward on the home screen: coming back after hours away opens
// its window with the amount, and Collect pays it through the coin count-up.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ads/IronSourceService.h"
#include "arena/Utils.h"
#include "game/GameFixture.h"
#include "platform/Handlers.h"
#include "platform/WallClock.h"
#include "platform/ui/Text.h"
#include "progression/UpdatesController.h"
#include "ui/UIController.h"

namespace {

using Torvelle::UIControllerBase;

class WelcomeRewardFlow : public GameTest::Fixture {
 protected:
  void TearDown() override {
    GameTest::Fixture::TearDown();
    platform::WallClock::UseSystem();
    platform::WallClock::UseSystemTimeZone();
  }
  // Takes today's login bonus (it comes first) and returns to the home screen
  // as after `secondsAway` in the background.
  void ComeBackAfter(int64_t secondsAway) {
    platform::Handlers::Invoke("GameController.AcceptLoginBonus", "");
    Frame();
    game->flagAppResumed = false;
    game->welcomeReward.SetLastPlayTime(platform::WallClock::NowUnixSeconds() - secondsAway);
    game->OnApplicationFocus(true);
    Frame();
  }
  std::string Label(const std::string& path) const {
    platform::GameObject* o = UIControllerBase::FindPath(game->uiController->UIWelcomeRewardScreen, path);
    auto* t = o ? o->GetComponent<platform::ui::Text>() : nullptr;
    return t ? t->GetText() : "<none>";
  }
};

TEST_F(WelcomeRewardFlow, ThreeHoursAwayShowTheAmountAndCollectPaysIt) {
  ComeBackAfter(3 * 3600);
  const int reward = game->welcomeReward.GetReward(game->updatesController->GetUpdateCoinsPercent());
  ASSERT_GT(reward, 0);
  Torvelle::UIController* ui = game->uiController;
  ASSERT_TRUE(UIControllerBase::IsShowing(ui->UIWelcomeRewardScreen));
  EXPECT_EQ(Label("UIComeBackReward/Root/PanelInside/TextRewardedCoin"),
            Torvelle::Utils::GetTextWithDecimal(static_cast<float>(reward), 2));
  platform::GameObject* doubleButton =
      UIControllerBase::FindPath(ui->UIWelcomeRewardScreen, "UIComeBackReward/Root/ButtonDouble");
  ASSERT_NE(doubleButton, nullptr);
  EXPECT_EQ(doubleButton->ActiveSelf(), game->ironSourceService && game->ironSourceService->IsRewardVideoAvailable());

  const int before = game->currentCoins;
  Tap("UIWelcomeRewardScreen/UIComeBackReward/Root/ButtonCollect");
  EXPECT_FALSE(UIControllerBase::IsShowing(ui->UIWelcomeRewardScreen));
  EXPECT_EQ(EventCount("Offline Earnings"), 1);
  Seconds(6.0f);  // the count-up
  EXPECT_EQ(game->currentCoins, before + reward);
  EXPECT_FALSE(game->welcomeReward.IsRewardTime());
}

TEST_F(WelcomeRewardFlow, TenMinutesAwayGiveNothing) {
  ComeBackAfter(10 * 60);
  EXPECT_FALSE(UIControllerBase::IsShowing(game->uiController->UIWelcomeRewardScreen));
}

// The window shows what the time away earned; leaving the game before taking
// it (a switch away and back, a pause, a quit) keeps it, and the time away
// goes on counting.
TEST_F(WelcomeRewardFlow, LeavingBeforeCollectingKeepsTheReward) {
  struct Case {
    const char* how;
    int64_t away;  // seconds in the background
    std::function<void()> leaveAndComeBack;
  };
  const Case cases[] = {
      {"a switch away and back", 0,
       [this] {
         game->OnApplicationFocus(false);
         game->OnApplicationFocus(true);
       }},
      {"a pause of ten minutes", 600,
       [this] {
         game->OnApplicationPause(true);
         platform::WallClock::Advance(600 * 1000);
         game->OnApplicationPause(false);
       }},
      {"a quit, ten minutes, a start", 600,
       [this] {
         game->OnApplicationQuit();
         platform::WallClock::Advance(600 * 1000);
         Restart();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    platform::WallClock::SetUtcOffset(0);
    platform::WallClock::Set(1709640000 * int64_t{1000});  // 2024-03-05 12:00 UTC
    Restart(/*emptyFolder=*/true);
    ComeBackAfter(3 * 3600);
    ASSERT_TRUE(UIControllerBase::IsShowing(game->uiController->UIWelcomeRewardScreen));
    const float percent = game->updatesController->GetUpdateCoinsPercent();
    const int shown = game->welcomeReward.GetReward(percent);
    c.leaveAndComeBack();
    Frame();
    ASSERT_TRUE(UIControllerBase::IsShowing(game->uiController->UIWelcomeRewardScreen));
    const int reward = game->welcomeReward.GetReward(percent);
    EXPECT_EQ(reward, shown + static_cast<int>(c.away / 60));
    const int before = game->currentCoins + game->remainSumCoins;
    Seconds(0.4f);
    Tap("UIWelcomeRewardScreen/UIComeBackReward/Root/ButtonCollect");
    EXPECT_EQ(game->currentCoins + game->remainSumCoins, before + reward);
    EXPECT_FALSE(game->welcomeReward.IsRewardTime());
  }
}

// A run that ends in play (a crash: no pause, no quit) leaves the in-play
// marker stored. The time away after it still pays, counted from the last
// check in play, and only once: not again after a crash right after taking it.
TEST_F(WelcomeRewardFlow, TimeAwayAfterACrashInPlayPaysOnce) {
  constexpr int64_t kNoon = 1709640000;  // 2024-03-05 12:00 UTC
  platform::WallClock::SetUtcOffset(0);
  platform::WallClock::Set(kNoon * 1000);
  Restart(/*emptyFolder=*/true);
  platform::Handlers::Invoke("GameController.AcceptLoginBonus", "");  // today's bonus comes first
  Frame();
  auto advance = [](int64_t seconds) { platform::WallClock::Advance(seconds * 1000); };
  auto showing = [this] { return UIControllerBase::IsShowing(game->uiController->UIWelcomeRewardScreen); };
  advance(20 * 60);
  game->CheckIngameNotifications();  // as after every stage, back on the home screen
  advance(5 * 60);
  Restart();  // the crash, then a start right away: the 25 minutes were play
  EXPECT_FALSE(showing());
  EXPECT_FALSE(game->welcomeReward.IsRewardTime());
  advance(5 * 60);
  Restart();  // 5 minutes more in play, a crash and a start right away
  advance(3 * 3600);
  Restart();  // a crash, then 3 hours away
  ASSERT_TRUE(showing());
  const int reward = game->welcomeReward.GetReward(game->updatesController->GetUpdateCoinsPercent());
  EXPECT_EQ(reward, 50 + (3 * 3600 - 900) / 60);

  Restart();  // a crash with the window open: the reward is still there
  ASSERT_TRUE(showing());
  EXPECT_EQ(game->welcomeReward.GetReward(game->updatesController->GetUpdateCoinsPercent()), reward);
  const int before = game->currentCoins + game->remainSumCoins;
  Seconds(0.4f);  // the window pops in
  Tap("UIWelcomeRewardScreen/UIComeBackReward/Root/ButtonCollect");
  EXPECT_EQ(game->currentCoins + game->remainSumCoins, before + reward);

  Restart();  // a crash right after taking it
  EXPECT_FALSE(showing());
  EXPECT_FALSE(game->welcomeReward.IsRewardTime());
  EXPECT_EQ(game->currentCoins, before + reward);
  advance(10 * 60);
  Restart();
  EXPECT_FALSE(showing());
}

}  // namespace
