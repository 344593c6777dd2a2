// The daily bonus on the home screen: the window opens on a first run, its OK
// button takes the day's gift (a skin is owned and worn, a theme is switched
// to) and the window stays closed for the rest of the day.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "game/GameFixture.h"
#include "platform/Handlers.h"
#include "platform/Input.h"
#include "platform/ServiceCalls.h"
#include "platform/automation/GameState.h"
#include "platform/automation/ScriptRunner.h"
#include "platform/ui/Animator.h"
#include "platform/ui/UiSystem.h"
#include "progression/LoginBonusController.h"
#include "progression/SkinController.h"
#include "progression/ThemeController.h"
#include "ui/UIController.h"

namespace GameTest {
namespace {

constexpr const char* OkButton = "UILoginBonusScreen/Root/ButtonOK";

class LoginBonusFlow : public Fixture {
 protected:
  Torvelle::UIController* ui() const { return game->uiController; }

  void TapOk() { Tap(OkButton); }

  // The "day" of every "Login Bonus" event, in order.
  static std::vector<int64_t> BonusDays() {
    std::vector<int64_t> days;
    for (const auto& call : platform::ServiceCalls::All()) {
      if (call.name != "Login Bonus") continue;
      const platform::ParamValue* day = call.params.Find("day");
      if (day && day->IsLong()) days.push_back(day->AsLong());
      else days.push_back(-1);
    }
    return days;
  }

  // The text parameter `key` of every event `name`, in order.
  static std::vector<std::string> EventTexts(const std::string& name, const std::string& key) {
    std::vector<std::string> out;
    for (const auto& call : platform::ServiceCalls::All()) {
      if (call.name != name) continue;
      const platform::ParamValue* v = call.params.Find(key);
      out.push_back(v && v->IsString() ? v->AsString() : "?");
    }
    return out;
  }
};

TEST_F(LoginBonusFlow, FirstRunOkTakesDayOneSkinAndWindowStaysClosedToday) {
  ASSERT_NE(ui(), nullptr);
  ASSERT_NE(game->loginBonusController, nullptr);
  EXPECT_TRUE(ui()->IsLoginBonusScreen());
  const std::string gift = "Player/BallPlayerGold01";
  const int ownedBefore = game->skinController->buyedSkinCount;
  EXPECT_NE(game->skinController->GetCurrentSkin(), gift);

  TapOk();

  EXPECT_FALSE(ui()->IsLoginBonusScreen());
  EXPECT_EQ(RorOdoz::Settings::LoadLong("SettingsLastBonusCount", 0), 2);
  EXPECT_EQ(BonusDays(), std::vector<int64_t>{1});
  const auto& owned = game->skinController->buyedSkinList;
  EXPECT_NE(std::find(owned.begin(), owned.end(), gift), owned.end());
  EXPECT_EQ(game->skinController->buyedSkinCount, ownedBefore + 1);
  EXPECT_EQ(game->skinController->GetCurrentSkin(), gift);
  EXPECT_EQ(RorOdoz::Settings::LoadString("currentSkin", ""), gift);
  EXPECT_EQ(EventTexts("Ball Skin Select", "skinId"), std::vector<std::string>{gift});

  // The next check the same day finds nothing due.
  game->CheckIngameNotifications();
  Frames(3);
  EXPECT_FALSE(ui()->IsLoginBonusScreen());
  EXPECT_FALSE(game->loginBonusController->IsBonusTime());
}

TEST_F(LoginBonusFlow, DayFiveThemeSwitchesTheTheme) {
  // Four days already taken: today's gift is the last day's theme.
  RorOdoz::Settings::Save("SettingsLastBonusCount", int64_t{5});
  game->loginBonusController->lastBonusCount = 5;
  ASSERT_NE(game->themeController->GetTheme(), "Candy01");
  const std::string skinBefore = game->skinController->GetCurrentSkin();

  ASSERT_TRUE(platform::Handlers::Has("GameController.AcceptLoginBonus"));
  platform::Handlers::Invoke("GameController.AcceptLoginBonus", "");
  Frame();

  EXPECT_FALSE(ui()->IsLoginBonusScreen());
  EXPECT_EQ(BonusDays(), std::vector<int64_t>{5});
  EXPECT_EQ(RorOdoz::Settings::LoadLong("SettingsLastBonusCount", 0), 6);
  EXPECT_TRUE(game->themeController->IsThemeSelectable("Candy01"));
  EXPECT_EQ(game->themeController->GetTheme(), "Candy01");
  EXPECT_EQ(platform::GameState::Build()["theme"], "Candy01");
  EXPECT_EQ(EventTexts("Theme Skin Select", "themeid"), std::vector<std::string>{"Candy01"});
  EXPECT_EQ(game->skinController->GetCurrentSkin(), skinBefore);
  EXPECT_NE(game->stageController->GetCurrentGameStage(), nullptr);
}

TEST_F(LoginBonusFlow, ChangeSkinAndThemeIgnoreUnknownOrCurrentNames) {
  const std::string skin = game->skinController->GetCurrentSkin();
  const std::string theme = game->themeController->GetTheme();
  platform::ServiceCalls::Clear();
  platform::Handlers::Invoke("GameController.ChangeTheme", "NoSuchTheme");
  platform::Handlers::Invoke("GameController.ChangeTheme", theme);
  platform::Handlers::Invoke("GameController.ChangeSkin", skin);
  EXPECT_EQ(game->themeController->GetTheme(), theme);
  EXPECT_EQ(game->skinController->GetCurrentSkin(), skin);
  for (const auto& call : platform::ServiceCalls::All()) {
    EXPECT_NE(call.name, "Theme Skin Select");
    EXPECT_NE(call.name, "Ball Skin Select");
  }
}

TEST_F(LoginBonusFlow, TheWindowTicksTheDaysTakenAndTodaysDayHalfASecondLater) {
  auto tick = [this](int day) {
    return Torvelle::UIController::FindPath(ui()->UILoginBonusScreenRoot,
                                            "Rewards/RewardDay" + std::to_string(day) + "/IconCheck");
  };
  auto shown = [&](int day) { return Torvelle::UIController::IsShowing(tick(day)); };
  // The first run opens the window on day 1; Claim takes it, so the next
  // opening shows day 1 ticked at once and day 2 half a second later.
  Seconds(0.4f);
  EXPECT_FALSE(shown(1));
  TapOk();
  EXPECT_EQ(game->loginBonusController->GetBonusCount(), 2);
  ui()->ShowLoginBonusScreen();
  Frame();
  EXPECT_TRUE(shown(1));
  EXPECT_FALSE(shown(2));

  for (int64_t today : {int64_t{1}, int64_t{3}, int64_t{5}, int64_t{6}}) {
    ui()->HideLoginBonusScreen();
    game->loginBonusController->lastBonusCount = today;
    game->loginBonusController->flagShowOneTime = true;
    ui()->ShowLoginBonusScreen();
    Frame();
    EXPECT_FALSE(game->loginBonusController->flagShowOneTime) << today;  // its debug flags cleared
    for (int day = 1; day <= 5; ++day) EXPECT_EQ(shown(day), day < today) << "day " << day << " today " << today;
    Seconds(0.5f);
    for (int day = 1; day <= 5; ++day) EXPECT_EQ(shown(day), day <= today) << "day " << day << " today " << today;
    if (today <= 5) {
      auto* check = tick(static_cast<int>(today))->GetComponent<platform::ui::Animator>();
      EXPECT_TRUE(check->Enabled());
      EXPECT_EQ(check->CurrentStateName(), "Check");  // today's tick pops in
      EXPECT_FALSE(tick(today == 1 ? 2 : 1)->GetComponent<platform::ui::Animator>()->Enabled());
    }
  }
}

}  // namespace
}  // namespace GameTest
