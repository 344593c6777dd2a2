#pragma once
// The game controller: the one object of the game scene that wires the
// other controllers at start, runs the frame step (coin count-up, lighting
// blend while the camera travels, arrival at a new stage, the clear and
// loss checks) and drives the stage flow: play, waves, the complete screen,
// the continue to the next stage, the loss screen, retry, the life saver,
// the special bonus stage and the full reset. Scene object "GameController";
// the other controllers find it by that name.
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "game/GameBaseWithAdAndDebug.h"
#include <nlohmann/json_fwd.hpp>

#include "platform/Math.h"

namespace Torvelle {

class GameController : public GameBaseWithAdAndDebug {
 public:
  static void RegisterComponent();  // "GameController" and its button handlers
  static GameController* Find();

  GameController();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationPause(bool pause) override;
  void OnApplicationFocus(bool focus) override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

  void DrawLevel(bool repaintPlayer, bool repaintSpecialBonusStage) override;

  // --- stage flow
  void StartPlay();
  void PauseResume();
  void NextLevel();
  void NextLevelFromSpecialBonusStage();
  void ContinueToNextStageWithOutDouble();
  void ContinueToNextStageAfterDouble();
  void ContinueToNextStage();
  void NextStage();
  void RetryStage() override;
  void GoToRetryStage();
  void ShowInterstitialAndRetryStage();
  void ShowIntersitialAndRetryStageForNoThanks();
  void ResetStage();
  void ResetLevel() override;
  void ResetGame();
  void GoToSpecialBonusStage() override;
  void ProcessUpdateLifeSave();
  void ResetLifeSave();
  void RespawnNow();

  // --- home-screen actions
  void BuyUpdateForce(bool useCoins) override;
  void BuyUpdateResistance(bool useCoins) override;
  void BuyUpdateCoins();
  void BuyNewSkin();
  void ShowPowerUpTutorial();
  void CheckIngameNotifications();
  void KeepInPlayMarker();
  void HideSkinLayer();
  void HideThemeLayer();
  void ChangeSkin(const std::string& newSkin);
  void ChangeTheme(const std::string& newTheme);
  void AcceptLoginBonus();
  void AcceptWelcomeReward();

  // --- rewarded offers: request, completion and failure handlers
  // (GameControllerOffers.cpp); registers their button handlers.
  void RegisterOfferHandlers();
  void ShowAdForFreeForce();
  void ShowAdForFreeResistance();
  void ShowAdForFreeBall();
  void ShowAdAndDoubleWelcomeReward();
  void ShowAdAndContinue();
  void ShowAdAndDouble();
  void ShowAdForDoubleCharacterSize();
  void ShowAdAndDoubleStartCoins();
  void ShowAdAndGoSpecialBonusStage();
  void ShowAdForLifeSave();
  void ShowAdForFreePowerComplete(const platform::AdPlacement& placement);
  void ShowAdForFreeResistanceComplete(const platform::AdPlacement& placement);
  void ShowAdForFreeBallComplete(const platform::AdPlacement& placement);
  void ShowAdAndDoubleWelcomeRewardComplete(const platform::AdPlacement& placement);
  void ShowAdAndContinueComplete(const platform::AdPlacement& placement);
  void ShowAdAndDoubleComplete(const platform::AdPlacement& placement);
  void ShowAdForDoubleCharacterSizeComplete(const platform::AdPlacement& placement);
  void ShowAdAndDoubleStartCoinsComplete(const platform::AdPlacement& placement);
  void ShowAdAndGoSpecialBonusStageComplete(const platform::AdPlacement& placement);
  void ShowAdForLifeSaveComplete(const platform::AdPlacement& placement);
  void ShowAdFail(const platform::AdError& error);
  void ShowAdContinueFail(const platform::AdError& error);
  void ShowAdAndDoubleWelcomeRewardFail(const platform::AdError& error);
  // Which visibility rule showed a free-upgrade button: "gameOver" after an
  // even number (at least 2) of losses with the upgrade unaffordable, else "free".
  std::string GetPowerUpFreeTypeForForce(int stageCoins, int deadInStageCount) const;
  std::string GetPowerUpFreeTypeForResistance(int stageCoins, int deadInStageCount) const;
  // The collect button of the doubled welcome reward.
  void GetDoubleWelcomeReward();

  // --- ball-skin and theme screens, tutorials and dialogs
  // (GameControllerScreens.cpp); registers their button handlers.
  void RegisterScreenHandlers();
  void ShowSkinsLayer();
  void ShowThemeLayer();
  void ShowOptionsLayer();
  // The skin screen's priced unlock: grants the next skin, then pays the
  // new-skin price from currentCoins; nothing without enough coins, with
  // every skin owned, or when the owned skins cannot be saved (the message
  // window says so).
  void BuyNewSkinWithCoins();
  void HideReviewScreen();
  void GoToPlayStore();
  // The age window's play button: accepted only with the box ticked.
  void AgeConfirmPlay();
  // After the clear screen: the review window when the rule allows it.
  void OfferReviewAfterClear();
  // The "Ball Skin Open" bucket of a 0-based stage index.
  static std::string SkinScreenStageBucket(int stageIndex);

  // The frame's clear and loss checks (also reached by the frame step).
  void ProcessStageClear();
  void ProcessStageDead();

  // The renderer's fog colour and gradient ambient light.
  static void ChangeColorSettings(platform::Color fogColor, platform::Color ambientSkyColor,
                                  platform::Color ambientEquatorColor, platform::Color ambientGroundColor);
  // One count-up step of the coin counter (k = addCoinWithInflaction);
  // false when nothing was left to count.
  static bool CoinCountUpStep(float k, int& currentCoins, int& remainSumCoins);
  // The "Power Up First" bucket of a 0-based stage index.
  static std::string StageBucket(int stageIndex);
  void SaveAndDrawCoins();
  bool SpendCoins(float price);  // false (nothing taken) when the coins do not reach it
  void FinishSkinGrant(const std::string& name);
  void FinishUpgradePurchase();
  // Every flag of the play cycle by name (the automation state "flags").
  nlohmann::json FlagsJson() const;

  float addCoinWithInflaction = 0.5f;
  float moveToNextStageFogAnimationTime = 0;
  bool startChangeStageIllumination = false;

 private:
  // Button handlers "GameController.<name>"; their tokens go when it does.
  using NamedHandler = std::pair<const char*, std::function<void()>>;
  void AddHandlers(std::initializer_list<NamedHandler> handlers);
  void AddHandler(const char* name, std::function<void(const std::string&)> fn);

  // The latest scheduled wave: an earlier schedule's wait ends without a wave.
  int enemyWaveRound_ = 0;

  void ArrivalSteps();
  void LightingBlend();
  void StartLightingTransition();
  void ShowHomeScreenNow(int deadCount);
  void DrawEnemiesAfterTime(float wait);
  void ShowCharacterInNewStage(float wait);
  void ShowCompleteScreenAfterTime(float wait);
  void ShowDeadScreenAfterTime(float wait);
  void ProcessDeadEvents();
  void FinalizeAutoData();
  void SuccessHaptic();
  bool VibrationEnabled() const;
  float CoinStep() const;
  platform::Vector3 CurrentStagePosition() const;

  std::vector<int> handlerTokens_;
  int stateToken_ = -1;
  std::vector<int> extraStateTokens_;
};

}  // namespace Torvelle
