#include "ui/UIController.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>
#include <tuple>

#include "analytics/AnalyticsService.h"
#include "arena/CharacterController.h"
#include "arena/Effects.h"
#include "arena/InputUtils.h"
#include "arena/StageController.h"
#include "arena/Utils.h"
#include "core/GameSettingService.h"
#include "core/Settings.h"
#include "platform/ComponentRegistry.h"
#include "platform/Device.h"
#include "platform/Handlers.h"
#include "platform/automation/GameState.h"
#include "platform/Log.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Resources.h"
#include "platform/WallClock.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Tween.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progression/RankUtils.h"
#include "progression/Skin.h"
#include "progression/SkinController.h"
#include "progression/ThemeController.h"
#include "progression/UpdatesController.h"
#include "progression/WelcomeReward.h"

namespace Torvelle {

using platform::GameObject;
using platform::ui::Image;
using platform::ui::RectTransform;
using platform::ui::Text;

namespace {

constexpr int TutorialHideInStage = 1000;
constexpr int AnalyticsDivideScreenInParts = 20;
constexpr float GaugeAnimationTime = 0.4f;

RectTransform* Rect(GameObject* obj) { return obj ? obj->GetComponent<RectTransform>() : nullptr; }

void SetWidth(GameObject* obj, float width) {
  if (auto* rt = Rect(obj)) rt->sizeDelta.x = width;
}

GameObject* Child(GameObject* parent, const std::string& path) { return UIControllerBase::FindPath(parent, path); }

void SetChildActive(GameObject* parent, const std::string& path, bool active) {
  UIControllerBase::SetActive(Child(parent, path), active);
}

void SetGraphicEnabled(GameObject* obj, bool enabled) {
  if (!obj) return;
  if (auto* g = obj->GetComponent<platform::ui::Graphic>()) g->SetEnabled(enabled);
}

std::string Whole(int n) { return std::to_string(n); }

std::string ShortestGeneral(float v) {
  std::ostringstream s;
  s.precision(7);
  s << v;
  return s.str();
}

std::vector<UIController*>& Instances() {
  static std::vector<UIController*> list;
  return list;
}

}  // namespace

// ---------------------------------------------------------------- tabs

void UpgradeTabController::Awake() { Bind(); }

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
  for (int i = 0; i < 3; ++i) {
    const bool selected = i + 1 == tab;
    const TabInfo& t = tabs[i];
    if (auto* rt = Rect(t.button)) rt->anchoredPosition.y = selected ? tabSelectedPosY : tabUnselectedPosY;
    SetChildActive(t.button, "Mask", !selected);
    if (auto* icon = Rect(Child(t.button, "Icon"))) icon->anchoredPosition = selected ? t.iconSelected : t.iconUnselected;
    UIControllerBase::SetActive(t.page, selected);
  }
}

void UpgradeTabController::ShowCurrentTab() {
  if (currentTab >= 1 && currentTab <= 3) Select(currentTab);
}
void UpgradeTabController::ShowPowerTab() { Select(1); }
void UpgradeTabController::ShowResistenceTab() { Select(2); }
void UpgradeTabController::ShowCoinTab() { Select(3); }

// ---------------------------------------------------------------- buy button

void UpgradeButton::SetInsufficientCoins(bool insufficient) {
  if (insufficient == insufficientCoins) return;
  insufficientCoins = insufficient;
  pressed = false;
  Apply();
}

void UpgradeButton::ButtonPressed() {
  pressed = true;
  Apply();
}

void UpgradeButton::ButtonReleased() {
  pressed = false;
  Apply();
}

void UpgradeButton::Apply() {
  const bool unclickable = insufficientCoins;
  const bool down = pressed && !unclickable;
  const float scale = down ? 0.9f : 1.0f;
  transform()->SetLocalScale({scale, scale, 1});
  if (auto* label = gameObject()->transform()->Find("TextCoinNeed")) {
    if (auto* text = label->gameObject()->GetComponent<Text>()) {
      text->color = unclickable ? platform::Color{233 / 255.f, 80 / 255.f, 80 / 255.f, 1}
                                : platform::Color{1, 224 / 255.f, 40 / 255.f, 1};
    }
  }
  if (auto* mask = gameObject()->transform()->Find("Mask")) {
    if (auto* img = mask->gameObject()->GetComponent<Image>()) {
      img->color = unclickable ? platform::Color{0, 0, 0, 0.4f}
                   : down      ? platform::Color{0, 0, 0, 0.15f}
                               : platform::Color{1, 1, 1, 0};
    }
  }
}

// ---------------------------------------------------------------- countdown

void CountDownHelper::Awake() { Bind(); }

void CountDownHelper::Bind() {
  countDownCircleObject = Child(gameObject(), "CountDownCircle");
  continueButtonObject = Child(gameObject(), "UIButtonContinue");
}

void CountDownHelper::Draw() {
  if (GameObject* circle = Child(countDownCircleObject, "Circle")) {
    if (auto* img = circle->GetComponent<Image>()) img->fillAmount = platform::Mathf::Clamp01(startCountTime / CountSeconds);
  }
}

void CountDownHelper::StartCount() {
  if (!countDownCircleObject) Bind();
  flagIsCounting = true;
  UIControllerBase::SetActive(continueButtonObject, true);
  UIControllerBase::SetActive(countDownCircleObject, true);
  startCountTime = CountSeconds;
  if (GameObject* number = Child(countDownCircleObject, "TextCountDownNumber")) {
    if (auto* t = number->GetComponent<Text>()) t->SetText("5");
  }
  Draw();
}

void CountDownHelper::Update() {
  if (!UIControllerBase::IsShowing(gameObject())) {
    flagIsCounting = false;
    return;
  }
  startCountTime -= platform::Time::DeltaTime();
  Draw();
  if (!flagIsCounting) return;
  const int shown = platform::Mathf::RoundToInt(startCountTime);
  if (GameObject* number = Child(countDownCircleObject, "TextCountDownNumber")) {
    if (auto* t = number->GetComponent<Text>()) t->SetText(Whole(shown));
  }
  if (shown < 0) {
    flagIsCounting = false;
    UIControllerBase::SetActive(continueButtonObject, false);
    UIControllerBase::SetActive(countDownCircleObject, false);
  }
}

// ---------------------------------------------------------------- controller

void UIController::RegisterComponents() {
  platform::ComponentRegistry::Register<UIController>("UIController");
  platform::ComponentRegistry::Register<UpgradeTabController>("UpgradeTabController");
  platform::ComponentRegistry::Register<UpgradeButton>("UpgradeButton");
  platform::ComponentRegistry::Register<CountDownHelper>("CountDownHelper");
}

UIController* UIController::Find() { return Instances().empty() ? nullptr : Instances().back(); }

void UIController::Awake() {
  Instances().push_back(this);
  UIControllerBase::Awake();
  SetTextMesh(Child(UIHomeScreen, "VersionText"), "", std::string("v") + platform::Device::Version());
  if (gameSettingService) {
    SetVibration(gameSettingService->IsVibrationActive(), false);
    SetSound(gameSettingService->IsMusicEnabled(), false);
  }
  // The scene's buttons name these operations.
  const std::pair<const char*, std::function<void()>> handlers[] = {
      {"UIController.HideMessageWindow", [this] { HideMessageWindow(); }},
      {"UIController.RepaintText", [this] { RepaintText(); }},
      {"UIController.ToggleOptions", [this] { ToggleOptions(); }},
      {"UIController.VibrationOn", [this] { SetVibration(true, true); }},
      {"UIController.VibrationOff", [this] { SetVibration(false, true); }},
      {"UIController.SoundOn", [this] { SetSound(true, true); }},
      {"UIController.SoundOff", [this] { SetSound(false, true); }},
      {"UIController.ShowPowerTab", [this] { if (upgradeTabController) upgradeTabController->ShowPowerTab(); }},
      {"UIController.ShowResistenceTab", [this] { if (upgradeTabController) upgradeTabController->ShowResistenceTab(); }},
      // Until the game controller takes these windows' buttons over, a press
      // closes the window and leaves the reward waiting for the next opening.
      {"UIController.AcceptLoginBonus", [this] { ForwardOrClose("GameController.AcceptLoginBonus", UILoginBonusScreen); }},
      {"UIController.AcceptWelcomeReward", [this] { ForwardOrClose("GameController.AcceptWelcomeReward", UIWelcomeRewardScreen); }},
      {"UIController.ShowCoinTab", [this] { if (upgradeTabController) upgradeTabController->ShowCoinTab(); }},
      {"UIController.HideSkinTutorialInternal", [this] { HideSkinTutorialInternal(); }},
      {"UIController.SwapAgeConfirmSetting", [this] { SwapAgeConfirmSetting(); }},
      {"UIController.ShowAgeConfirmationScreen", [this] { ShowAgeConfirmationScreen(); }},
  };
  for (const auto& [name, fn] : handlers) handlerTokens_.push_back(platform::Handlers::Add(name, fn));
  stateToken_ = platform::GameState::Add("screen", [this] { return nlohmann::json(ScreenName(CurrentScreen())); });
  BindListControllers();
  if (showAgeConfirmationAtStart) ShowAgeConfirmationScreen();
}

void UIController::ForwardOrClose(const std::string& handler, GameObject* window) {
  if (platform::Handlers::Has(handler)) {
    platform::Handlers::Invoke(handler);
  } else {
    SetActive(window, false);
  }
}

void UIController::OnDestroy() {
  for (int token : handlerTokens_) platform::Handlers::Remove(token);
  handlerTokens_.clear();
  if (stateToken_ >= 0) platform::GameState::Remove(stateToken_);
  stateToken_ = -1;
  auto& list = Instances();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void UIController::Update() {
  StepGaugeAnimations(platform::Time::FixedDeltaTime());
  if (IsShowing(UISkinScreen) && skinController_) {
    DrawSkinTiles();
    SyncScroll(Child(UISkinScreenRoot, "BallSkinScrollView"), skinController_->scrollPosition,
               skinController_->scrollVelocity);
  }
  if (IsShowing(UIThemeScreen) && themeController_) {
    DrawThemeTiles();
    SyncScroll(Child(UIThemeScreenRoot, "StageSkinScrollView"), themeController_->scrollPosition,
               themeController_->scrollVelocity);
  }
}

void UIController::SetUpdatesController(UpdatesController* updates, WelcomeReward* welcome,
                                        LoginBonusController* loginBonus) {
  updatesController = updates;
  welcomeReward = welcome;
  loginBonusController = loginBonus;
  initialized = true;
}

void UIController::CloseSkinAndTheme() {
  HideThemeScreen();
  HideSkinScreen();
}

// --- home screen

void UIController::ShowHomeScreen(StageController& stageController, int playerCoins, int deadInStageCount,
                                  bool isBonusStage, bool canShowAd, bool isSpecialBonusStageUsed) {
  const int n = stageController.CurrentStage() + 1;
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
  SetPowerUpFreeVisibility(n, playerCoins, deadInStageCount, canShowAd);
  platform::Handle<GameObject> play(UIHomeButtonPlay);
  platform::Handle<GameObject> caption(UIHomeCurrentStage);
  After(0.25f, [play, caption] {
    if (GameObject* p = play.Get()) p->SetActive(true);
    if (GameObject* c = caption.Get()) c->SetActive(true);
  });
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

void UIController::ShowHomeBonusButtons(StageController& stageController, int playerCoins, int deadInStageCount,
                                        bool isBonusStage, bool canShowAd, bool isSpecialBonusStageUsed) {
  HideHomeBonusButtons();
  const int n = stageController.CurrentStage() + 1;
  const int c = stageController.CurrentStage();
  if (!canShowAd) return;
  if (isBonusStage) {
    if (n % 15 == 0) ShowHomeDoubleCoin();
    return;
  }
  if (stageController.IsSpecialBonusStage()) {
    ShowHomeDoubleCoin();
    return;
  }
  if (deadInStageCount == 0) {
    ShowHomeDoubleSize();
    if (n >= 2 && c % 5 == 0 && !isSpecialBonusStageUsed) ShowHomeBonusStage();
    return;
  }
  if (updatesController && updatesController->GetNeccessaryCoinsForUpdateForce() > playerCoins &&
      updatesController->GetNeccessaryCoinsForUpdateResistance() > playerCoins && n >= 6 && !isSpecialBonusStageUsed) {
    ShowHomeBonusStage();
  }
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
void UIController::ShowDoubleSizeButton(bool visible) { SetActive(UIButtonHomeDoubleSize, visible); }
void UIController::ShowHomePlayButtonDoubleCoin() { SetActive(UIHomeButtonPlayDoubleCoin, true); }
void UIController::HideHomePlayButtonDoubleCoin() { SetActive(UIHomeButtonPlayDoubleCoin, false); }

void UIController::SetPowerUpFreeVisibility(int currentStage, int stageCoins, int deadInStageCount, bool canShowAd) {
  bool showForce = false;
  bool showResistance = false;
  if (canShowAd) {
    if (deadInStageCount >= 2 && deadInStageCount % 2 == 0 && updatesController) {
      showForce = updatesController->GetNeccessaryCoinsForUpdateForce() > stageCoins;
      showResistance = updatesController->GetNeccessaryCoinsForUpdateResistance() > stageCoins;
    }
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

void UIController::ShowPowerUpButtons(int currentStage) {
  if (currentStage <= 5) {
    SetActive(UIPowerUpLayer, false);
    return;
  }
  SetActive(UIPowerUpLayer, true);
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

// --- counters and stage bar

void UIController::DrawUI(int currentCoins, StageController& stageController) {
  const int n = stageController.CurrentStage() + 1;
  SetTextMeshTranslation(UIHomeCurrentStageText, "", "HomeCurrentStage", n);
  DrawCoins(currentCoins);
  SetTextMesh(UITextStageCurrent, "", Whole(n));
  SetTextMesh(UITextStageNext, "", Whole(n + 1));
  DrawStagesMap(stageController.CurrentWave(), stageController.GetStageWaveCount());
}

void UIController::DrawCoins(int currentCoins) {
  SetTextMesh(UITextCoinsTotal, "", Utils::GetTextWithDecimal(static_cast<float>(currentCoins), 2));
}

void UIController::DrawStagesMap(int currentWave, int stageWaveCount) {
  const float w = UIStatsBarWidth;
  if (UIStageDivisionLineParent) {
    platform::Transform* parent = UIStageDivisionLineParent->transform();
    for (int i = parent->ChildCount() - 1; i >= 0; --i) platform::Object::DestroyImmediate(parent->GetChild(i)->gameObject());
    if (stageWaveCount > 1) {
      for (int i = 1; i < stageWaveCount; ++i) {
        GameObject* line = platform::Object::Instantiate("Prefabs/UI/UIDivisionLine", parent);
        if (!line) break;
        const float x = w / static_cast<float>(stageWaveCount) * static_cast<float>(i);
        line->transform()->SetLocalPosition({x, 0, 0});
        if (auto* rt = Rect(line)) rt->anchoredPosition.x = x;
      }
    }
  }
  if (stageWaveCount <= 0 || currentWave == stageWaveCount) {
    SetWidth(UIIconStage, stageWaveCount <= 0 ? 0 : w);
  } else {
    SetWidth(UIIconStage, w * static_cast<float>(currentWave) / static_cast<float>(stageWaveCount));
  }
}

// --- upgrade panel

void UIController::DrawUpdates(int currentCoins, const Skin& currentSkin) {
  if (!updatesController) return;
  auto drawGauge = [&](bool animating, UpgradeLevel lv, GameObject* cur, GameObject* next, GameObject* bar, int base) {
    if (animating) return;
    SetTextMesh(cur, "", Whole(lv.level));
    SetTextMesh(next, "", Whole(lv.level + 1));
    SetWidth(bar, static_cast<float>(base * lv.percent / 100));
  };
  auto drawBuff = [&](GameObject* buff, int amount, const char* suffix) {
    SetActive(buff, amount > 0);
    if (amount > 0) SetTextMesh(buff, "", "+" + Whole(amount) + suffix);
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

void UIController::UpdatePowerUpButtons(float currentCoins) {
  if (!updatesController) return;
  UpdatePowerUpForceButton(currentCoins < updatesController->GetNeccessaryCoinsForUpdateForce());
  UpdatePowerUpResistenceButton(currentCoins < updatesController->GetNeccessaryCoinsForUpdateResistance());
  UpdatePowerUpCoinButton(currentCoins < updatesController->GetNeccessaryCoinsForUpdateCoins());
}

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

void UIController::StartUpdateForceAnimation(int fromLevel, int toLevel, float fromPercent, float toPercent) {
  SetTextMesh(UIPowerUpPowerCurrentLevel, "", Whole(fromLevel));
  SetTextMesh(UIPowerUpPowerNextLevel, "", Whole(fromLevel + 1));
  SetWidth(UIPowerUpPowerPercent, static_cast<float>(UIPowerUpPowerPercentParentWidth) * fromPercent / 100.0f);
  updateForceAnimationFromLevel = fromLevel;
  updateForceAnimationToLevel = toLevel;
  updateForceAnimationFromPercent = fromPercent;
  updateForceAnimationCurrentAnimationTime = 0;
  updateForceAnimationToPercent = toPercent == 0 ? 100 : toPercent;
  flagUpdateForceAnimation = true;
}

void UIController::StartUpdateResistanceAnimation(int fromLevel, int toLevel, float fromPercent, float toPercent) {
  SetTextMesh(UIPowerUpResistanceCurrentLevel, "", Whole(fromLevel));
  SetTextMesh(UIPowerUpResistanceNextLevel, "", Whole(fromLevel + 1));
  SetWidth(UIPowerUpResistancePercent,
           static_cast<float>(UIPowerUpResistancePercentParentWidth) * fromPercent / 100.0f);
  updateResistanceAnimationFromLevel = fromLevel;
  updateResistanceAnimationToLevel = toLevel;
  updateResistanceAnimationFromPercent = fromPercent;
  updateResistanceAnimationCurrentAnimationTime = 0;
  updateResistanceAnimationToPercent = toPercent == 0 ? 100 : toPercent;
  flagUpdateResistanceAnimation = true;
}

void UIController::StepGaugeAnimations(float dt) {
  struct Gauge {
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
    const float p = platform::Mathf::Lerp(g.from, g.to, platform::Mathf::Clamp01(g.clock / GaugeAnimationTime));
    SetWidth(g.bar, static_cast<float>(g.base * static_cast<int>(std::floor(p)) / 100));
    if (g.clock >= GaugeAnimationTime) {
      g.flag = false;
      g.clock = 0;
      float finalFill = g.to;
      if (g.to == 100) {
        if (CharacterController* cc = CharacterController::Find()) cc->ShowUpdateEffect();
        finalFill = 0;
      }
      SetTextMesh(g.cur, "", Whole(g.toLevel));
      SetTextMesh(g.next, "", Whole(g.toLevel + 1));
      SetWidth(g.bar, finalFill * static_cast<float>(g.base) / 100.0f);
    }
  }
}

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
  const ClassAndIconRank rank = RankUtils::GetClassAndIconRank(*updatesController);
  if (UIPlayerRankImage) {
    if (auto* img = UIPlayerRankImage->GetComponent<Image>()) img->SetSprite("Textures/UI/PlayerRank/" + rank.iconName);
  }
  SetActive(UIPlayerRankBronze, rank.className == RankUtils::LevelBronze);
  SetActive(UIPlayerRankSilver, rank.className == RankUtils::LevelSilver);
  SetActive(UIPlayerRankGold, rank.className == RankUtils::LevelGold);
  SetTextMeshTranslation(UIPlayerRankBronze, "", "PlayerRankText", rank.rank);
  SetTextMeshTranslation(UIPlayerRankSilver, "", "PlayerRankText", rank.rank);
  SetTextMeshTranslation(UIPlayerRankGold, "", "PlayerRankText", rank.rank);
}

bool UIController::CanShowTutorial(StageController& stageController, float coins) {
  if (!updatesController) return false;
  if (RorOdoz::Settings::Load("PowerUpTutorialShowed", false)) return false;
  if (stageController.CurrentStage() + 1 < 6) return false;
  if (updatesController->GetForceLevels().level > 1 || updatesController->GetForceLevels().percent > 0) return false;
  return coins >= updatesController->GetNeccessaryCoinsForUpdateForce();
}

void UIController::ShowPowerUpTutorial() { SetActive(UIPowerUpTutorialLayer, true); }
void UIController::HidePowerUpTutorial() { SetActive(UIPowerUpTutorialLayer, false); }

// --- play overlay

void UIController::ShowPlayScreen(int currentStage, bool forceDontShowTutorial) {
  SetActive(UIHomeScreen, false);
  SetActive(UIPowerUpLayer, false);
  SetActive(UIDeadScreen, false);
  SetActive(UICompleteScreen, false);
  SetActive(UIPlayScreen, true);
  SetActive(UIStageStats, true);
  SetActive(UIPlayerRank, false);
  CloseSkinAndTheme();
  if (forceDontShowTutorial) {
    HideTutorial(currentStage);
  } else {
    HideTutorialIfNeed(currentStage);
  }
}

void UIController::HideTutorialIfNeed(int currentStage) { SetActive(UIPlayTutorial, currentStage < TutorialHideInStage); }

void UIController::HideTutorial(int currentStage) {
  SetActive(UIPlayTutorial, false);
  const int h = platform::Device::ScreenHeight();
  const float y = InputUtils::GetOneTouchPosition().y;
  const int part = std::max(1, h / AnalyticsDivideScreenInParts);
  const int yPosition = platform::Mathf::RoundToInt((static_cast<float>(h / 2) - (static_cast<float>(h) - y)) /
                                                    static_cast<float>(part));
  RorOdoz::AnalyticsService::CustomEvent("Start Touch Position", {{"stage", currentStage}, {"yPosition", yPosition}});
}

void UIController::SetPause(bool paused) {
  platform::Log::Info(std::string("Pause: ") + (paused ? "True" : "False"));
  SetActive(UIPauseLayer, paused);
  SetGraphicEnabled(UIButtonPauseImageOn, !paused);
  SetGraphicEnabled(UIButtonPauseColliderOn, !paused);
  SetGraphicEnabled(UIButtonPauseImageOff, paused);
  SetGraphicEnabled(UIButtonPauseColliderOff, paused);
  SetActive(UIButtonPauseImageOn, !paused);
  SetActive(UIButtonPauseImageOff, paused);
}

// --- loss screen

void UIController::ShowDeadScreen(StageController& stageController, float totalCoins, bool usedContinue) {
  SetActive(UIHomeScreen, false);
  SetActive(UIPowerUpLayer, false);
  SetActive(UICompleteScreen, false);
  SetActive(UIPlayScreen, false);
  SetActive(UIDeadScreen, true);
  SetActive(UIStageStats, true);
  SetActive(UIPlayerRank, false);
  CloseSkinAndTheme();
  SetActive(UIDeadRetryLayout, false);
  SetActive(UIDeadCountDownLayout, false);
  SetActive(UIDeadTryPowerUpLayout, false);
  if (CanShowTutorial(stageController, totalCoins)) {
    SetActive(UIDeadTryPowerUpLayout, true);
    RorOdoz::Settings::Save("PowerUpTutorialShowed", true);
  } else if (stageController.CurrentWave() == 0 || usedContinue) {
    SetActive(UIDeadRetryLayout, true);
    SetTextMeshTranslation(UIDeadScreen, "UIRetry/TextStageCompleted", "DeadRetryCompleted");
  } else {
    pendingDeadReveal_.Cancel();
    SetActive(UIDeadCountDownLayout, true);
    GameObject* noThanks = Child(UIDeadCountDownLayout, "UIButtonNoThanks");
    SetActive(noThanks, false);
    if (CountDownHelper* cd = GetCountDown()) cd->StartCount();
    platform::Handle<GameObject> handle(noThanks);
    pendingDeadReveal_ = After(1.5f, [handle] {
      if (GameObject* o = handle.Get()) o->SetActive(true);
    });
  }
}

void UIController::ResetContinueCountDown() {
  if (CountDownHelper* cd = GetCountDown()) cd->StartCount();
}

CountDownHelper* UIController::GetCountDown() const {
  return UIDeadCountDownLayout ? UIDeadCountDownLayout->GetComponent<CountDownHelper>() : nullptr;
}

int UIController::ShownDeadLayout() const {
  if (IsShowing(UIDeadRetryLayout)) return 1;
  if (IsShowing(UIDeadCountDownLayout)) return 2;
  if (IsShowing(UIDeadTryPowerUpLayout)) return 3;
  return 0;
}

// --- clear screen

void UIController::ShowCompleteScreen(ThemeController& themeController, int currentStage, int stageCoins,
                                      int totalCoins, bool canShowAd, bool isSpecialBonusStage) {
  SetActive(UIHomeScreen, false);
  SetActive(UIPowerUpLayer, false);
  SetActive(UIDeadScreen, false);
  SetActive(UIPlayScreen, false);
  SetActive(UICompleteScreen, true);
  SetActive(UIStageStats, true);
  SetActive(UIPlayerRank, false);
  CloseSkinAndTheme();
  SetTextMesh(UICompleteCoinText, "", "+" + Utils::GetTextWithDecimal(static_cast<float>(stageCoins), 2));
  if (isSpecialBonusStage) {
    SetTextMeshTranslation(UICompleteClearText, "", "CompleteSpecialBonusSubTitle");
  } else {
    SetTextMeshTranslation(UICompleteClearText, "", "CompleteClear", currentStage);
  }
  ShowCompleteScreenMap(themeController, currentStage);

  SetActive(UICompleteUpgradeInfoPower, false);
  SetActive(UICompleteUpgradeInfoResistance, false);
  SetActive(UICompleteUpgradeInfoCoin, false);
  if (updatesController) {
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
  if (auto* rt = Rect(panel)) rt->sizeDelta.y = canShowAd ? 638.f : 450.f;
  SetActive(doubleButton, canShowAd);
  if (auto* rt = Rect(noThanks)) rt->anchoredPosition.y = canShowAd ? -215.f : -20.f;
  SetTextMeshTranslation(UICompleteNoThanksText, "", canShowAd ? "CompleteNoThanks" : "CompleteCollect");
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
  if (toStage == -1 || toStage <= fromStage) {
    if (UICompleteProgressBar) UICompleteProgressBar->transform()->SetLocalScale({0, 1, 1});
    SetTextMesh(UICompleteProgressNumberText, "", "-");
    return;
  }
  const float ratio = static_cast<float>(currentStage - fromStage) / static_cast<float>(toStage - fromStage);
  if (UICompleteProgressBar) UICompleteProgressBar->transform()->SetLocalScale({ratio, 1, 1});
  SetTextMesh(UICompleteProgressNumberText, "", Whole(platform::Mathf::RoundToInt(ratio * 100.0f)) + "%");
}

// --- effects

void UIController::ShowConffetiEffect(bool enabled) { SetActive(conffetiEffect, enabled); }
void UIController::ShowPlayerWings() { SetActive(UIPlayerWing, true); }
void UIController::MakePlayerWingsFadeOutEffect() {
  if (UIPlayerWing) {
    if (auto* wings = UIPlayerWing->GetComponentInChildren<PlayerWings>(true)) wings->FadeOut();
  }
}
void UIController::HidePlayerWings() { SetActive(UIPlayerWing, false); }
void UIController::ShowRespawnEffect() {
  if (!UIPlayerRespawnEffect) return;
  SetActive(UIPlayerRespawnEffect, true);
  if (auto* ps = UIPlayerRespawnEffect->GetComponentInChildren<platform::ParticleSystem>(true)) ps->Play();
}

// --- options

void UIController::ShowOptions() {
  if (!canShowOptions) return;
  isOptionsVisible = true;
  SetChildActive(UIOptionListAnimator, "ButtonVibrationSet", true);
  SetChildActive(UIOptionListAnimator, "ButtonSoundSet", true);
}

void UIController::HideOptions(bool /*animate*/) {
  isOptionsVisible = false;
  SetChildActive(UIOptionListAnimator, "ButtonVibrationSet", false);
  SetChildActive(UIOptionListAnimator, "ButtonSoundSet", false);
}

void UIController::ToggleOptions() {
  if (!canShowOptions) return;
  if (isOptionsVisible) {
    HideOptions(true);
  } else {
    ShowOptions();
  }
}

void UIController::SetVibration(bool enabled, bool saveToo) {
  SetActive(UIButtonVibrationImageOn, enabled);
  SetActive(UIButtonVibrationImageOff, !enabled);
  SetGraphicEnabled(UIButtonVibrationColliderOn, enabled);
  SetGraphicEnabled(UIButtonVibrationColliderOff, !enabled);
  if (gameSettingService) gameSettingService->SetVibration(enabled, saveToo);
}

void UIController::SetSound(bool enabled, bool saveToo) {
  SetActive(UIButtonSoundImageOn, enabled);
  SetActive(UIButtonSoundImageOff, !enabled);
  SetGraphicEnabled(UIButtonSoundColliderOn, enabled);
  SetGraphicEnabled(UIButtonSoundColliderOff, !enabled);
  if (gameSettingService) gameSettingService->EnableMusic(enabled, saveToo);
}

// --- skin and theme screens

void UIController::BindListControllers() {
  // The skin and theme controllers sit on this object; they keep their lists
  // as data and this controller draws them.
  if (!skinController_) skinController_ = gameObject()->GetComponent<SkinController>();
  if (!themeController_) themeController_ = gameObject()->GetComponent<ThemeController>();
  if (skinController_ && !skinController_->uiSkinScreen && UISkinScreen) {
    skinController_->uiSkinScreen = UISkinScreen;
    skinController_->uiSkinScreenRoot = UISkinScreenRoot;
    skinController_->scrollRect = Child(UISkinScreenRoot, "BallSkinScrollView");
  }
  if (themeController_ && !themeController_->uiThemeScreen && UIThemeScreen) {
    themeController_->uiThemeScreen = UIThemeScreen;
    themeController_->uiThemeScreenRoot = UIThemeScreenRoot;
    themeController_->scrollRect = Child(UIThemeScreenRoot, "StageSkinScrollView");
  }
}

void UIController::SetSkinNumber(SkinController& skinController) {
  SetTextMesh(Child(UISkinScreenRoot, "SkinUnlocked/TextUnlockNumber"), "",
              Whole(skinController.buyedSkinCount) + "/" + Whole(skinController.totalSkinCount));
}

void UIController::SetThemeNumber(int unlocked, int total) {
  SetTextMesh(Child(UIThemeScreenRoot, "SkinUnlocked/TextUnlockNumber"), "", Whole(unlocked) + "/" + Whole(total));
}

void UIController::SkinCheckMax(SkinController& skinController) {
  GameObject* unlock = Child(UISkinScreenRoot, "ButtonUnlock");
  GameObject* video = Child(UISkinScreenRoot, "ButtonADReward");
  auto* videoButton = video ? video->GetComponent<platform::ui::Button>() : nullptr;
  if (!skinController.CanBuyNewSkin()) {
    if (auto* b = unlock ? unlock->GetComponent<UpgradeButton>() : nullptr) b->SetInsufficientCoins(true);
    SetTextMesh(unlock, "TextCoinNeed", "-");
    if (videoButton) videoButton->SetInteractable(false);
  } else if (videoButton) {
    videoButton->SetInteractable(true);
  }
  if (IsShowing(UISkinScreen)) DrawSkinTiles();
}

void UIController::UpdateBuySkinButton(float currentCoins) {
  if (!updatesController) return;
  GameObject* unlock = Child(UISkinScreenRoot, "ButtonUnlock");
  if (auto* b = unlock ? unlock->GetComponent<UpgradeButton>() : nullptr)
    b->SetInsufficientCoins(currentCoins < updatesController->GetNeccessaryCoinsForNewSkin());
}

void UIController::ShowSkinScreen(StageController& stageController) {
  BindListControllers();
  if (!skinController_) {
    platform::Log::Error("[Torvelle] UI: the skin screen has no skin controller");
    SetActive(UISkinScreen, true);
    return;
  }
  SetSkinNumber(*skinController_);  // skins may have been granted without a counter update
  SkinCheckMax(*skinController_);
  skinController_->ReDrawSkinList();
  SetActive(UISkinScreen, true);
  DrawSkinTiles();
  if (CanShowSkinTutorial(stageController)) {
    HideSkinTutorial();
    ShowSkinTutorialInternal();
  }
}

void UIController::HideSkinScreen() {
  SetActive(UISkinTutorialInternal, false);
  SetActive(UISkinScreen, false);
}

void UIController::ShowThemeScreen() {
  BindListControllers();
  if (themeController_) themeController_->ReDrawThemeList();
  SetActive(UIThemeScreen, true);
  DrawThemeTiles();
}

void UIController::HideThemeScreen() { SetActive(UIThemeScreen, false); }

bool UIController::CanShowSkinTutorial(StageController& stageController) const {
  return !RorOdoz::Settings::Load("SkinTutorialShowed", false) && stageController.CurrentStage() + 1 >= 13;
}

void UIController::ShowSkinTutorial() { SetActive(UISkinTutorial, true); }
void UIController::HideSkinTutorial() { SetActive(UISkinTutorial, false); }

void UIController::ShowSkinTutorialInternal() {
  SetTextMeshTranslation(UISkinTutorialInternal, "Root/TextTitle", "BallSkinsTutorialTitle");
  SetTextMeshTranslation(UISkinTutorialInternal, "Root/TextMessage", "BallSkinsTutorialMessage");
  SetTextMeshTranslation(UISkinTutorialInternal, "Root/ButtonOK/TextOK", "BallSkinsTutorialOk");
  SetActive(UISkinTutorialInternal, true);
  RorOdoz::Settings::Save("SkinTutorialShowed", true);
}

void UIController::HideSkinTutorialInternal() { SetActive(UISkinTutorialInternal, false); }

namespace {

// Takes the tiles of a list out of the layout at once and removes them at the
// end of the frame (a press on one of them may still be under way).
void ClearTiles(GameObject* content) {
  auto* t = content->transform();
  for (int i = t->ChildCount() - 1; i >= 0; --i) {
    GameObject* tile = t->GetChild(i)->gameObject();
    if (tile->IsDestroyed()) continue;
    tile->SetActive(false);
    tile->SetName("(removed)");
    platform::Object::Destroy(tile);
  }
}

// A tile is named after its skin or theme ("/" would read as a path).
std::string TileName(std::string name) {
  std::replace(name.begin(), name.end(), '/', '_');
  return name;
}

void SetContentHeight(GameObject* content, float height) {
  if (auto* rt = Rect(content)) rt->sizeDelta.y = height;
}

// New tiles take their cells at once, not at the grid's next frame step.
void LayOut(GameObject* content) {
  if (auto* grid = content->GetComponent<platform::ui::GridLayoutGroup>()) grid->Apply();
}

void BindClick(GameObject* tile, const std::string& handler, const std::string& argument) {
  if (auto* b = tile->GetComponent<platform::ui::Button>()) b->onClick = platform::HandlerRef{handler, argument};
}

void SetSpriteAt(GameObject* parent, const std::string& path, const std::string& key) {
  if (auto* img = Child(parent, path) ? Child(parent, path)->GetComponent<Image>() : nullptr) img->SetSprite(key);
}

void SetProgress(GameObject* tile, int percent) {
  if (auto* img = Child(tile, "ProgressBar/ProgressBarBase/ProgressBar")
                      ? Child(tile, "ProgressBar/ProgressBarBase/ProgressBar")->GetComponent<Image>()
                      : nullptr)
    img->fillAmount = platform::Mathf::Clamp01(static_cast<float>(percent) / 100.0f);
  if (auto* text = Child(tile, "ProgressBar/TextPercentage")
                       ? Child(tile, "ProgressBar/TextPercentage")->GetComponent<Text>()
                       : nullptr)
    text->SetText(Whole(percent) + "%");
}

void SetLabel(GameObject* parent, const std::string& path, const std::string& value) {
  GameObject* obj = Child(parent, path);
  if (auto* text = obj ? obj->GetComponent<Text>() : nullptr) text->SetText(value);
}

}  // namespace

void UIController::DrawSkinTiles() {
  if (!skinController_) return;
  GameObject* content = Child(UISkinScreenRoot, "BallSkinScrollView/Viewport/Content");
  if (!content) return;
  std::string drawn;
  for (const SkinTile& tile : skinController_->skinTiles) {
    drawn += tile.skinFile + (tile.owned ? "+" : "-") + (tile.selected ? "*" : "") + (tile.showUnlockEffect ? "!" : "") +
             "|";
  }
  if (drawn == skinTilesDrawn_) return;
  skinTilesDrawn_ = drawn;
  ClearTiles(content);
  SetContentHeight(content, skinController_->skinContentHeight);
  for (const SkinTile& tile : skinController_->skinTiles) {
    GameObject* obj =
        platform::Object::Instantiate(tile.owned ? "Prefabs/UI/IconBallSkin" : "Prefabs/UI/IconBallSkinLock",
                                      content->transform());
    if (!obj) continue;
    obj->SetName(TileName(tile.skinFile));
    if (!tile.owned) continue;
    SetSpriteAt(obj, "IconBall", tile.icon);
    SetChildActive(obj, "SkinSelected", tile.selected);
    SetChildActive(obj, "SkinUnselected", !tile.selected);
    SetChildActive(obj, "IconCheck", tile.selected);
    const std::tuple<const char*, const char*, const std::string*> stats[] = {
        {"BallStats/Power", "TextPowerStats", &tile.powerText},
        {"BallStats/Resistance", "TextResistanceStats", &tile.resistanceText},
        {"BallStats/Coin", "TextCoinStats", &tile.coinText},
    };
    for (const auto& [badge, label, value] : stats) {
      SetChildActive(obj, badge, !value->empty());
      if (!value->empty()) SetLabel(Child(obj, badge), label, *value);
    }
    BindClick(obj, "GameController.ChangeSkin", tile.skinFile);
    if (tile.showUnlockEffect) {
      // The new skin pops in (the grid's unlock effect).
      platform::ui::Tween::Scale(obj->transform(), {0.4f, 0.4f, 1}, {1, 1, 1}, 0.45f,
                                 {platform::ui::Ease::OutBack});
    }
  }
  LayOut(content);
}

void UIController::DrawThemeTiles() {
  if (!themeController_) return;
  GameObject* content = Child(UIThemeScreenRoot, "StageSkinScrollView/Viewport/Content");
  if (!content) return;
  std::string drawn;
  for (const ThemeTile& tile : themeController_->themeTiles) {
    drawn += tile.name + (tile.selectable ? "+" : "-") + (tile.selected ? "*" : "") + tile.title + "/" + tile.message +
             "/" + Whole(tile.progress) + "|";
  }
  if (drawn == themeTilesDrawn_) return;
  themeTilesDrawn_ = drawn;
  ClearTiles(content);
  SetContentHeight(content, themeController_->themeContentHeight);
  for (const ThemeTile& tile : themeController_->themeTiles) {
    GameObject* obj = platform::Object::Instantiate(
        tile.selectable ? "Prefabs/UI/StageSkin" : "Prefabs/UI/StageSkinLock", content->transform());
    if (!obj) continue;
    obj->SetName(tile.name);
    SetLabel(obj, "TextUnlockInfo", tile.message);
    SetProgress(obj, tile.progress);
    if (!tile.selectable) continue;
    SetLabel(obj, "PanelTitle/TextTitle", tile.title);
    SetSpriteAt(obj, "IconStageSkin", "Textures/UI/StageSkin/" + tile.icon);
    SetChildActive(obj, "SkinSelected", tile.selected);
    SetChildActive(obj, "SkinUnselected", false);
    SetChildActive(obj, "IconCheck", tile.selected);
    BindClick(obj, "GameController.ChangeTheme", tile.name);
  }
  LayOut(content);
}

void UIController::SyncScroll(GameObject* scrollView, float& position, float& velocity) {
  auto* scroll = scrollView ? scrollView->GetComponent<platform::ui::ScrollRect>() : nullptr;
  if (!scroll) return;
  if (scroll->Dragging() || scroll->Velocity().y != 0) {
    // The player moves the list: the controller's automatic scroll stops there.
    position = scroll->VerticalNormalizedPosition();
    velocity = scroll->Dragging() && scroll->Velocity().y == 0 ? 1.0f : scroll->Velocity().y;
    return;
  }
  velocity = 0;
  if (std::fabs(scroll->VerticalNormalizedPosition() - position) > 1e-4f)
    scroll->SetVerticalNormalizedPosition(platform::Mathf::Clamp01(position));
}

void UIController::ShowNotificationBallSkin(bool show) {
  SetChildActive(UIHomeScreen, "UISkinAndOption/ButtonSkin/NotificationShiny", show);
}
void UIController::ShowLoginBonusScreen() { SetActive(UILoginBonusScreen, true); }
void UIController::HideLoginBonusScreen() { SetActive(UILoginBonusScreen, false); }
// The offline reward's offer panel: the amount, and the double-by-video button
// (with the taller card) only when a video is ready.
void UIController::ShowWelcomeRewardScreen(int reward, bool canShowAd) {
  GameObject* offer = Child(UIWelcomeRewardScreen, "UIComeBackReward");
  SetTextMesh(offer, "Root/PanelInside/TextRewardedCoin", Utils::GetTextWithDecimal(static_cast<float>(reward), 2));
  SetActive(UIWelcomeRewardScreen, true);
  SetActive(offer, true);
  SetActive(Child(UIWelcomeRewardScreen, "UICollectReward"), false);
  if (welcomeReward) welcomeReward->flagShowOneTime = false;
  if (GameObject* panel = Child(offer, "Root/Panel")) {
    if (auto* rt = panel->GetComponent<platform::ui::RectTransform>()) rt->sizeDelta.y = canShowAd ? 810.f : 644.f;
  }
  SetActive(Child(offer, "Root/ButtonDouble"), canShowAd);
}
void UIController::HideWelcomeRewardScreen() {
  SetActive(Child(UIWelcomeRewardScreen, "UIComeBackReward"), false);
  SetActive(Child(UIWelcomeRewardScreen, "UICollectReward"), false);
  SetActive(UIWelcomeRewardScreen, false);
}
// The collect panel of the doubled welcome reward, in place of the offer panel.
void UIController::ShowWelcomeRewardCollectScreen(int reward) {
  GameObject* collect = Child(UIWelcomeRewardScreen, "UICollectReward");
  SetTextMesh(collect, "Root/PanelInside/TextRewardedCoin", Utils::GetTextWithDecimal(static_cast<float>(reward), 2));
  SetActive(Child(UIWelcomeRewardScreen, "UIComeBackReward"), false);
  SetActive(collect, true);
  SetActive(UIWelcomeRewardScreen, true);
}
void UIController::HideWelcomeRewardCollectScreen() { HideWelcomeRewardScreen(); }
void UIController::ShowCollectRewardScreen(int previousMoney, int earnedMoney) {
  SetTextMesh(UICollectRewardRoot, "PanelInside/TextCurrentCoin",
              Utils::GetTextWithDecimal(static_cast<float>(previousMoney), 2));
  SetTextMesh(UICollectRewardRoot, "PanelInside/TextDoubledCoin",
              Utils::GetTextWithDecimal(static_cast<float>(earnedMoney), 2));
  SetActive(UICollectRewardWindow, true);
}
void UIController::HideCollectRewardScreen() { SetActive(UICollectRewardWindow, false); }
// --- review window

void UIController::ShowReviewScreen() {
  const std::string os = platform::Device::Platform();
  if (os == "Android") {
    SetActive(UIReviewWindow, true);
  } else if (os == "IPhonePlayer") {
    ReviewScreenHelper::GoToAppStore();
  } else {
    platform::Log::Info("[Torvelle]: Show Review Screen: no review window on " + os);
  }
}

void UIController::HideReviewScreen() { SetActive(UIReviewWindow, false); }

bool ReviewScreenHelper::CanShowReviewScreen(const std::string& currentStage) {
  if (currentStage != "Bonus") return false;
  const int count = RorOdoz::Settings::Load("ReviewShowedCount", 0);
  const bool showed = RorOdoz::Settings::Load("ReviewShowed", false);
  const int64_t last = RorOdoz::Settings::Load("ReviewLastTimeShowed", static_cast<int64_t>(0));
  // At most once a calendar day: the stored moment's date is taken as is.
  if (!(platform::WallClock::TodayLocal() > platform::WallClock::DateOfUnixUtc(last))) return false;
  if (showed) {
    platform::Log::Info("[Torvelle]: Show Review Screen: No show. Already showed!");
    return false;
  }
  if (count < ReviewScreenMaxTimesShow) {
    RorOdoz::Settings::Save("ReviewShowedCount", count + 1);
    RorOdoz::Settings::Save("ReviewLastTimeShowed", platform::WallClock::NowUnixSeconds());
    return true;
  }
  platform::Log::Info("[Torvelle]: Show Review Screen: No show. Showed over " + std::to_string(ReviewScreenMaxTimesShow) +
                      " times!");
  return false;
}

void ReviewScreenHelper::SetAsShowed() { RorOdoz::Settings::Save("ReviewShowed", true); }

void ReviewScreenHelper::GoToAppStore() { SetAsShowed(); }

std::string ReviewScreenHelper::PlayStoreAddress() {
  const std::optional<std::string> text = platform::Resources::LoadText("Config/Store");
  if (text) {
    const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_object() && doc.contains("playStoreAddress") && doc["playStoreAddress"].is_string())
      return doc["playStoreAddress"].get<std::string>();
  }
  platform::Log::Error("[Torvelle]: Review: no store page address in Config/Store");
  return {};
}

void ReviewScreenHelper::GoToPlayStore() {
  SetAsShowed();
  const std::string os = platform::Device::Platform();
  if (os != "Android") {
    platform::Log::Info("[Torvelle]: Review: no store to open on " + os);
    return;
  }
  const std::string address = PlayStoreAddress();
  if (!address.empty()) platform::Log::Info("[Torvelle]: Review: opening the store page");
}

// --- age confirmation

void UIController::ShowAgeConfirmationScreen() {
  if (RorOdoz::Settings::Load("AgeConfirmChecked", false)) return;
  SetActive(UIAgeConfirmWindow, true);
  SetAgeConfirmButtonStatus(false);
}

void UIController::HideAgeConfirmationScreen() {
  RorOdoz::Settings::Save("AgeConfirmChecked", true);
  SetActive(UIAgeConfirmWindow, false);
}

void UIController::SetAgeConfirmButtonStatus(bool check) {
  GameObject* play = Child(UIAgeConfirmRoot, "ButtonPlay");
  if (auto* b = play ? play->GetComponent<platform::ui::Button>() : nullptr) b->SetInteractable(check);
  // Not ticked: the play button is shown pressed.
  if (play) play->transform()->SetLocalScale(check ? platform::Vector3{1, 1, 1} : platform::Vector3{0.92f, 0.92f, 1});
  SetChildActive(UIAgeConfirmRoot, "ButtonChecker/Checker", check);
}

bool UIController::AgeConfirmTicked() const {
  GameObject* play = Child(UIAgeConfirmRoot, "ButtonPlay");
  auto* b = play ? play->GetComponent<platform::ui::Button>() : nullptr;
  return b && b->interactable;
}

void UIController::SwapAgeConfirmSetting() { SetAgeConfirmButtonStatus(!AgeConfirmTicked()); }


}  // namespace Torvelle
