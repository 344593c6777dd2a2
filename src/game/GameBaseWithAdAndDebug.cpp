// The debug panel's commands.
#include "game/GameController.h"

#include "analytics/AnalyticsService.h"
#include "arena/CharacterController.h"
#include "arena/StageController.h"
#include "core/Settings.h"
#include "progression/SkinController.h"
#include "progression/ThemeController.h"
#include "progression/UpdatesController.h"
#include "ui/UIController.h"

namespace Torvelle {

using RorOdoz::AnalyticsService;
using RorOdoz::EventData;
using RorOdoz::Settings;

// --- debug commands

void GameBaseWithAdAndDebug::BuySkins(int number) {
  for (int i = 0; i <= number; ++i) skinController->BuyNewSkin(false);
}

void GameBaseWithAdAndDebug::BuyCoins(float coins) {
  // The amount goes straight into currentCoins and bypasses the remainSumCoins count-up, so the
  // counter jumps instead of climbing. The save sits outside the uiController check below, so the
  // coins are stored even when there is no interface to redraw.
  currentCoins += static_cast<int>(coins);
  if (uiController) {
    uiController->DrawUpdates(currentCoins, skinController->GetCurrentSkinData());
    uiController->DrawCoins(currentCoins);
  }
  SaveCoins();
}

void GameBaseWithAdAndDebug::AllThemes() {
  // Set before the redraw, because the redraw is what brings the forced themes onto the list.
  themeController->debugForceAllThemes = true;
  themeController->ReDrawThemeList();
}

void GameBaseWithAdAndDebug::GoToStage(int stage) {
  // The index has to change first: the character's position, the level drawing and StageNumber()
  // below are read after it and must describe the new stage.
  stageController->GoToStage(stage);
  characterController->MoveCharacterToPosition(stageController->GetCurrentStagePosition());
  DrawLevel(true, false);
  updatesController->CalculateUpdates(StageNumber());
  // Update() skips its clear and loss checks while this is up, so it drops once the new level is
  // laid out.
  flagUpdatingLevel = false;
}

void GameBaseWithAdAndDebug::DeleteAllPrefs() {
  Settings::DeleteAll();
  skinController->ResetBuyedSkins();
}

void GameBaseWithAdAndDebug::ForceSendAnalytics() { AnalyticsService::SendAutoDataToFacebook(true); }

}  // namespace Torvelle
