// The clear screen.
#include "ui/UIController.h"

#include "arena/Utils.h"
#include "progression/ThemeController.h"
#include "progression/UpdatesController.h"
#include "ui/UIControllerHelpers.h"

namespace Torvelle {

using namespace ui_helpers;

// --- clear screen

void UIController::ShowCompleteScreen(ThemeController& themeController, int currentStage, int stageCoins,
                                      int totalCoins, bool canShowAd, bool isSpecialBonusStage) {
  // Screens are switched by setting each root on or off here, so a root added to the interface
  // needs its own line in this list or it stays over the clear screen. UIStageStats is kept on, as
  // on the play and loss screens.
  SetActive(UIHomeScreen, false);
  SetActive(UIPowerUpLayer, false);
  SetActive(UIDeadScreen, false);
  SetActive(UIPlayScreen, false);
  SetActive(UICompleteScreen, true);
  SetActive(UIStageStats, true);
  SetActive(UIPlayerRank, false);
  CloseSkinAndTheme();
  SetTextMesh(UICompleteCoinText, "", std::string("+").append(Utils::GetTextWithDecimal(static_cast<float>(stageCoins), 2)));
  if (isSpecialBonusStage) {
    SetTextMeshTranslation(UICompleteClearText, "", "CompleteSpecialBonusSubTitle");
  } else {
    SetTextMeshTranslation(UICompleteClearText, "", "CompleteClear", currentStage);
  }
  ShowCompleteScreenMap(themeController, currentStage);

  // All three hints go off first, because the loop below only turns one on and a hint from an
  // earlier clear would otherwise remain.
  SetActive(UICompleteUpgradeInfoPower, false);
  SetActive(UICompleteUpgradeInfoResistance, false);
  SetActive(UICompleteUpgradeInfoCoin, false);
  if (updatesController) {
    // A hint appears for a price above the current total but below the total plus twice the stage
    // coins. With totalCoins 100 and stageCoins 30 the limits are 100 and 160, both exclusive: 130
    // qualifies, 100 and 160 do not. The break leaves at most one hint, tried in the order power,
    // resistance, coin.
    const float t = static_cast<float>(totalCoins);
    const float d = static_cast<float>(totalCoins) + 2.0f * static_cast<float>(stageCoins);
    const std::pair<GameObject*, float> hints[] = {
        {UICompleteUpgradeInfoPower, updatesController->GetNeccessaryCoinsForUpdateForce()},
        {UICompleteUpgradeInfoResistance, updatesController->GetNeccessaryCoinsForUpdateResistance()},
        {UICompleteUpgradeInfoCoin, updatesController->GetNeccessaryCoinsForUpdateCoins()},
    };
    for (const auto& [hint, price] : hints) {
      if (t < price && price < d) {
        SetActive(hint, true);
        SetTextMesh(hint, "Root/TextCoinNumber", Utils::GetTextWithDecimal(price, 2));
        break;
      }
    }
  }
  GameObject* panel = Child(UICompleteScreenRoot, "Panel");
  GameObject* doubleButton = Child(UICompleteScreenRoot, "UIButtonDoubleCoin");
  GameObject* noThanks = Child(UICompleteScreenRoot, "UIButtonNoThanks");
  // Without an ad the panel shrinks and the remaining button moves up from -215 to -20, into the
  // space the double button leaves.
  if (auto* rt = Rect(panel)) rt->sizeDelta.y = canShowAd ? 638.f : 450.f;
  SetActive(doubleButton, canShowAd);
  if (auto* rt = Rect(noThanks)) rt->anchoredPosition.y = canShowAd ? -215.f : -20.f;
  SetTextMeshTranslation(UICompleteNoThanksText, "", canShowAd ? "CompleteNoThanks" : "CompleteCollect");
  // Runs after the line above so that the bonus stage key is the last one set, whatever canShowAd
  // is.
  if (isSpecialBonusStage) SetTextMeshTranslation(UICompleteNoThanksText, "", "CompleteSpecialBonusReturn");
}

void UIController::ShowCompleteScreenMap(ThemeController& themeController, int currentStage) {
  const std::string current = themeController.GetTheme();
  const std::string next = themeController.GetNextTheme();
  auto setIcon = [](GameObject* obj, const std::string& key) {
    if (auto* img = obj ? obj->GetComponent<Image>() : nullptr) img->SetSprite(key);
  };
  setIcon(UICompleteCurrentStageIcon, "Textures/UI/StageSkin/IconStage" + current);
  setIcon(UICompleteNextStageIcon, "Textures/UI/StageSkin/IconStage" + next);
  const ThemeData& data = themeController.GetThemeData();
  const int fromStage = data.fromStage;
  const int toStage = data.toStage;
  // A theme with no end (-1) or an empty range has no progress to show, and the early return also
  // keeps the division below away from a zero divisor.
  if (toStage == -1 || toStage <= fromStage) {
    if (UICompleteProgressBar) UICompleteProgressBar->transform()->SetLocalScale({0, 1, 1});
    SetTextMesh(UICompleteProgressNumberText, "", "-");
    return;
  }
  // Position inside the theme's stage range: from 10 to 20, stage 13 gives 0.3, a bar at 30% of
  // its width and the text "30%". The casts keep the integer division from cutting this to 0.
  const float ratio = static_cast<float>(currentStage - fromStage) / static_cast<float>(toStage - fromStage);
  if (UICompleteProgressBar) UICompleteProgressBar->transform()->SetLocalScale({ratio, 1, 1});
  SetTextMesh(UICompleteProgressNumberText, "", Whole(platform::Mathf::RoundToInt(ratio * 100.0f)) + "%");
}

}  // namespace Torvelle
