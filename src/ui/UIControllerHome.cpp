// The home screen.
#include "ui/UIController.h"

#include "arena/StageController.h"
#include "arena/Utils.h"
#include "core/Settings.h"
#include "progression/UpdatesController.h"
#include "ui/UIControllerHelpers.h"

namespace Torvelle {

using namespace ui_helpers;

// --- home screen

void UIController::ShowHomeScreen(StageController& stageController, int playerCoins, int deadInStageCount,
                                  bool isBonusStage, bool canShowAd, bool isSpecialBonusStageUsed) {
  const int n = stageController.CurrentStage() + 1;
  // The play button and the stage caption start hidden and come back together in the delayed
  // callback below.
  SetActive(UIHomeButtonPlay, false);
  SetActive(UIHomeScreen, true);
  SetActive(UIPowerUpLayer, true);
  SetActive(UIDeadScreen, false);
  SetActive(UICompleteScreen, false);
  SetActive(UIPlayScreen, false);
  SetActive(UIStageStats, false);
  SetActive(UIHomeCurrentStage, false);
  SetActive(UIPlayerRank, true);
  CloseSkinAndTheme();
  UpdatePlayerRank();
  // Here playerCoins arrives as the parameter named stageCoins, and the stage passed is n, one
  // above CurrentStage().
  SetPowerUpFreeVisibility(n, playerCoins, deadInStageCount, canShowAd);
  // The callback runs a quarter of a second later, when the objects may be gone, so it holds
  // handles and tests each one instead of keeping raw pointers.
  platform::Handle<GameObject> play(UIHomeButtonPlay);
  platform::Handle<GameObject> caption(UIHomeCurrentStage);
  After(0.25f, [play, caption] {
    if (GameObject* p = play.Get()) p->SetActive(true);
    if (GameObject* c = caption.Get()) c->SetActive(true);
  });
  // Has the last word on UIPowerUpLayer: for n up to 5 it turns off again the layer switched on
  // above.
  ShowPowerUpButtons(n);
  if (CanShowSkinTutorial(stageController)) {
    ShowSkinTutorial();
  } else {
    HideSkinTutorial();
  }
  HideHomePlayButtonDoubleCoin();
  ShowHomeBonusButtons(stageController, playerCoins, deadInStageCount, isBonusStage, canShowAd,
                       isSpecialBonusStageUsed);
}

// Picks the offers by a chain of early returns: no ad means none, then bonus stage, special bonus
// stage, first try, and finally the tries after a loss.
void UIController::ShowHomeBonusButtons(StageController& stageController, int playerCoins, int deadInStageCount,
                                        bool isBonusStage, bool canShowAd, bool isSpecialBonusStageUsed) {
  // Clearing first lets every return below leave no button from the previous showing.
  HideHomeBonusButtons();
  const int n = stageController.CurrentStage() + 1;
  const int c = stageController.CurrentStage();
  if (!canShowAd) return;
  if (isBonusStage) {
    // On a bonus stage double coin is offered only when n is a multiple of 15, such as 15 or 30;
    // otherwise nothing is.
    if (n % 15 == 0) ShowHomeDoubleCoin();
    return;
  }
  if (stageController.IsSpecialBonusStage()) {
    ShowHomeDoubleCoin();
    return;
  }
  if (deadInStageCount == 0) {
    ShowHomeDoubleSize();
    // The remainder is taken on c, so the offer comes at c = 5, 10 and so on, where n is 6, 11.
    // The n >= 2 test excludes c = 0, whose remainder is 0 too.
    if (n >= 2 && c % 5 == 0 && !isSpecialBonusStageUsed) ShowHomeBonusStage();
    return;
  }
  // After a loss the bonus stage is offered only if the player can afford neither the force nor
  // the resistance upgrade.
  if (updatesController && updatesController->GetNeccessaryCoinsForUpdateForce() > playerCoins &&
      updatesController->GetNeccessaryCoinsForUpdateResistance() > playerCoins && n >= 6 && !isSpecialBonusStageUsed) {
    ShowHomeBonusStage();
  }
  // Odd loss counts get one of these two buttons, a draw below 20 choosing the life saver. Even
  // counts from 2 up are the ones SetPowerUpFreeVisibility uses for free upgrades, so the two
  // kinds of offer alternate.
  if (deadInStageCount % 2 == 1) {
    if (Utils::GetRandom(0, 100) < 20) {
      ShowHomeLifeSaver();
    } else {
      ShowHomeDoubleSize();
    }
  }
}

void UIController::HideHomeBonusButtons() {
  HideHomeDoubleCoin();
  HideHomeDoubleSize();
  HideHomeLifeSaver();
  HideHomeBonusStage();
}

void UIController::ShowHomeDoubleCoin() { SetActive(UIHomeButtonDoubleCoin, true); }
void UIController::HideHomeDoubleCoin() { SetActive(UIHomeButtonDoubleCoin, false); }
void UIController::ShowHomeDoubleSize() { SetActive(UIHomeButtonDoubleSize, true); }
void UIController::HideHomeDoubleSize() { SetActive(UIHomeButtonDoubleSize, false); }
void UIController::ShowHomeLifeSaver() { SetActive(UIHomeButtonLifeSaver, true); }
void UIController::HideHomeLifeSaver() { SetActive(UIHomeButtonLifeSaver, false); }
void UIController::ShowHomeBonusStage() { SetActive(UIHomeButtonBonusStage, true); }
void UIController::HideHomeBonusStage() { SetActive(UIHomeButtonBonusStage, false); }
// Works on UIButtonHomeDoubleSize, a different field from the UIHomeButtonDoubleSize used by the
// pair above.
void UIController::ShowDoubleSizeButton(bool visible) { SetActive(UIButtonHomeDoubleSize, visible); }
void UIController::ShowHomePlayButtonDoubleCoin() { SetActive(UIHomeButtonPlayDoubleCoin, true); }
void UIController::HideHomePlayButtonDoubleCoin() { SetActive(UIHomeButtonPlayDoubleCoin, false); }

void UIController::SetPowerUpFreeVisibility(int currentStage, int stageCoins, int deadInStageCount, bool canShowAd) {
  bool showForce = false;
  bool showResistance = false;
  if (canShowAd) {
    // After 2, 4, 6 losses an upgrade is free only if its price is above the coins passed in; the
    // two are judged separately.
    if (deadInStageCount >= 2 && deadInStageCount % 2 == 0 && updatesController) {
      showForce = updatesController->GetNeccessaryCoinsForUpdateForce() > stageCoins;
      showResistance = updatesController->GetNeccessaryCoinsForUpdateResistance() > stageCoins;
    }
    // Every eighth stage offers both for free regardless of coins, but once: at stage 16 with 8
    // remembered the test passes and stores 16, so the next call for 16 falls back to the loss
    // rule. The value is also written to the settings.
    if (currentStage % 8 == 0 && powerUpADLastStageShowed < currentStage) {
      powerUpADLastStageShowed = currentStage;
      RorOdoz::Settings::Save("lastStageShowFreePowerUp", currentStage);
      showForce = true;
      showResistance = true;
    }
  }
  SetActive(UIPowerUpPowerFreeButton, showForce);
  SetActive(UIPowerUpResistanceFreeButton, showResistance);
}

// Tabs open up by stage: none up to 5, power from 6, resistance from 8, coin from 12. Exactly at
// 6, 8 and 12 the new tab is also brought to the front; at other stages the selected tab is not
// touched.
void UIController::ShowPowerUpButtons(int currentStage) {
  if (currentStage <= 5) {
    SetActive(UIPowerUpLayer, false);
    return;
  }
  SetActive(UIPowerUpLayer, true);
  // All tabs go off first, since the early returns below never reach the later ones and would
  // leave them as they were.
  SetChildActive(UIPowerUpLayerRoot, "TabPower", false);
  SetChildActive(UIPowerUpLayerRoot, "TabResistence", false);
  SetChildActive(UIPowerUpLayerRoot, "TabCoin", false);
  SetChildActive(UIPowerUpLayerRoot, "TabPower", true);
  if (currentStage == 6) {
    if (upgradeTabController) upgradeTabController->ShowPowerTab();
    return;
  }
  if (currentStage < 8) return;
  SetChildActive(UIPowerUpLayerRoot, "TabResistence", true);
  if (currentStage == 8) {
    if (upgradeTabController) upgradeTabController->ShowResistenceTab();
    return;
  }
  if (currentStage < 12) return;
  SetChildActive(UIPowerUpLayerRoot, "TabCoin", true);
  if (currentStage == 12 && upgradeTabController) upgradeTabController->ShowCoinTab();
}

}  // namespace Torvelle
