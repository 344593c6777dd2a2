#pragma once
// The game controller's first layer: the references to every other
// controller (set in the scene description), the flags of the play cycle,
// the coins, and what the arena reports upward.
#include <cstdint>

#include "arena/ArenaSupport.h"
#include "core/TranslationService.h"
#include "notifications/NotificationsUtils.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "progression/InflationUtils.h"
#include "progression/WelcomeReward.h"

namespace RorOdoz {
class GameSettingService;
class IronSourceService;
}  // namespace RorOdoz
namespace platform {
class GameNotificationsManager;
}

namespace Torvelle {

class UIController;
class UpgradeTabController;
class StageController;
class CharacterController;
class UpdatesController;
class ThemeController;
class SkinController;
class LoginBonusController;
class CameraController;

class GameBase : public platform::Component, public ArenaGameListener {
 public:
  GameBase();

  void ReadFields(platform::FieldReader& f) override;

  // --- the virtual operations, in their order
  virtual void DrawLevel(bool /*repaintPlayer*/, bool /*repaintSpecialBonusStage*/) {}
  virtual void BuyUpdateForce(bool /*useCoins*/) {}
  virtual void BuyUpdateResistance(bool /*useCoins*/) {}
  virtual void RetryStage() {}
  virtual void ResetLevel() {}
  virtual void GoToSpecialBonusStage() {}
  // The start step: the base part sets the frame rate, loads the coins and
  // shares the inflation numbers.
  void Start() override;

  // --- what the arena reports
  void OnEnemyDestroyed(int coins) override;
  void OnBonusCoinGet(int coins) override;
  bool IsDoubleCoins() const override { return flagCoinX2; }
  bool FlagCoinX2() const { return flagCoinX2; }
  InflationUtils* GetInflationUtils() { return &inflationUtils; }

  // The stage number shown to the player (the stage index + 1).
  int StageNumber() const;

  // The coins the player owns: the counted ones and those the count-up has
  // still to add.
  int CoinsOwned() const;
  // The one save of the coins ("currentCoinsInt"): always CoinsOwned, so the
  // stored count is never behind what the player was shown as theirs.
  void SaveCoins();

  // --- references (from the scene description; not owned)
  RorOdoz::GameSettingService* gameSettingService = nullptr;
  UIController* uiController = nullptr;
  StageController* stageController = nullptr;
  CharacterController* characterController = nullptr;
  UpdatesController* updatesController = nullptr;
  ThemeController* themeController = nullptr;
  SkinController* skinController = nullptr;
  LoginBonusController* loginBonusController = nullptr;
  platform::GameObject* optionsLayer = nullptr;
  CameraController* cameraController = nullptr;
  UpgradeTabController* upgradeTabController = nullptr;
  RorOdoz::IronSourceService* ironSourceService = nullptr;
  platform::GameNotificationsManager* gameNotificationsManager = nullptr;

  // --- owned
  InflationUtils inflationUtils;
  WelcomeReward welcomeReward;
  NotificationsUtils notificationsUtils;
  RorOdoz::TranslationService* translationService = nullptr;

  // --- state
  bool flagSendNotifications = false;
  bool flagDestroying = false;
  bool flagPaused = false;
  bool flagEnemiesCreating = false;
  bool flagHomeScreen = true;
  bool flagShowingInNewScene = false;
  bool flagAppResumed = true;
  bool flagInitialized = false;
  bool flagShowSkinNotification = false;
  bool flagShowingPowerUpTutorial = false;
  bool flagUsedContinue = false;
  bool flagShowingTutorial = false;
  float flagShowingTutorialTime = 0;
  bool flagUpdatingLevel = false;
  bool flagRespawn = false;
  bool flagCoinX2 = false;
  int currentCoins = 0;
  int remainSumCoins = 0;
  int stageCoins = 0;
  int addTemporalReward = 0;
  int64_t addTemporalRewardTime = 0;
  int timesDeadInStage = 0;
  int lifeSaveCount = 0;

 protected:
  bool RewardVideoAvailable() const;
};

}  // namespace Torvelle
