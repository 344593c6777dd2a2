// The game controller's side of the ball-skin and theme screens, the
// tutorials and the dialogs (review, age confirmation).
#include <algorithm>
#include <string>

#include "analytics/AnalyticsService.h"
#include "arena/CharacterController.h"
#include "arena/StageController.h"
#include "core/Settings.h"
#include "game/GameController.h"
#include "platform/GameObject.h"
#include "platform/Handlers.h"
#include "platform/Log.h"
#include "progression/SkinController.h"
#include "progression/ThemeController.h"
#include "progression/UpdatesController.h"
#include "ui/UIController.h"

namespace Torvelle {

using RorOdoz::AnalyticsService;
using RorOdoz::EventData;

void GameController::RegisterScreenHandlers() {
  AddHandlers({
      {"ShowSkinsLayer", [this] { ShowSkinsLayer(); }},
      {"ShowThemeLayer", [this] { ShowThemeLayer(); }},
      {"ShowOptionsLayer", [this] { ShowOptionsLayer(); }},
      {"BuyNewSkin", [this] { BuyNewSkinWithCoins(); }},
      {"HideReviewScreen", [this] { HideReviewScreen(); }},
      {"GoToPlayStore", [this] { GoToPlayStore(); }},
      {"AgeConfirmPlay", [this] { AgeConfirmPlay(); }},
  });
}

std::string GameController::SkinScreenStageBucket(int stageIndex) {
  if (stageIndex >= 0 && stageIndex <= 5) return "0-5";
  if (stageIndex >= 6 && stageIndex <= 10) return "6-10";
  if (stageIndex >= 11 && stageIndex <= 15) return "11-15";
  if (stageIndex >= 16 && stageIndex <= 20) return "16-20";
  return "21+";
}

namespace {

void HideOptionsPanel(platform::GameObject* optionsLayer) {
  if (optionsLayer && !optionsLayer->IsDestroyed()) optionsLayer->SetActive(false);
}

}  // namespace

void GameController::ShowSkinsLayer() {
  if (!uiController || !skinController) return;
  HideOptionsPanel(optionsLayer);
  uiController->HideOptions(true);
  uiController->DrawUpdates(currentCoins, skinController->GetCurrentSkinData());
  uiController->ShowSkinScreen(*stageController);
  flagShowSkinNotification = false;
  uiController->ShowNotificationBallSkin(false);
  if (characterController) characterController->StopInput();
  AnalyticsService::CustomEvent("Ball Skin Open",
                                EventData{{"stage", SkinScreenStageBucket(stageController->CurrentStage())}});
}

void GameController::ShowThemeLayer() {
  if (!uiController || !themeController) return;
  HideOptionsPanel(optionsLayer);
  uiController->HideOptions(true);
  uiController->SetThemeNumber(static_cast<int>(themeController->GetThemeList(true, false).size()),
                               static_cast<int>(themeController->GetThemeList().size()));
  uiController->ShowThemeScreen();
  if (characterController) characterController->StopInput();
}

void GameController::ShowOptionsLayer() {
  if (optionsLayer && !optionsLayer->IsDestroyed()) {
    optionsLayer->SetActive(!optionsLayer->ActiveSelf());
  } else if (uiController) {
    // Without a separate panel in the scene, the home screen's option list.
    uiController->ToggleOptions();
  }
}

void GameController::BuyNewSkinWithCoins() {
  if (!skinController || !updatesController) return;
  if (!skinController->CanBuyNewSkin()) {
    platform::Log::Info("[Torvelle] Skin unlock: every skin is owned");
    return;
  }
  const float price = updatesController->GetNeccessaryCoinsForNewSkin();
  if (price > static_cast<float>(currentCoins)) {
    platform::Log::Info("[Torvelle] Skin unlock: not enough coins");
    return;
  }
  // What the player gets is written before what they pay: the owned skins
  // file at once, the coins and the next skin price together when the batch
  // ends. A kill in between leaves the skin owned and the coins unpaid. When
  // the file cannot be written (a full disk) nothing is bought: the skin is
  // not owned, no coin is taken, and the player is told.
  const std::string name = skinController->BuyNewSkinOrNothing(false);
  if (name.empty()) {
    platform::Log::Error("[Torvelle] Skin unlock: the purchase could not be saved; no coins were taken");
    if (uiController) uiController->ShowMessageWindow("MessageWindowTitleError", "MessageWindowErrorSaving");
    return;
  }
  RorOdoz::Settings::Batch batch;
  SpendCoins(price);
  FinishSkinGrant(name);
  SaveAndDrawCoins();
  CheckIngameNotifications();
}

void GameController::HideReviewScreen() {
  AnalyticsService::CustomEvent("Review Popup", EventData{{"action", std::string("cancel")}});
  if (uiController) uiController->HideReviewScreen();
}

void GameController::GoToPlayStore() {
  AnalyticsService::CustomEvent("Review Popup", EventData{{"action", std::string("ok")}});
  ReviewScreenHelper::GoToPlayStore();
  if (uiController) uiController->HideReviewScreen();
}

void GameController::AgeConfirmPlay() {
  if (!uiController || !uiController->AgeConfirmTicked()) return;
  uiController->HideAgeConfirmationScreen();
}

void GameController::OfferReviewAfterClear() {
  if (!uiController || !stageController) return;
  if (ReviewScreenHelper::CanShowReviewScreen(stageController->GetStageTheme(stageController->CurrentStage(), false)))
    uiController->ShowReviewScreen();
}

}  // namespace Torvelle
