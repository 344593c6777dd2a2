// The play overlay and the loss screen with its continue countdown.
#include "ui/UIController.h"

#include "analytics/AnalyticsService.h"
#include "arena/InputUtils.h"
#include "arena/StageController.h"
#include "core/Settings.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/ui/Text.h"
#include "ui/UIControllerHelpers.h"

namespace Torvelle {

using namespace ui_helpers;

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

// Also shows the tutorial, despite the name: stage 999 turns it on, stage 1000 turns it off.
void UIController::HideTutorialIfNeed(int currentStage) { SetActive(UIPlayTutorial, currentStage < TutorialHideInStage); }

// Besides hiding the tutorial, each call sends an analytics event with the touch height, so it is
// not a plain visibility switch.
void UIController::HideTutorial(int currentStage) {
  SetActive(UIPlayTutorial, false);
  const int h = platform::Device::ScreenHeight();
  const float y = InputUtils::GetOneTouchPosition().y;
  // Integer division gives 0 for a height under 20, and the lower bound of 1 keeps the next
  // division valid.
  const int part = std::max(1, h / AnalyticsDivideScreenInParts);
  // Reduces to y minus half the height, counted in twentieths of the screen with 0 at the middle.
  // For h = 2000 a part is 100, so y = 500 gives -5 and y = 1500 gives 5.
  const int yPosition = platform::Mathf::RoundToInt((static_cast<float>(h / 2) - (static_cast<float>(h) - y)) /
                                                    static_cast<float>(part));
  RorOdoz::AnalyticsService::CustomEvent("Start Touch Position", {{"stage", currentStage}, {"yPosition", yPosition}});
}

void UIController::SetPause(bool paused) {
  platform::Log::Info(std::string("Pause: ") + (paused ? "True" : "False"));
  SetActive(UIPauseLayer, paused);
  // The "On" pair belongs to the running game and the "Off" pair to the paused one. Collider
  // objects only have their graphic switched, while the image objects are also set inactive below.
  SetGraphicEnabled(UIButtonPauseImageOn, !paused);
  SetGraphicEnabled(UIButtonPauseColliderOn, !paused);
  SetGraphicEnabled(UIButtonPauseImageOff, paused);
  SetGraphicEnabled(UIButtonPauseColliderOff, paused);
  SetActive(UIButtonPauseImageOn, !paused);
  SetActive(UIButtonPauseImageOff, paused);
}

// ---------------------------------------------------------------- countdown

void CountDownHelper::Awake() { Bind(); }

void CountDownHelper::Bind() {
  countDownCircleObject = Child(gameObject(), "CountDownCircle");
  continueButtonObject = Child(gameObject(), "UIButtonContinue");
}

// The ring shows the share of time left. Clamping matters because Update keeps subtracting after
// the time has passed zero.
void CountDownHelper::Draw() {
  if (GameObject* circle = Child(countDownCircleObject, "Circle")) {
    if (auto* img = circle->GetComponent<Image>()) img->fillAmount = platform::Mathf::Clamp01(startCountTime / CountSeconds);
  }
}

void CountDownHelper::StartCount() {
  // Covers a start that comes before Awake has looked up the children.
  if (!countDownCircleObject) Bind();
  flagIsCounting = true;
  UIControllerBase::SetActive(continueButtonObject, true);
  UIControllerBase::SetActive(countDownCircleObject, true);
  // Despite its name, startCountTime holds the seconds remaining, not a start moment.
  startCountTime = CountSeconds;
  if (GameObject* number = Child(countDownCircleObject, "TextCountDownNumber")) {
    // A fixed text until the next Update writes the rounded time; it does not follow CountSeconds.
    if (auto* t = number->GetComponent<Text>()) t->SetText("5");
  }
  Draw();
}

void CountDownHelper::Update() {
  // Hiding the object ends the count for good: showing it again does not resume it, only
  // StartCount does.
  if (!UIControllerBase::IsShowing(gameObject())) {
    flagIsCounting = false;
    return;
  }
  startCountTime -= platform::Time::DeltaTime();
  Draw();
  if (!flagIsCounting) return;
  // Rounding lets the count run about half a second past zero: -0.4 still shows as 0, and -0.6
  // becomes -1, which ends it and hides the button and the ring.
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
  // All three layouts go off first, then exactly one branch below turns its own on.
  SetActive(UIDeadRetryLayout, false);
  SetActive(UIDeadCountDownLayout, false);
  SetActive(UIDeadTryPowerUpLayout, false);
  // The power-up hint comes before both other layouts, and its setting is saved as soon as it is
  // shown.
  if (CanShowTutorial(stageController, totalCoins)) {
    SetActive(UIDeadTryPowerUpLayout, true);
    RorOdoz::Settings::Save("PowerUpTutorialShowed", true);
  } else if (stageController.CurrentWave() == 0 || usedContinue) {
    SetActive(UIDeadRetryLayout, true);
    SetTextMeshTranslation(UIDeadScreen, "UIRetry/TextStageCompleted", "DeadRetryCompleted");
  } else {
    // Drops the timer of an earlier loss screen, which could otherwise reveal the no-thanks button
    // before this showing's 1.5 seconds are over.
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

// Looked up on each call and null when the layout or its component is absent, so callers test the
// result.
CountDownHelper* UIController::GetCountDown() const {
  return UIDeadCountDownLayout ? UIDeadCountDownLayout->GetComponent<CountDownHelper>() : nullptr;
}

// Returns 1 for retry, 2 for the countdown, 3 for the power-up hint and 0 when none is showing.
int UIController::ShownDeadLayout() const {
  if (IsShowing(UIDeadRetryLayout)) return 1;
  if (IsShowing(UIDeadCountDownLayout)) return 2;
  if (IsShowing(UIDeadTryPowerUpLayout)) return 3;
  return 0;
}

}  // namespace Torvelle
