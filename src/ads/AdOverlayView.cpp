/*
 * Mirrors the ad network's overlay state onto a window built from a template. Awake builds the
 * window, looks up its parts and hides it; after that each Update runs Refresh, which polls the
 * network and applies what differs. Nothing here decides when the window opens or closes: the
 * close button only passes the press to the network, and the window disappears once the polled
 * state stops showing.
 */
#include "ads/AdOverlayView.h"

#include <cmath>

#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Transform.h"
#include "platform/ads/AdMediation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace RorOdoz {

namespace {

// Paths below the template's root.
constexpr const char* kCountdown = "Video/Countdown";
constexpr const char* kRewardEarned = "Video/RewardEarned";
constexpr const char* kClose = "Video/ButtonClose";

}  // namespace

void AdOverlayView::RegisterComponent() { platform::ComponentRegistry::Register<AdOverlayView>("AdOverlayView"); }

void AdOverlayView::ReadFields(platform::FieldReader& f) { f.Read("templateKey", templateKey); }

std::string AdOverlayView::CountdownText(float secondsLeft) {
  // Written as a negated comparison so that NaN also gives "0" and never reaches the cast to int.
  if (!(secondsLeft > 0)) return "0";
  return std::to_string(static_cast<int>(std::ceil(secondsLeft)));
}

void AdOverlayView::Awake() {
  root_ = platform::Object::Instantiate(templateKey, transform());
  if (!root_) {
    platform::Log::Error("-[Torvelle]: AdOverlay: window template " + templateKey +
                         " could not be built; rewarded videos play without a window");
    return;
  }
  // Each part is looked up on its own: a missing one is logged and stays null, and Refresh skips
  // it while the others keep working.
  auto child = [this](const char* path) -> platform::GameObject* {
    platform::Transform* t = root_->transform()->Find(path);
    if (!t) platform::Log::Error(std::string("-[Torvelle]: AdOverlay: the window has no ") + path);
    return t ? t->gameObject() : nullptr;
  };
  if (platform::GameObject* go = child(kCountdown)) countdown_ = go->GetComponent<platform::ui::Text>();
  rewardEarned_ = child(kRewardEarned);
  closeButton_ = child(kClose);
  if (closeButton_) {
    if (auto* button = closeButton_->GetComponent<platform::ui::Button>()) {
      // The network is fetched at the moment of the press, so the listener holds no pointer that
      // could go stale.
      button->AddListener([] {
        if (platform::AdMediation* ads = platform::Ads::Mediation()) ads->PressOverlayClose();
      });
    }
  }
  root_->SetActive(false);
  Refresh();
}

void AdOverlayView::Update() { Refresh(); }

void AdOverlayView::Refresh() {
  if (!root_) return;
  platform::AdMediation* ads = platform::Ads::Mediation();
  platform::AdOverlayState state = ads ? ads->Overlay() : platform::AdOverlayState{};
  if (root_->ActiveSelf() != state.showing) root_->SetActive(state.showing);
  if (!state.showing) {
    // Since seconds below is never negative, -1 matches no value and the next showing always
    // writes its first countdown text.
    shownSeconds_ = -1;
    return;
  }
  // Must round as CountdownText does, because this number decides whether the text is rewritten:
  // 4.9 and 4.2 both give 5, so the label is left alone until 4.0 gives 4.
  int seconds = state.secondsLeft > 0 ? static_cast<int>(std::ceil(state.secondsLeft)) : 0;
  if (countdown_) {
    if (seconds != shownSeconds_) countdown_->SetText(CountdownText(state.secondsLeft));
    // Once the countdown is over the "Reward earned" line takes its place.
    platform::GameObject* go = countdown_->gameObject();
    if (go->ActiveSelf() != (seconds > 0)) go->SetActive(seconds > 0);
  }
  shownSeconds_ = seconds;
  if (rewardEarned_ && rewardEarned_->ActiveSelf() != state.rewardEarned) rewardEarned_->SetActive(state.rewardEarned);
  if (closeButton_ && closeButton_->ActiveSelf() != state.closeAvailable) closeButton_->SetActive(state.closeAvailable);
}

}  // namespace RorOdoz
