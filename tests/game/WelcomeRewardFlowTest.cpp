// The offline reward on the home screen: coming back after hours away opens
// its window with the amount, and Collect pays it through the coin count-up.
#include <gtest/gtest.h>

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

}  // namespace
