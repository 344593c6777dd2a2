#pragma once
// The interface layer's controller, first half: the screen model (which root
// is showing), the references into the interface tree bound once by path,
// the text binding, the screen queries and the message window.
//
// Scene: a component of the controllers' object (the one that also carries
// the skin, theme and character controllers). Its field "uiRoot" names the
// interface root to search below (default: the whole scene); every screen
// and window root is found by its own name ("UIHomeScreen", ...).
#include <string>

#include "core/TranslationManager.h"
#include "core/TranslationService.h"
#include "platform/Component.h"
#include "platform/GameObject.h"

namespace platform {
class FieldReader;
}
namespace platform::ui {
class Text;
class Image;
class RectTransform;
class Animator;
}  // namespace platform::ui

namespace RorOdoz {
class GameSettingService;
}

namespace Torvelle {

class UpgradeTabController;

class UIControllerBase : public platform::Component, public RorOdoz::TranslatedTexts {
 public:
  enum class UIScreens : int {
    UNDEFINED = 0,
    HOME = 1,
    PLAY = 2,
    DEAD = 3,
    COMPLETE = 4,
    WELCOME_REWARD = 5,
    BALL_SKIN = 6,
    STAGE_SKIN = 7,
    COLLECT_REWARD = 8,
    LOGIN_BONUS = 9,
    MESSAGE = 10,
    AGE_CONFIRMATION = 11,
    REVIEW = 12,
  };
  static const char* ScreenName(UIScreens screen);  // "HOME", "PLAY", ...

  UIControllerBase();

  void ReadFields(platform::FieldReader& f) override;
  void Awake() override;

  // --- screen queries
  UIScreens CurrentScreen() const;
  bool IsPlayingScreen() const;
  bool IsHomeScreen() const;
  bool IsBallSkinScreen() const;
  bool IsThemeSkinScreen() const;
  bool IsRewardScreen() const;
  bool IsLoginBonusScreen() const;
  std::string GetScreenName() const;  // analytics name: "Main Screen", ...

  // --- message window
  void ShowMessageWindow(const std::string& translationTitleKey, const std::string& translationMessageKey);
  void HideMessageWindow();

  // --- text binding (an empty subObjectId means the object's own text)
  void SetTextMesh(platform::GameObject* obj, const std::string& subObjectId, const std::string& text);
  void SetTextMeshTranslation(platform::GameObject* obj, const std::string& subObjectId,
                              const std::string& translationId);
  void SetTextMeshTranslation(platform::GameObject* obj, const std::string& subObjectId,
                              const std::string& translationId, int parameter);
  void UpdateTranslationsText() override;
  void UpdatePlayerRank() override {}
  void RepaintText();

  // The back key: the skin screen closes through gameController.HideSkinLayer(),
  // the theme screen through gameController.HideThemeLayer(), the message
  // window through HideMessageWindow(); every other screen ignores it.
  template <class GameControllerT>
  void ProcessBackNavigation(GameControllerT& gameController) {
    switch (BackNavigationAction()) {
      case UIScreens::BALL_SKIN: gameController.HideSkinLayer(); break;
      case UIScreens::STAGE_SKIN: gameController.HideThemeLayer(); break;
      case UIScreens::MESSAGE: HideMessageWindow(); break;
      default: break;
    }
  }
  // The screen the back key acts on this frame (UNDEFINED when the key did
  // not go down); the message window is already closed when it returns MESSAGE.
  UIScreens BackNavigationAction();

  void ReorderUIForNotch() {}
  bool Initialized() const { return initialized; }
  void ShowObjectAfterTime(float waitTime, platform::GameObject* obj);

  // Lookup helpers: a child by "/"-path below parent (whole scene when null).
  static platform::GameObject* FindPath(platform::GameObject* parent, const std::string& path);
  static bool IsShowing(const platform::GameObject* obj);
  static void SetActive(platform::GameObject* obj, bool active);

  // --- screen and window roots (found by name in the scene)
  platform::GameObject* UIHomeScreen = nullptr;
  platform::GameObject* UIPlayScreen = nullptr;
  platform::GameObject* UIDeadScreen = nullptr;
  platform::GameObject* UICompleteScreen = nullptr;
  platform::GameObject* UIThemeScreen = nullptr;
  platform::GameObject* UISkinScreen = nullptr;
  platform::GameObject* UIWelcomeRewardScreen = nullptr;
  platform::GameObject* UILoginBonusScreen = nullptr;
  platform::GameObject* UIPowerUpLayer = nullptr;
  platform::GameObject* UICollectRewardWindow = nullptr;
  platform::GameObject* UIReviewWindow = nullptr;
  platform::GameObject* UIMessageWindow = nullptr;
  platform::GameObject* UIAgeConfirmWindow = nullptr;
  platform::GameObject* UIStageStats = nullptr;
  platform::GameObject* conffetiEffect = nullptr;
  UpgradeTabController* upgradeTabController = nullptr;
  RorOdoz::GameSettingService* gameSettingService = nullptr;

  platform::GameObject* UICompleteScreenRoot = nullptr;
  platform::GameObject* UIPowerUpLayerRoot = nullptr;
  platform::GameObject* UIThemeScreenRoot = nullptr;
  platform::GameObject* UISkinScreenRoot = nullptr;
  platform::GameObject* UICollectRewardRoot = nullptr;
  platform::GameObject* UILoginBonusScreenRoot = nullptr;
  platform::GameObject* UIReviewRoot = nullptr;
  platform::GameObject* UIMessageWindowRoot = nullptr;
  platform::GameObject* UIAgeConfirmRoot = nullptr;

  // --- widget references bound by path at creation
  platform::GameObject* UIPlayerRank = nullptr;
  platform::GameObject* UIPlayerRankImage = nullptr;
  platform::GameObject* UIPlayerRankBronze = nullptr;
  platform::GameObject* UIPlayerRankSilver = nullptr;
  platform::GameObject* UIPlayerRankGold = nullptr;
  platform::GameObject* UIPlayerWing = nullptr;
  platform::GameObject* UIPlayerRespawnEffect = nullptr;
  platform::GameObject* UITextCoinsTotal = nullptr;
  platform::GameObject* debugTextFps = nullptr;
  platform::GameObject* debugUiOptionsLayer = nullptr;
  platform::GameObject* UITextStageCurrent = nullptr;
  platform::GameObject* UITextStageNext = nullptr;
  platform::GameObject* UIIconStage = nullptr;
  platform::GameObject* UIStageDivisionLineParent = nullptr;
  float UIStatsBarWidth = 0;
  platform::GameObject* UIButtonPauseImageOn = nullptr;
  platform::GameObject* UIButtonPauseColliderOn = nullptr;
  platform::GameObject* UIButtonPauseImageOff = nullptr;
  platform::GameObject* UIButtonPauseColliderOff = nullptr;
  platform::GameObject* UIPauseLayer = nullptr;
  platform::GameObject* UIPlayPausedText = nullptr;
  platform::GameObject* UIPlayTutorial = nullptr;
  platform::GameObject* UIPlayTutorialDragText = nullptr;
  platform::GameObject* UIHomeButtonPlay = nullptr;
  platform::GameObject* UIHomeButtonPlayText = nullptr;
  platform::GameObject* UIHomeButtonPlayDoubleCoin = nullptr;
  platform::GameObject* UIHomeCurrentStage = nullptr;
  platform::GameObject* UIHomeCurrentStageText = nullptr;
  platform::GameObject* UIHomeButtonDoubleCoin = nullptr;
  platform::GameObject* UIHomeButtonDoubleSize = nullptr;
  platform::GameObject* UIButtonHomeDoubleSize = nullptr;
  platform::GameObject* UIHomeButtonLifeSaver = nullptr;
  platform::GameObject* UIHomeButtonBonusStage = nullptr;
  platform::GameObject* UISkinTutorial = nullptr;
  // The skin tutorial window over the skin screen ("SkinTutorialWindow").
  platform::GameObject* UISkinTutorialInternal = nullptr;
  platform::GameObject* UIOptionListAnimator = nullptr;
  platform::GameObject* UIButtonVibrationImageOn = nullptr;
  platform::GameObject* UIButtonVibrationImageOff = nullptr;
  platform::GameObject* UIButtonVibrationColliderOn = nullptr;
  platform::GameObject* UIButtonVibrationColliderOff = nullptr;
  platform::GameObject* UIButtonSoundImageOn = nullptr;
  platform::GameObject* UIButtonSoundImageOff = nullptr;
  platform::GameObject* UIButtonSoundColliderOn = nullptr;
  platform::GameObject* UIButtonSoundColliderOff = nullptr;
  platform::GameObject* UIPowerUpTutorialLayer = nullptr;
  platform::GameObject* UIPowerUpPowerButton = nullptr;
  platform::GameObject* UIPowerUpPowerNeedNumber = nullptr;
  platform::GameObject* UIPowerUpPowerCurrentLevel = nullptr;
  platform::GameObject* UIPowerUpPowerNextLevel = nullptr;
  platform::GameObject* UIPowerUpPowerPercentParent = nullptr;
  int UIPowerUpPowerPercentParentWidth = 0;
  platform::GameObject* UIPowerUpPowerPercent = nullptr;
  platform::GameObject* UIPowerUpPowerText = nullptr;
  platform::GameObject* UIPowerUpPowerUpgradeText = nullptr;
  platform::GameObject* UIPowerUpPowerFreeButton = nullptr;
  platform::GameObject* UIPowerUpPowerBuffNumber = nullptr;
  platform::GameObject* UIPowerUpResistanceButton = nullptr;
  platform::GameObject* UIPowerUpResistanceNeedNumber = nullptr;
  platform::GameObject* UIPowerUpResistanceCurrentLevel = nullptr;
  platform::GameObject* UIPowerUpResistanceNextLevel = nullptr;
  platform::GameObject* UIPowerUpResistancePercentParent = nullptr;
  int UIPowerUpResistancePercentParentWidth = 0;
  platform::GameObject* UIPowerUpResistancePercent = nullptr;
  platform::GameObject* UIPowerUpResistanceText = nullptr;
  platform::GameObject* UIPowerUpResistanceUpgradeText = nullptr;
  platform::GameObject* UIPowerUpResistanceFreeButton = nullptr;
  platform::GameObject* UIPowerUpResistanceBuffNumber = nullptr;
  platform::GameObject* UIPowerUpCoinButton = nullptr;
  platform::GameObject* UIPowerUpCoinNumber = nullptr;
  platform::GameObject* UIPowerUpCoinNeedNumber = nullptr;
  platform::GameObject* UIPowerUpCoinText = nullptr;
  platform::GameObject* UIPowerUpCoinUpgradeText = nullptr;
  platform::GameObject* UIPowerUpCoinBuffNumber = nullptr;
  platform::GameObject* UIDeadRetryLayout = nullptr;
  platform::GameObject* UIDeadCountDownLayout = nullptr;
  platform::GameObject* UIDeadTryPowerUpLayout = nullptr;
  platform::GameObject* UICompleteCoinText = nullptr;
  platform::GameObject* UICompleteDoubleText = nullptr;
  platform::GameObject* UICompleteNoThanksText = nullptr;
  platform::GameObject* UICompleteClearText = nullptr;
  platform::GameObject* UICompleteUpgradeInfoPower = nullptr;
  platform::GameObject* UICompleteUpgradeInfoResistance = nullptr;
  platform::GameObject* UICompleteUpgradeInfoCoin = nullptr;
  platform::GameObject* UICompleteCurrentStageIcon = nullptr;
  platform::GameObject* UICompleteNextStageIcon = nullptr;
  platform::GameObject* UICompleteProgressBar = nullptr;
  platform::GameObject* UICompleteProgressNumberText = nullptr;

  bool isOptionsVisible = false;
  bool canShowOptions = true;
  int debugMode = 1;
  int powerUpADLastStageShowed = 0;
  // Scene field "showAgeConfirmationAtStart": offer the age confirmation
  // when the interface starts (until it was accepted once).
  bool showAgeConfirmationAtStart = false;

 protected:
  // Binds every root and path; a missing one is logged once as an error.
  void BindReferences();
  platform::GameObject* Bind(platform::GameObject* parent, const std::string& path);
  platform::GameObject* FindRoot(const std::string& name);

  RorOdoz::TranslationService* translationService = nullptr;
  bool initialized = false;
  bool bound_ = false;
  std::string uiRootName_;
};

}  // namespace Torvelle
