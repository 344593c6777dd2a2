#pragma once
// The interface layer's controller, second half: what each screen shows.
// Home screen (title, play button, offers, coin counter, rank badge), the
// upgrade panel (tabs, gauges, buy buttons, badges), the stage bar, the play
// overlay (pause layer, drag tutorial), the loss screen's three layouts with
// the continue countdown, the clear screen, the windows opened over them and
// the confetti, wings and respawn effects.
//
// Scene: "UIController" on the controllers' object; the game controller
// drives it. Buttons are bound in the scene to "GameController.<Operation>"
// handlers (the game controller's) and to "UIController.<Operation>" handlers
// (HideMessageWindow, SetVibration, SetSound, ShowPowerTab, ...).
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Sequences.h"
#include "platform/ui/Button.h"
#include "ui/UIControllerBase.h"

namespace Torvelle {

class StageController;
class ThemeController;
class SkinController;
class UpdatesController;
class WelcomeReward;
class LoginBonusController;
struct Skin;

// The three tabs of the upgrade panel ("TabPower", "TabResistence",
// "TabCoin" over the pages "UpgradePower", "UpgradeResistence",
// "UpgradeCoin", below "UIPowerUp/Root").
class UpgradeTabController : public platform::Component {
 public:
  static constexpr float tabSelectedPosY = 89.5f;
  static constexpr float tabUnselectedPosY = 70.5f;
  void Awake() override;
  void ShowCurrentTab();
  void ShowPowerTab();
  void ShowResistenceTab();
  void ShowCoinTab();
  int CurrentTab() const { return currentTab; }

  platform::GameObject* tabPower = nullptr;
  platform::GameObject* tabResistence = nullptr;
  platform::GameObject* tabCoin = nullptr;
  platform::GameObject* tabPowerContent = nullptr;
  platform::GameObject* tabResistenceContent = nullptr;
  platform::GameObject* tabCoinContent = nullptr;
  platform::GameObject* powerUpParent = nullptr;
  platform::GameObject* powerUpParentRoot = nullptr;

 private:
  void Bind();
  void Select(int tab);
  int currentTab = 1;
};

// A buy button whose look follows the player's coins.
// Its press-down and release events are bound in the scene
// ("UpgradeButton.ButtonPressed", "UpgradeButton.ButtonReleased").
class UpgradeButton : public platform::Component, public platform::ui::ButtonOperations {
 public:
  std::string buttonReleasedImage;  // sprite keys; empty keeps the button's own
  std::string buttonPressedImage;
  void SetInsufficientCoins(bool insufficient);
  bool InsufficientCoins() const { return insufficientCoins; }
  void ButtonPressed();
  void ButtonReleased();
  bool RunButtonOperation(const std::string& operation, const std::string& argument) override;
  void ReadFields(platform::FieldReader& f) override;
  void Awake() override;

 private:
  void Apply();
  bool insufficientCoins = false;
  bool pressed = false;
};

// The continue countdown of the loss screen: 5 seconds on a radial fill.
class CountDownHelper : public platform::Component {
 public:
  static constexpr float CountSeconds = 5.0f;
  void Awake() override;
  void Update() override;
  void StartCount();
  void StopCount() { flagIsCounting = false; }
  bool IsCounting() const { return flagIsCounting; }
  float SecondsLeft() const { return startCountTime; }

  platform::GameObject* countDownCircleObject = nullptr;
  platform::GameObject* continueButtonObject = nullptr;

 private:
  void Bind();
  void Draw();
  bool flagIsCounting = false;
  float startCountTime = 0;
};

// The rate-the-game rule: it keeps no state besides the settings keys
// "ReviewShowed", "ReviewShowedCount" and "ReviewLastTimeShowed".
class ReviewScreenHelper {
 public:
  static constexpr int ReviewScreenMaxTimesShow = 3;
  // The window may be offered now: only after a coin bonus stage ("Bonus"),
  // at most once a calendar day, at most 3 times, never once accepted.
  // A true answer counts the showing and stores the time.
  static bool CanShowReviewScreen(const std::string& currentStage);
  // The player accepted: remembered, then the store page opens where the
  // platform has one (its address is the setting "playStoreAddress" of
  // Config/Store); elsewhere the attempt is only logged.
  static void GoToPlayStore();
  static void GoToAppStore();
  static void SetAsShowed();
  // The store page address from Config/Store (empty, logged, when missing).
  static std::string PlayStoreAddress();
};

class UIController : public UIControllerBase {
 public:
  static constexpr float LoginBonusStartShowCheckTime = 0.5f;
  // Registers UIController, UpgradeTabController, UpgradeButton,
  // CountDownHelper and the "UIController.*" button handlers.
  static void RegisterComponents();
  static UIController* Find();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  void SetUpdatesController(UpdatesController* updates, WelcomeReward* welcome, LoginBonusController* loginBonus);
  UpdatesController* GetUpdatesController() const { return updatesController; }

  // --- home screen (stage numbers are CurrentStage + 1 where shown)
  void ShowHomeScreen(StageController& stageController, int playerCoins, int deadInStageCount, bool isBonusStage,
                      bool canShowAd, bool isSpecialBonusStageUsed);
  void ShowHomeBonusButtons(StageController& stageController, int playerCoins, int deadInStageCount,
                            bool isBonusStage, bool canShowAd, bool isSpecialBonusStageUsed);
  void HideHomeBonusButtons();
  void ShowHomeDoubleCoin();
  void HideHomeDoubleCoin();
  void ShowHomeDoubleSize();
  void HideHomeDoubleSize();
  void ShowHomeLifeSaver();
  void HideHomeLifeSaver();
  void ShowHomeBonusStage();
  void HideHomeBonusStage();
  void ShowDoubleSizeButton(bool visible);
  void ShowHomePlayButtonDoubleCoin();
  void HideHomePlayButtonDoubleCoin();
  void SetPowerUpFreeVisibility(int currentStage, int stageCoins, int deadInStageCount, bool canShowAd);
  void ShowPowerUpButtons(int currentStage);

  // --- counters, stage bar, upgrade panel
  void DrawUI(int currentCoins, StageController& stageController);
  void DrawCoins(int currentCoins);
  void DrawStagesMap(int currentWave, int stageWaveCount);
  void DrawUpdates(int currentCoins, const Skin& currentSkin);
  void UpdatePowerUpButtons(float currentCoins);
  void UpdatePowerUpForceButton(bool insufficientCoins);
  void UpdatePowerUpResistenceButton(bool insufficientCoins);
  void UpdatePowerUpCoinButton(bool insufficientCoins);
  bool IsShowingForceAnimation() const { return flagUpdateForceAnimation; }
  bool IsShowingResistanceAnimation() const { return flagUpdateResistanceAnimation; }
  void StartUpdateForceAnimation(int fromLevel, int toLevel, float fromPercent, float toPercent);
  void StartUpdateResistanceAnimation(int fromLevel, int toLevel, float fromPercent, float toPercent);
  void ShowNotificationPowerUpPower(bool show);
  void ShowNotificationPowerUpResistance(bool show);
  void ShowNotificationPowerUpCoin(bool show);
  void UpdatePlayerRank() override;
  bool CanShowTutorial(StageController& stageController, float coins);
  void ShowPowerUpTutorial();
  void HidePowerUpTutorial();

  // --- play overlay
  void ShowPlayScreen(int currentStage, bool forceDontShowTutorial);
  void HideTutorialIfNeed(int currentStage);
  void HideTutorial(int currentStage);
  void SetPause(bool paused);

  // --- loss and clear screens
  void ShowDeadScreen(StageController& stageController, float totalCoins, bool usedContinue);
  void ResetContinueCountDown();
  void ShowCompleteScreen(ThemeController& themeController, int currentStage, int stageCoins, int totalCoins,
                          bool canShowAd, bool isSpecialBonusStage);
  void ShowCompleteScreenMap(ThemeController& themeController, int currentStage);

  // --- effects
  void ShowConffetiEffect(bool enabled);
  void ShowPlayerWings();
  void MakePlayerWingsFadeOutEffect();
  void HidePlayerWings();
  void ShowRespawnEffect();

  // --- options (the option list on the home screen)
  void ShowOptions();
  void HideOptions(bool animate);
  void ToggleOptions();
  void SetVibration(bool enabled, bool saveToo);
  void SetSound(bool enabled, bool saveToo);

  // --- screens and windows of the next milestone (skin, theme, rewards,
  // login bonus, review): they open and close their roots and set numbers.
  void SetSkinNumber(SkinController& skinController);
  void SetThemeNumber(int unlocked, int total);
  void SkinCheckMax(SkinController& skinController);
  void ShowSkinScreen(StageController& stageController);
  void HideSkinScreen();
  void ShowThemeScreen();
  void HideThemeScreen();
  void ShowNotificationBallSkin(bool show);
  void ShowLoginBonusScreen();
  void HideLoginBonusScreen();
  void ShowWelcomeRewardScreen(int reward, bool canShowAd);
  void HideWelcomeRewardScreen();
  void ShowWelcomeRewardCollectScreen(int reward);
  void HideWelcomeRewardCollectScreen();
  void ShowCollectRewardScreen(int previousMoney, int earnedMoney);
  void HideCollectRewardScreen();
  void ShowReviewScreen();
  void HideReviewScreen();

  // --- skin and theme screens: the unlock button, the tutorial, the lists
  void UpdateBuySkinButton(float currentCoins);
  bool CanShowSkinTutorial(StageController& stageController) const;
  void ShowSkinTutorial();
  void HideSkinTutorial();
  void ShowSkinTutorialInternal();
  void HideSkinTutorialInternal();
  // Builds the skin grid's and the theme list's tiles from the controllers'
  // tile data when it changed (also every frame while a screen is shown).
  void DrawSkinTiles();
  void DrawThemeTiles();
  SkinController* GetSkinController() const { return skinController_; }
  ThemeController* GetThemeController() const { return themeController_; }

  // --- debug overlay: the frame counter "TextFPS" and the layer "UIOptionsLayer";
  // each use moves debugMode on (1 both shown, 2 counter only, 3 none).
  void ToggleDebugVisibility();

  // --- age confirmation
  void ShowAgeConfirmationScreen();
  void HideAgeConfirmationScreen();
  void SwapAgeConfirmSetting();
  void SetAgeConfirmButtonStatus(bool check);
  bool AgeConfirmTicked() const;

  // State for tests and the automation state.
  int ShownDeadLayout() const;  // 0 none, 1 retry, 2 countdown, 3 power-up tutorial
  CountDownHelper* GetCountDown() const;

 private:
  void StepGaugeAnimations(float dt);
  void CloseSkinAndTheme();
  void BindListControllers();
  void SyncScroll(platform::GameObject* scrollView, float& position, float& velocity);
  std::string skinTilesDrawn_;
  std::string themeTilesDrawn_;
  SkinController* skinController_ = nullptr;
  ThemeController* themeController_ = nullptr;
  void ForwardOrClose(const std::string& handler, platform::GameObject* window);
  std::vector<int> handlerTokens_;
  int stateToken_ = -1;

  UpdatesController* updatesController = nullptr;
  WelcomeReward* welcomeReward = nullptr;
  LoginBonusController* loginBonusController = nullptr;

  bool flagUpdateForceAnimation = false;
  float updateForceAnimationFromPercent = 0;
  float updateForceAnimationToPercent = 0;
  int updateForceAnimationToLevel = 0;
  float updateForceAnimationCurrentAnimationTime = 0;
  bool flagUpdateResistanceAnimation = false;
  float updateResistanceAnimationFromPercent = 0;
  float updateResistanceAnimationToPercent = 0;
  int updateResistanceAnimationToLevel = 0;
  float updateResistanceAnimationCurrentAnimationTime = 0;
  platform::SequenceHandle pendingDeadReveal_;
  platform::SequenceHandle pendingBonusCheck_;  // today's tick on the daily bonus window
};

}  // namespace Torvelle
