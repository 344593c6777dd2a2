// The upgrade panel: its tabs, its buy buttons and the prices they show.
#include "ui/UIController.h"

#include "platform/FieldReader.h"

#include "arena/CharacterController.h"
#include "arena/StageController.h"
#include "arena/Utils.h"
#include "core/Settings.h"
#include "platform/ui/Text.h"
#include "progression/RankUtils.h"
#include "progression/SkinController.h"
#include "progression/UpdatesController.h"
#include "ui/UIControllerHelpers.h"

namespace Torvelle {

using namespace ui_helpers;

// ---------------------------------------------------------------- tabs

void UpgradeTabController::Awake() { Bind(); }

// Finds the panel's parts by name, starting from UIPowerUp or, if there is none, from this object.
// The "Resistence" spelling is part of the object names, so it has to match the layout exactly.
void UpgradeTabController::Bind() {
  powerUpParent = UIControllerBase::FindPath(nullptr, "UIPowerUp");
  if (!powerUpParent) powerUpParent = gameObject();
  powerUpParentRoot = Child(powerUpParent, "Root");
  tabPower = Child(powerUpParentRoot, "TabPower");
  tabResistence = Child(powerUpParentRoot, "TabResistence");
  tabCoin = Child(powerUpParentRoot, "TabCoin");
  tabPowerContent = Child(powerUpParentRoot, "UpgradePower");
  tabResistenceContent = Child(powerUpParentRoot, "UpgradeResistence");
  tabCoinContent = Child(powerUpParentRoot, "UpgradeCoin");
}

void UpgradeTabController::Select(int tab) {
  // Select can be reached before Awake has run, or after a Bind that found no root, so it looks
  // the parts up again when the root is missing.
  if (!powerUpParentRoot) Bind();
  currentTab = tab;
  struct TabInfo {
    GameObject* button;
    GameObject* page;
    platform::Vector2 iconSelected;
    platform::Vector2 iconUnselected;
  };
  const TabInfo tabs[3] = {
      {tabPower, tabPowerContent, {-6.2f, 12.6f}, {-6.2f, 24}},
      {tabResistence, tabResistenceContent, {-4.1f, 12.6f}, {-4.1f, 24}},
      {tabCoin, tabCoinContent, {-4.1f, 12.6f}, {-6.2f, 24}},
  };
  // Tabs are numbered from 1 while the array starts at 0, so tab 2 matches i = 1. A number outside
  // 1 to 3 would match nothing and close all three pages; ShowCurrentTab guards against that.
  for (int i = 0; i < 3; ++i) {
    const bool selected = i + 1 == tab;
    const TabInfo& t = tabs[i];
    // Only the height of the tab button moves; its horizontal place comes from the layout.
    if (auto* rt = Rect(t.button)) rt->anchoredPosition.y = selected ? tabSelectedPosY : tabUnselectedPosY;
    SetChildActive(t.button, "Mask", !selected);
    if (auto* icon = Rect(Child(t.button, "Icon"))) icon->anchoredPosition = selected ? t.iconSelected : t.iconUnselected;
    UIControllerBase::SetActive(t.page, selected);
  }
}

// Puts the last chosen tab back in place. A currentTab outside 1 to 3 leaves the tabs as they are.
void UpgradeTabController::ShowCurrentTab() {
  if (currentTab >= 1 && currentTab <= 3) Select(currentTab);
}
void UpgradeTabController::ShowPowerTab() { Select(1); }
void UpgradeTabController::ShowResistenceTab() { Select(2); }
void UpgradeTabController::ShowCoinTab() { Select(3); }

// ---------------------------------------------------------------- buy button

void UpgradeButton::SetInsufficientCoins(bool insufficient) {
  // Coin updates call this often. Returning on an unchanged value keeps a held button in its
  // pressed look instead of releasing it on each update.
  if (insufficient == insufficientCoins) return;
  insufficientCoins = insufficient;
  // A change of state ends the press. Otherwise a button held while the coins ran short would show
  // as pressed again as soon as they sufficed.
  pressed = false;
  Apply();
}

void UpgradeButton::ButtonPressed() {
  // The press is recorded even when coins are short; Apply decides whether it shows.
  pressed = true;
  Apply();
}

void UpgradeButton::ButtonReleased() {
  pressed = false;
  Apply();
}

void UpgradeButton::ReadFields(platform::FieldReader& f) {
  f.Read("buttonReleasedImage", buttonReleasedImage);
  f.Read("buttonPressedImage", buttonPressedImage);
}

void UpgradeButton::Awake() {
  // The looks are this component's: the button's own tint stays plain.
  if (auto* b = GetComponent<platform::ui::Button>()) b->pressedColor = b->normalColor;
}

// The return value tells the caller whether the operation was one of this component's. The
// argument is not used.
bool UpgradeButton::RunButtonOperation(const std::string& operation, const std::string&) {
  if (operation == "ButtonPressed") ButtonPressed();
  else if (operation == "ButtonReleased") ButtonReleased();
  else return false;
  return true;
}

// Derives the whole look from the two flags, with insufficient coins winning over a press. It
// changes only scale, sprite and colours and leaves the button's interactable state alone.
void UpgradeButton::Apply() {
  const bool unclickable = insufficientCoins;
  const bool down = pressed && !unclickable;
  const float scale = down ? 0.9f : 1.0f;
  transform()->SetLocalScale({scale, scale, 1});
  const std::string& sprite = down ? buttonPressedImage : buttonReleasedImage;
  // An empty key keeps the present sprite, and a sprite already shown is not set again.
  if (auto* img = GetComponent<Image>(); img && !sprite.empty() && img->Sprite() != sprite) img->SetSprite(sprite);
  if (auto* label = gameObject()->transform()->Find("TextCoinNeed")) {
    if (auto* text = label->gameObject()->GetComponent<Text>()) {
      // The price is red when coins are short and yellow otherwise.
      text->color = unclickable ? platform::Color{233 / 255.f, 80 / 255.f, 80 / 255.f, 1}
                                : platform::Color{1, 224 / 255.f, 40 / 255.f, 1};
    }
  }
  if (auto* mask = gameObject()->transform()->Find("Mask")) {
    if (auto* img = mask->gameObject()->GetComponent<Image>()) {
      // The mask darkens the button by 40 percent when coins are short and by 15 percent during a
      // press; at rest it is fully transparent.
      img->color = unclickable ? platform::Color{0, 0, 0, 0.4f}
                   : down      ? platform::Color{0, 0, 0, 0.15f}
                               : platform::Color{1, 1, 1, 0};
    }
  }
}

// --- upgrade panel

void UIController::DrawUpdates(int currentCoins, const Skin& currentSkin) {
  if (!updatesController) return;
  auto drawGauge = [&](bool animating, UpgradeLevel lv, GameObject* cur, GameObject* next, GameObject* bar, int base) {
    // While a gauge animates, StepGaugeAnimations owns its labels and bar. Drawing here would jump
    // to the final values before the animation gets there.
    if (animating) return;
    SetTextMesh(cur, "", Whole(lv.level));
    SetTextMesh(next, "", Whole(lv.level + 1));
    // The percent is taken of the bar's full width: 40 percent of a width of 200 gives 80.
    SetWidth(bar, static_cast<float>(base * lv.percent / 100));
  };
  auto drawBuff = [&](GameObject* buff, int amount, const char* suffix) {
    // A bonus of 0 hides the badge. A bonus of 5 reads "+5", or "+5%" for coins, where the suffix
    // is passed in.
    SetActive(buff, amount > 0);
    if (amount > 0) SetTextMesh(buff, "", std::string("+").append(Whole(amount)).append(suffix));
  };
  drawGauge(flagUpdateForceAnimation, updatesController->GetForceLevels(), UIPowerUpPowerCurrentLevel,
            UIPowerUpPowerNextLevel, UIPowerUpPowerPercent, UIPowerUpPowerPercentParentWidth);
  SetTextMesh(UIPowerUpPowerNeedNumber, "",
              Utils::GetTextWithDecimal(updatesController->GetNeccessaryCoinsForUpdateForce(), 2));
  drawBuff(UIPowerUpPowerBuffNumber, currentSkin.increaseForce, "");
  drawGauge(flagUpdateResistanceAnimation, updatesController->GetResistanceLevels(), UIPowerUpResistanceCurrentLevel,
            UIPowerUpResistanceNextLevel, UIPowerUpResistancePercent, UIPowerUpResistancePercentParentWidth);
  SetTextMesh(UIPowerUpResistanceNeedNumber, "",
              Utils::GetTextWithDecimal(updatesController->GetNeccessaryCoinsForUpdateResistance(), 2));
  drawBuff(UIPowerUpResistanceBuffNumber, currentSkin.increaseResistance, "");
  SetTextMesh(UIPowerUpCoinNumber, "", ShortestGeneral(updatesController->GetUpdateCoinsPercent()) + "%");
  SetTextMesh(UIPowerUpCoinNeedNumber, "",
              Utils::GetTextWithDecimal(updatesController->GetNeccessaryCoinsForUpdateCoins(), 2));
  drawBuff(UIPowerUpCoinBuffNumber, currentSkin.increaseCoins, "%");
  if (GameObject* skinPrice = Child(UISkinScreenRoot, "ButtonUnlock/TextCoinNeed")) {
    SetTextMesh(skinPrice, "", Utils::GetTextWithDecimal(updatesController->GetNeccessaryCoinsForNewSkin(), 2));
  }
  UpdatePowerUpButtons(static_cast<float>(currentCoins));
  UpdateBuySkinButton(static_cast<float>(currentCoins));
  // With every skin owned the unlock button keeps its "-" whatever redraws it.
  if (skinController_ && skinController_->IsInitialized() && !skinController_->CanBuyNewSkin())
    SkinCheckMax(*skinController_);
  // A skin change redraws the prices: the grid follows at once.
  if (IsShowing(UISkinScreen)) DrawSkinTiles();
}

// Each button is judged against its own price, so one purchase can disable some of them and leave
// others open. Coins equal to the price still count as enough.
void UIController::UpdatePowerUpButtons(float currentCoins) {
  if (!updatesController) return;
  UpdatePowerUpForceButton(currentCoins < updatesController->GetNeccessaryCoinsForUpdateForce());
  UpdatePowerUpResistenceButton(currentCoins < updatesController->GetNeccessaryCoinsForUpdateResistance());
  UpdatePowerUpCoinButton(currentCoins < updatesController->GetNeccessaryCoinsForUpdateCoins());
}

// A button that is missing, or that has no UpgradeButton, is skipped.
static void SetButtonInsufficient(GameObject* button, bool insufficient) {
  if (!button) return;
  if (auto* b = button->GetComponent<UpgradeButton>()) b->SetInsufficientCoins(insufficient);
}

void UIController::UpdatePowerUpForceButton(bool insufficientCoins) {
  SetButtonInsufficient(UIPowerUpPowerButton, insufficientCoins);
}
void UIController::UpdatePowerUpResistenceButton(bool insufficientCoins) {
  SetButtonInsufficient(UIPowerUpResistanceButton, insufficientCoins);
}
void UIController::UpdatePowerUpCoinButton(bool insufficientCoins) {
  SetButtonInsufficient(UIPowerUpCoinButton, insufficientCoins);
}

// Draws the starting point, stores the target and raises the flag. From then on DrawUpdates leaves
// this gauge alone and StepGaugeAnimations moves it until the flag drops. The labels keep
// fromLevel until the end.
void UIController::StartUpdateForceAnimation(int fromLevel, int toLevel, float fromPercent, float toPercent) {
  SetTextMesh(UIPowerUpPowerCurrentLevel, "", Whole(fromLevel));
  SetTextMesh(UIPowerUpPowerNextLevel, "", Whole(fromLevel + 1));
  SetWidth(UIPowerUpPowerPercent, static_cast<float>(UIPowerUpPowerPercentParentWidth) * fromPercent / 100.0f);
  updateForceAnimationToLevel = toLevel;
  updateForceAnimationFromPercent = fromPercent;
  // The clock restarts, so a second upgrade during a running animation begins a fresh one from its
  // own fromPercent.
  updateForceAnimationCurrentAnimationTime = 0;
  // A target of 0 means the upgrade completed a level. The bar should then fill up rather than run
  // backwards, so it goes to 100 first. From level 3 at 80 percent to level 4 at 0, it runs from
  // 80 to 100 and is emptied at the end.
  updateForceAnimationToPercent = toPercent == 0 ? 100 : toPercent;
  flagUpdateForceAnimation = true;
}

// The same steps as for force, with a separate flag, clock and target, so both gauges can run at
// the same time.
void UIController::StartUpdateResistanceAnimation(int fromLevel, int toLevel, float fromPercent, float toPercent) {
  SetTextMesh(UIPowerUpResistanceCurrentLevel, "", Whole(fromLevel));
  SetTextMesh(UIPowerUpResistanceNextLevel, "", Whole(fromLevel + 1));
  SetWidth(UIPowerUpResistancePercent,
           static_cast<float>(UIPowerUpResistancePercentParentWidth) * fromPercent / 100.0f);
  updateResistanceAnimationToLevel = toLevel;
  updateResistanceAnimationFromPercent = fromPercent;
  updateResistanceAnimationCurrentAnimationTime = 0;
  updateResistanceAnimationToPercent = toPercent == 0 ? 100 : toPercent;
  flagUpdateResistanceAnimation = true;
}

// Moves every gauge whose flag is raised and finishes those whose clock has run out. One loop
// serves both gauges through a table built afresh on each call.
void UIController::StepGaugeAnimations(float dt) {
  struct Gauge {
    // The flag and the clock are references, so changes to them in the loop reach the controller's
    // own fields. The numbers below are copies and are only read.
    bool& flag;
    float& clock;
    float from;
    float to;
    int toLevel;
    GameObject* bar;
    int base;
    GameObject* cur;
    GameObject* next;
  };
  Gauge gauges[2] = {
      {flagUpdateForceAnimation, updateForceAnimationCurrentAnimationTime, updateForceAnimationFromPercent,
       updateForceAnimationToPercent, updateForceAnimationToLevel, UIPowerUpPowerPercent,
       UIPowerUpPowerPercentParentWidth, UIPowerUpPowerCurrentLevel, UIPowerUpPowerNextLevel},
      {flagUpdateResistanceAnimation, updateResistanceAnimationCurrentAnimationTime,
       updateResistanceAnimationFromPercent, updateResistanceAnimationToPercent, updateResistanceAnimationToLevel,
       UIPowerUpResistancePercent, UIPowerUpResistancePercentParentWidth, UIPowerUpResistanceCurrentLevel,
       UIPowerUpResistanceNextLevel},
  };
  for (Gauge& g : gauges) {
    if (!g.flag) continue;
    g.clock += dt / GaugeAnimationTime;
    // Clamping keeps a long frame from carrying the bar past its target.
    const float p = platform::Mathf::Lerp(g.from, g.to, platform::Mathf::Clamp01(g.clock / GaugeAnimationTime));
    // The bar moves in whole percents, and the width is cut to a whole number too: 33.7 percent of
    // a width of 250 is taken as 33, which gives 8250 / 100 = 82.
    SetWidth(g.bar, static_cast<float>(g.base * static_cast<int>(std::floor(p)) / 100));
    if (g.clock >= GaugeAnimationTime) {
      g.flag = false;
      g.clock = 0;
      float finalFill = g.to;
      // A target of 100 marks a completed level, set in the start methods in place of 0. The
      // effect plays for this case alone, and the bar is then emptied for the new level.
      if (g.to == 100) {
        // With no character in the scene the effect is left out and the gauge still finishes.
        if (CharacterController* cc = CharacterController::Find()) cc->ShowUpdateEffect();
        finalFill = 0;
      }
      // The labels change only now, when the bar has arrived, so a new level number never shows
      // ahead of its full bar.
      SetTextMesh(g.cur, "", Whole(g.toLevel));
      SetTextMesh(g.next, "", Whole(g.toLevel + 1));
      // The resting width is computed from the exact target, without the rounding used on the way:
      // 33.5 percent of 200 gives 67.
      SetWidth(g.bar, finalFill * static_cast<float>(g.base) / 100.0f);
    }
  }
}

// The mark calls the player to a tab, so it stays off while that tab's page is already showing.
// The page is checked only at the time of the call; Select does not touch the mark.
void UIController::ShowNotificationPowerUpPower(bool show) {
  SetChildActive(UIPowerUpLayerRoot, "TabPower/NotificationShiny",
                 show && !IsShowing(Child(UIPowerUpLayerRoot, "UpgradePower")));
}
void UIController::ShowNotificationPowerUpResistance(bool show) {
  SetChildActive(UIPowerUpLayerRoot, "TabResistence/NotificationShiny",
                 show && !IsShowing(Child(UIPowerUpLayerRoot, "UpgradeResistence")));
}
void UIController::ShowNotificationPowerUpCoin(bool show) {
  SetChildActive(UIPowerUpLayerRoot, "TabCoin/NotificationShiny",
                 show && !IsShowing(Child(UIPowerUpLayerRoot, "UpgradeCoin")));
}

void UIController::UpdatePlayerRank() {
  if (!updatesController) return;
  // The class picks which of the three badges is visible, and the rank number goes into its text.
  // A class that equals none of the three names leaves them all hidden.
  const ClassAndIconRank rank = RankUtils::GetClassAndIconRank(*updatesController);
  if (UIPlayerRankImage) {
    if (auto* img = UIPlayerRankImage->GetComponent<Image>()) img->SetSprite("Textures/UI/PlayerRank/" + rank.iconName);
  }
  SetActive(UIPlayerRankBronze, rank.className == RankUtils::LevelBronze);
  SetActive(UIPlayerRankSilver, rank.className == RankUtils::LevelSilver);
  SetActive(UIPlayerRankGold, rank.className == RankUtils::LevelGold);
  // The text is set on all three badges, hidden ones included, so whichever is visible has the
  // current rank.
  SetTextMeshTranslation(UIPlayerRankBronze, "", "PlayerRankText", rank.rank);
  SetTextMeshTranslation(UIPlayerRankSilver, "", "PlayerRankText", rank.rank);
  SetTextMeshTranslation(UIPlayerRankGold, "", "PlayerRankText", rank.rank);
}

// The tutorial is offered only to a player who can follow it right away: no force upgrade made
// yet, and enough coins for the first one.
bool UIController::CanShowTutorial(StageController& stageController, float coins) {
  if (!updatesController) return false;
  if (RorOdoz::Settings::Load("PowerUpTutorialShowed", false)) return false;
  // A CurrentStage() of 5 is the first that passes, since 5 + 1 = 6.
  if (stageController.CurrentStage() + 1 < 6) return false;
  // Progress within level 1 counts as an upgrade too, so both the level and the percent are
  // checked.
  if (updatesController->GetForceLevels().level > 1 || updatesController->GetForceLevels().percent > 0) return false;
  return coins >= updatesController->GetNeccessaryCoinsForUpdateForce();
}

// These two only switch the layer. The PowerUpTutorialShowed flag that CanShowTutorial reads is
// not written here.
void UIController::ShowPowerUpTutorial() { SetActive(UIPowerUpTutorialLayer, true); }
void UIController::HidePowerUpTutorial() { SetActive(UIPowerUpTutorialLayer, false); }

}  // namespace Torvelle
