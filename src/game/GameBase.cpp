/*
 * Fills the controller references from the scene, shares one set of inflation numbers and keeps
 * the coin counts. Coins reported by the arena gather in stageCoins, which SaveCoins does not
 * include. The stored count is currentCoins plus what remainSumCoins still has to add, and Start
 * loads it back into currentCoins. Start needs the references that ReadFields sets.
 */
#include "game/GameBase.h"

#include <algorithm>

#include "ads/IronSourceService.h"
#include "arena/CharacterController.h"
#include "arena/StageController.h"
#include "arena/CameraController.h"
#include "arena/PlayerController.h"
#include "core/GameSettingService.h"
#include "core/Settings.h"
#include "core/SettingsKeys.h"
#include "platform/FieldReader.h"
#include "platform/Time.h"
#include "platform/notifications/GameNotificationsManager.h"
#include "progression/LoginBonusController.h"
#include "progression/SkinController.h"
#include "progression/ThemeController.h"
#include "progression/UpdatesController.h"
#include "ui/UIController.h"

namespace Torvelle {

namespace {
constexpr int GameFrameRate = 60;
}

GameBase::GameBase() : translationService(&RorOdoz::TranslationService::Instance()) {}

void GameBase::ReadFields(platform::FieldReader& f) {
  f.Read("gameSettingService", gameSettingService);
  f.Read("uiController", uiController);
  f.Read("stageController", stageController);
  f.Read("characterController", characterController);
  f.Read("updatesController", updatesController);
  f.Read("themeController", themeController);
  f.Read("skinController", skinController);
  f.Read("loginBonusController", loginBonusController);
  f.Read("optionsLayer", optionsLayer);
  f.Read("cameraController", cameraController);
  f.Read("upgradeTabController", upgradeTabController);
  f.Read("ironSourceService", ironSourceService);
  f.Read("gameNotificationsManager", gameNotificationsManager);
}

void GameBase::Start() {
  platform::Time::SetTargetFrameRate(GameFrameRate);
  currentCoins = RorOdoz::Settings::Load(RorOdoz::SettingsKeys::currentCoinsInt);
  inflationUtils.Initialize();
  // Both controllers get the address of this object's own member, so they share one instance,
  // which must outlive their use of it. It is initialized before being handed out.
  if (characterController) characterController->SetInflationUtils(&inflationUtils);
  if (updatesController) updatesController->SetInflationUtils(&inflationUtils);
}

void GameBase::OnEnemyDestroyed(int coins) {
  // Enemies destroyed once the character is out earn nothing; with no character controller the
  // coins still count.
  if (characterController && characterController->IsCharacterOut()) return;
  stageCoins += flagCoinX2 ? coins * 2 : coins;
}

// Unlike enemy coins, these count even when the character is out. With flagCoinX2 set, 15 coins
// add 30.
void GameBase::OnBonusCoinGet(int coins) { stageCoins += flagCoinX2 ? coins * 2 : coins; }

// Every save of the coins saves this sum, the moment coins are given: an app
// killed during the count-up (or any time before the next save) would
// otherwise lose them.
int GameBase::CoinsOwned() const { return currentCoins + std::max(0, remainSumCoins); }

void GameBase::SaveCoins() {
  // With 100 counted and 40 still to add this stores 140; a negative remainder counts as 0, so 100
  // is stored.
  RorOdoz::Settings::Save(RorOdoz::SettingsKeys::currentCoinsInt.name, CoinsOwned());
}

// Stage index 4 is shown as 5; without a stage controller the number is 1.
int GameBase::StageNumber() const { return stageController ? stageController->CurrentStage() + 1 : 1; }

bool GameBase::RewardVideoAvailable() const {
  return ironSourceService && ironSourceService->IsRewardVideoAvailable();
}

}  // namespace Torvelle
