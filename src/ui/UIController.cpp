// The interface controller: creation and binding, the coin and stage counters,
// the effects it starts and the options window.
#include "ui/UIController.h"

#include "arena/Effects.h"
#include "arena/StageController.h"
#include "arena/Utils.h"
#include "core/GameSettingService.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/automation/GameState.h"
#include "platform/ui/Button.h"
#include "platform/render/ParticleSystem.h"
#include "progression/SkinController.h"
#include "progression/ThemeController.h"
#include "ui/UIControllerHelpers.h"
#include "ui/Widgets.h"

namespace Torvelle {

using namespace ui_helpers;

namespace {

// The living controllers in the order they awoke; Awake adds to the list and OnDestroy takes out.
std::vector<UIController*>& Instances() {
  static std::vector<UIController*> list;
  return list;
}

}  // namespace

// ---------------------------------------------------------------- controller

void UIController::RegisterComponents() {
  platform::ComponentRegistry::Register<UIController>("UIController");
  platform::ComponentRegistry::Register<UpgradeTabController>("UpgradeTabController");
  platform::ComponentRegistry::Register<UpgradeButton>("UpgradeButton");
  platform::ComponentRegistry::Register<CountDownHelper>("CountDownHelper");
}

// Answers the controller that awoke last, or null when there is none. If that one is destroyed,
// the one before it is found again.
UIController* UIController::Find() { return Instances().empty() ? nullptr : Instances().back(); }

void UIController::Awake() {
  Instances().push_back(this);
  UIControllerBase::Awake();
  SetTextMesh(Child(UIHomeScreen, "VersionText"), "", std::string("v").append(platform::Device::Version()));
  // The stored settings go through the same setters as the buttons, with saving off, so drawing
  // the initial look does not write them back. SetSound gets the music flag and applies it to the
  // sound effects too.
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
      {"UIController.ToggleDebugVisibility", [this] { ToggleDebugVisibility(); }},
  };
  // The handlers capture this, so each token is kept for OnDestroy to remove.
  for (const auto& [name, fn] : handlers) handlerTokens_.push_back(platform::Handlers::Add(name, fn));
  // The screen name is worked out when the callback runs, not here, so it follows later screen
  // changes.
  stateToken_ = platform::GameState::Add("screen", [this] { return nlohmann::json(ScreenName(CurrentScreen())); });
  BindListControllers();
  if (showAgeConfirmationAtStart) ShowAgeConfirmationScreen();
}

// Cycles debugMode through 1, 2, 3 and back to 1: mode 1 shows the frame rate text and the options
// layer, mode 2 only the text, mode 3 neither.
void UIController::ToggleDebugVisibility() {
  debugMode = debugMode % 3 + 1;
  SetActive(debugTextFps, debugMode != 3);
  SetActive(debugUiOptionsLayer, debugMode == 1);
  if (IsShowing(debugTextFps)) {
    if (auto* fps = debugTextFps->GetComponent<FpsDisplay>()) fps->Reset();
  }
}

// The handler is looked up at each press, so one registered after Awake takes over without
// rebinding the button. When it exists, closing the window is left to it.
void UIController::ForwardOrClose(const std::string& handler, GameObject* window) {
  if (platform::Handlers::Has(handler)) {
    platform::Handlers::Invoke(handler);
  } else {
    SetActive(window, false);
  }
}

// Handlers and state callback both hold this and must go with it, as must the list entry, or Find
// would answer a destroyed controller.
void UIController::OnDestroy() {
  for (int token : handlerTokens_) platform::Handlers::Remove(token);
  handlerTokens_.clear();
  if (stateToken_ >= 0) platform::GameState::Remove(stateToken_);
  stateToken_ = -1;
  auto& list = Instances();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void UIController::Update() {
  // Gauges advance by the fixed time step on each update, not by the measured frame time.
  StepGaugeAnimations(platform::Time::FixedDeltaTime());
  // Tiles are redrawn on every update while their screen is showing, so changes in the
  // controller's tile data appear without a separate notification; a hidden screen costs nothing
  // here.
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

// Only stores the pointers. The initialized flag is set even when some are null, so it tells that
// this call was made, not that each controller exists.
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

// --- counters and stage bar

void UIController::DrawUI(int currentCoins, StageController& stageController) {
  // CurrentStage counts from 0 while the labels count from 1: index 4 shows 5 as the current stage
  // and 6 as the next.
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

// Splits the bar into equal parts, one per wave, and fills the part already played. With a width
// of 400 and 4 waves, lines stand at 100, 200 and 300, and wave 1 fills 100.
void UIController::DrawStagesMap(int currentWave, int stageWaveCount) {
  const float w = UIStatsBarWidth;
  if (UIStageDivisionLineParent) {
    platform::Transform* parent = UIStageDivisionLineParent->transform();
    // Children are destroyed at once, so the loop runs from the last to the first to keep the
    // remaining indexes valid; the old lines are gone before new ones are added.
    for (int i = parent->ChildCount() - 1; i >= 0; --i) platform::Object::DestroyImmediate(parent->GetChild(i)->gameObject());
    // Lines stand only between waves, so a single wave needs none.
    if (stageWaveCount > 1) {
      for (int i = 1; i < stageWaveCount; ++i) {
        GameObject* line = platform::Object::Instantiate("Prefabs/UI/UIDivisionLine", parent);
        // If the prefab cannot be created, the remaining lines would fail in the same way; the
        // fill below is still drawn.
        if (!line) break;
        const float x = w / static_cast<float>(stageWaveCount) * static_cast<float>(i);
        line->transform()->SetLocalPosition({x, 0, 0});
        if (auto* rt = Rect(line)) rt->anchoredPosition.x = x;
      }
    }
  }
  // A count of zero or less is caught here, which keeps the division below from dividing by zero;
  // an index equal to the count means the stage is complete and fills the bar.
  if (stageWaveCount <= 0 || currentWave == stageWaveCount) {
    SetWidth(UIIconStage, stageWaveCount <= 0 ? 0 : w);
  } else {
    SetWidth(UIIconStage, w * static_cast<float>(currentWave) / static_cast<float>(stageWaveCount));
  }
}

// --- effects

void UIController::ShowConffetiEffect(bool enabled) { SetActive(conffetiEffect, enabled); }
void UIController::ShowPlayerWings() { SetActive(UIPlayerWing, true); }
// Only starts the fade and leaves the wings object active; HidePlayerWings is what switches it
// off.
void UIController::MakePlayerWingsFadeOutEffect() {
  if (UIPlayerWing) {
    if (auto* wings = UIPlayerWing->GetComponentInChildren<PlayerWings>(true)) wings->FadeOut();
  }
}
void UIController::HidePlayerWings() { SetActive(UIPlayerWing, false); }
void UIController::ShowRespawnEffect() {
  if (!UIPlayerRespawnEffect) return;
  // The object is activated before its particles are started and is not hidden again here, so a
  // later call finds it active and just calls Play again.
  SetActive(UIPlayerRespawnEffect, true);
  if (auto* ps = UIPlayerRespawnEffect->GetComponentInChildren<platform::ParticleSystem>(true)) ps->Play();
}

// --- options

void UIController::ShowOptions() {
  // canShowOptions blocks opening and toggling but not HideOptions, so code that forbids the
  // options can still close them, before or after clearing the flag.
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
  // The flag decides the direction, so ShowOptions and HideOptions must keep it in step with the
  // two buttons' visibility.
  if (isOptionsVisible) {
    HideOptions(true);
  } else {
    ShowOptions();
  }
}

// Swaps the on and off images and their matching colliders, so exactly one of each pair is
// enabled. The look changes even without a settings service; saveToo decides whether the service
// is also asked to store the choice.
void UIController::SetVibration(bool enabled, bool saveToo) {
  platform::Log::Info(std::string("Vibrate: ") + (enabled ? "True" : "False"));
  SetActive(UIButtonVibrationImageOn, enabled);
  SetActive(UIButtonVibrationImageOff, !enabled);
  SetGraphicEnabled(UIButtonVibrationColliderOn, enabled);
  SetGraphicEnabled(UIButtonVibrationColliderOff, !enabled);
  if (gameSettingService) gameSettingService->SetVibration(enabled, saveToo);
}

// One switch for music and sound effects together; its look follows the music flag.
void UIController::SetSound(bool enabled, bool saveToo) {
  platform::Log::Info(std::string("Sound: ") + (enabled ? "True" : "False"));
  SetActive(UIButtonSoundImageOn, enabled);
  SetActive(UIButtonSoundImageOff, !enabled);
  SetGraphicEnabled(UIButtonSoundColliderOn, enabled);
  SetGraphicEnabled(UIButtonSoundColliderOff, !enabled);
  // Without a settings service only the button's look has changed by this point.
  if (!gameSettingService) return;
  gameSettingService->EnableMusic(enabled, false);
  gameSettingService->EnableSfx(enabled, saveToo);  // one write of the settings file holds both
}

}  // namespace Torvelle
