// The game controller's home-screen actions: upgrades, skins, themes, the
// in-game notifications, the login bonus and the welcome reward.
#include <algorithm>
#include "game/GameController.h"

#include "analytics/AnalyticsService.h"
#include "arena/CameraController.h"
#include "arena/PlayerController.h"
#include "arena/CharacterController.h"
#include "arena/StageController.h"
#include "core/Settings.h"
#include "platform/Log.h"
#include "platform/WallClock.h"
#include "progression/LoginBonusController.h"
#include "progression/SkinController.h"
#include "progression/ThemeController.h"
#include "progression/UpdatesController.h"
#include "ui/UIController.h"
#include "game/FogAlpha.h"

namespace Torvelle {

using RorOdoz::AnalyticsService;
using RorOdoz::EventData;
using RorOdoz::Settings;

// --- home-screen actions

std::string GameController::StageBucket(int stageIndex) {
  if (stageIndex >= 0 && stageIndex <= 4) return "0-4";
  if (stageIndex <= 6 && stageIndex >= 5) return "5-6";
  if (stageIndex <= 8 && stageIndex >= 7) return "7-8";
  if (stageIndex <= 10 && stageIndex >= 9) return "9-10";
  return "11+";
}

// The coins after an upgrade was paid: saved, then shown.
void GameController::SaveAndDrawCoins() {
  SaveCoins();
  if (uiController) uiController->DrawCoins(currentCoins);
}

// What every upgrade purchase ends with: the home screen's indicators and the rank.
void GameController::FinishUpgradePurchase() {
  CheckIngameNotifications();
  if (uiController) uiController->UpdatePlayerRank();
}

// Prices are compared as floats with the counted coins only (coins still
// counting up cannot be spent); the price, truncated, is taken.
bool GameController::SpendCoins(float price) {
  if (price > static_cast<float>(currentCoins)) return false;
  currentCoins -= static_cast<int>(price);
  return true;
}

// Each purchase stores the coins paid with the new level and price in one
// batch: a kill keeps all of it or none.
void GameController::BuyUpdateForce(bool useCoins) {
  if (uiController && uiController->IsShowingForceAnimation()) return;
  Settings::Batch batch;
  if (flagShowingPowerUpTutorial) {
    if (uiController) uiController->HidePowerUpTutorial();
    flagShowingPowerUpTutorial = false;
  }
  if (useCoins && !SpendCoins(updatesController->GetNeccessaryCoinsForUpdateForce())) return;
  const UpgradeLevel from = updatesController->GetForceLevels();
  updatesController->BuyForceUpdate();
  updatesController->CalculateUpdates(StageNumber());
  const UpgradeLevel to = updatesController->GetForceLevels();
  if (uiController) {
    uiController->StartUpdateForceAnimation(from.level, to.level, static_cast<float>(from.percent),
                                            static_cast<float>(to.percent));
    uiController->DrawUpdates(currentCoins, skinController->GetCurrentSkinData());
  }
  SaveAndDrawCoins();
  AnalyticsService::CustomEvent("Power Up", EventData{{"power", updatesController->GetForceUpdate()}});
  if (updatesController->GetUpdateForceNewtons() <= 2.0f)
    AnalyticsService::CustomEvent("Power Up First",
                                  EventData{{"stage", StageBucket(stageController->CurrentStage())}});
  FinishUpgradePurchase();
}

void GameController::BuyUpdateResistance(bool useCoins) {
  if (uiController && uiController->IsShowingResistanceAnimation()) return;
  Settings::Batch batch;
  if (useCoins && !SpendCoins(updatesController->GetNeccessaryCoinsForUpdateResistance())) return;
  const UpgradeLevel from = updatesController->GetResistanceLevels();
  updatesController->BuyResistanceUpdate();
  updatesController->CalculateUpdates(StageNumber());
  const UpgradeLevel to = updatesController->GetResistanceLevels();
  if (uiController) {
    uiController->StartUpdateResistanceAnimation(from.level, to.level, static_cast<float>(from.percent),
                                                 static_cast<float>(to.percent));
    uiController->DrawUpdates(currentCoins, skinController->GetCurrentSkinData());
  }
  SaveAndDrawCoins();
  AnalyticsService::CustomEvent("Power Up Resistance",
                                EventData{{"resistance", updatesController->GetResistanceUpdate()}});
  FinishUpgradePurchase();
}

void GameController::BuyUpdateCoins() {
  Settings::Batch batch;
  if (!SpendCoins(updatesController->GetNeccessaryCoinsForUpdateCoins())) return;
  characterController->ShowUpdateEffect();
  updatesController->BuyCoinUpdate();
  updatesController->CalculateUpdates(StageNumber());
  if (uiController) uiController->DrawUpdates(currentCoins, skinController->GetCurrentSkinData());
  SaveAndDrawCoins();
  AnalyticsService::CustomEvent("Power Up Coins", EventData{{"percent", updatesController->GetUpdateCoinsPercent()}});
  FinishUpgradePurchase();
}

void GameController::BuyNewSkin() {
  if (!skinController->CanBuyNewSkin()) return;
  FinishSkinGrant(skinController->BuyNewSkin(false));
}

// What follows every skin unlock: the next skin's price rises, the panel and
// the skin screen's count, the event.
void GameController::FinishSkinGrant(const std::string& name) {
  platform::Log::Info("[Torvelle] Skin Buyed: " + name);
  updatesController->BuyNewSkin();
  if (uiController) {
    uiController->DrawUpdates(currentCoins, skinController->GetCurrentSkinData());
    uiController->SetSkinNumber(*skinController);
    uiController->SkinCheckMax(*skinController);
  }
  AnalyticsService::CustomEvent("Ball Skin Unlock", EventData{{"skinId", skinController->buyedSkinCount}});
}

void GameController::ShowPowerUpTutorial() {
  AnalyticsService::CustomEvent("Tutorial", EventData{{"type", std::string("powerup")}});
  flagShowingPowerUpTutorial = true;
  characterController->SetDoubleCharacterSize(false);
  characterController->ReduceEnemyForce(false);
  RetryStage();
  if (upgradeTabController) upgradeTabController->ShowPowerTab();
  if (uiController) uiController->ShowPowerUpTutorial();
  characterController->StopInput();
}

// While the game is in front and no offline reward waits, the last play time
// holds the in-play marker (twice now), so that time spent playing never counts
// as time away. The focus handler writes it on a return to the game; the run's
// start has no such return (its first gain of focus is not handled), so the
// start and every later check write it here when it is not there yet. A check
// also renews a marker older than a minute: should the run end without a
// pause or quit, the next run counts the time away from the last renewal.
void GameController::KeepInPlayMarker() {
  if (!flagAppResumed || welcomeReward.IsRewardTime()) return;
  const int64_t now = platform::WallClock::NowUnixSeconds();
  const int64_t stored = welcomeReward.GetLastPlayTime();
  if (stored <= now || stored / 2 + WelcomeReward::WRInPlayMarkerRefresh <= now)
    welcomeReward.SetLastPlayTime(2 * now);
}

void GameController::CheckIngameNotifications() {
  if (!uiController || !uiController->Initialized()) return;
  if (uiController->IsHomeScreen() && !uiController->IsBallSkinScreen() && !uiController->IsThemeSkinScreen() &&
      !uiController->IsRewardScreen() && !uiController->IsLoginBonusScreen()) {
    if (loginBonusController && loginBonusController->IsBonusTime())
      uiController->ShowLoginBonusScreen();
    else if (welcomeReward.IsRewardTime())
      uiController->ShowWelcomeRewardScreen(welcomeReward.GetReward(updatesController->GetUpdateCoinsPercent()),
                                            RewardVideoAvailable());
  }
  KeepInPlayMarker();
  uiController->ShowNotificationBallSkin(flagShowSkinNotification);
  const float total = static_cast<float>(currentCoins + remainSumCoins);
  uiController->ShowNotificationPowerUpCoin(updatesController->GetNeccessaryCoinsForUpdateCoins() <= total);
  uiController->ShowNotificationPowerUpResistance(updatesController->GetNeccessaryCoinsForUpdateResistance() <=
                                                  total);
  uiController->ShowNotificationPowerUpPower(updatesController->GetNeccessaryCoinsForUpdateForce() <= total);
}

void GameController::HideSkinLayer() {
  if (uiController) uiController->HideSkinScreen();
  CheckIngameNotifications();
}

void GameController::HideThemeLayer() {
  if (uiController) uiController->HideThemeScreen();
  CheckIngameNotifications();
}

void GameController::ChangeSkin(const std::string& newSkin) {
  if (newSkin == skinController->GetCurrentSkin()) return;
  platform::Log::Info("[Torvelle] Change Player Skin to: " + newSkin);
  skinController->SetSkin(newSkin, true);
  characterController->DrawCharacter(stageController->GetCurrentGameStage(),
                                     stageController->GetCurrentGameStageRadius());
  characterController->StopInput();
  AnalyticsService::CustomEvent("Ball Skin Select", EventData{{"skinId", newSkin}});
  if (uiController) uiController->DrawUpdates(currentCoins, skinController->GetCurrentSkinData());
  updatesController->SetIncreaseBySkin(skinController->GetCurrentSkinData());
}

void GameController::ChangeTheme(const std::string& newTheme) {
  Settings::Batch batch;  // the theme and what the new layout stores, together
  if (!themeController->ValidTheme(newTheme) || newTheme == themeController->GetTheme()) return;
  themeController->SetNewTheme(newTheme);
  stageController->FirstLoadStage(true);
  const bool special = stageController->IsSpecialBonusStage();
  DrawLevel(true, special);
  characterController->StopInput();
  AnalyticsService::CustomEvent("Theme Skin Select", EventData{{"themeid", themeController->GetTheme()}});
  if (special) {
    const platform::Vector3 position = stageController->GetSpecialBonusStagePosition();
    cameraController->ForcePosition(position);
    characterController->MoveCharacterToPosition(position);
    return;
  }
  const auto& lighting = stageController->GetStageGlobalLighting();
  ChangeColorSettings(lighting.GetFogColor(), lighting.GetSkyColor(), lighting.GetEquatorColor(),
                      lighting.GetGroundColor());
  const std::string theme = stageController->GetStageTheme(stageController->CurrentStage(), true);
  SetFogAlpha(themeController->GetFogForTheme(theme), 1.0f);
  themeController->ShowThemeFog(theme);
  themeController->ShowThemeLight(theme);
}

void GameController::AcceptLoginBonus() {
  if (!loginBonusController) {
    if (uiController) uiController->HideLoginBonusScreen();
    return;
  }
  AnalyticsService::CustomEvent("Login Bonus", EventData{{"day", loginBonusController->GetBonusCount()}});
  if (uiController) uiController->HideLoginBonusScreen();
  // The day's ball reaches its file before the day is used up: a kill in
  // between leaves the ball owned and the day still to take (taking it again
  // grants nothing twice). The day, its time and the new selection are then
  // stored together.
  const std::optional<LoginBonusItem> due = loginBonusController->BonusOfTheDay();
  const bool ball = due && due->type == LoginBonusController::LOGIN_BONUS_BALL;
  if (ball) skinController->UnlockBonusBall(due->prefab);
  Settings::Batch batch;
  const std::optional<LoginBonusItem> item = loginBonusController->GetBonusAndProcess();
  CheckIngameNotifications();
  if (!item) return;
  if (item->type == LoginBonusController::LOGIN_BONUS_BALL) {
    if (uiController) uiController->SetSkinNumber(*skinController);
    ChangeSkin(item->prefab);
  } else if (item->type == LoginBonusController::LOGIN_BONUS_STAGE) {
    ChangeTheme(item->id);
  }
}

void GameController::AcceptWelcomeReward() {
  if (uiController) uiController->HideWelcomeRewardScreen();
  const float percent = updatesController ? updatesController->GetUpdateCoinsPercent() : 100.0f;
  {
    // The coins and the restarted offline clock are stored together. Added to
    // what may still be counting up, never in place of it.
    Settings::Batch batch;
    remainSumCoins = std::max(0, remainSumCoins) + welcomeReward.GetRewardAndProcess(percent);
    SaveCoins();
  }
  CheckIngameNotifications();
}

}  // namespace Torvelle
