// The review window and the age confirmation.
#include "ui/UIController.h"

#include "core/Settings.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/UrlOpener.h"
#include "platform/WallClock.h"
#include "platform/ui/Button.h"
#include "ui/UIControllerHelpers.h"
#include "ui/Widgets.h"

namespace Torvelle {

using namespace ui_helpers;

// --- review window

void UIController::ShowReviewScreen() {
  // Only Android has a review window. On IPhonePlayer the helper is called directly, and other
  // platforms just log.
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

// This is more than a question: a true answer has already counted one showing and stored its time.
// Call it only when the window will really open.
bool ReviewScreenHelper::CanShowReviewScreen(const std::string& currentStage) {
  if (currentStage != "Bonus") return false;
  const int count = RorOdoz::Settings::Load("ReviewShowedCount", 0);
  const bool showed = RorOdoz::Settings::Load("ReviewShowed", false);
  // With nothing stored the time is 0, which is a day in 1970, so the first request passes the
  // daily check.
  const int64_t last = RorOdoz::Settings::Load("ReviewLastTimeShowed", static_cast<int64_t>(0));
  // At most once a calendar day: the stored moment's date is taken as is.
  if (!(platform::WallClock::TodayLocal() > platform::WallClock::DateOfUnixUtc(last))) return false;
  if (showed) {
    platform::Log::Info("[Torvelle]: Show Review Screen: No show. Already showed!");
    return false;
  }
  // The count is tested before it is raised: with a limit of 3, stored counts of 0, 1 and 2 pass
  // and 3 does not.
  if (count < ReviewScreenMaxTimesShow) {
    RorOdoz::Settings::Save("ReviewShowedCount", count + 1);
    RorOdoz::Settings::Save("ReviewLastTimeShowed", platform::WallClock::NowUnixSeconds());
    return true;
  }
  platform::Log::Info("[Torvelle]: Show Review Screen: No show. Showed over " + std::to_string(ReviewScreenMaxTimesShow) +
                      " times!");
  return false;
}

// After this CanShowReviewScreen refuses for good, whatever the count or the day.
void ReviewScreenHelper::SetAsShowed() { RorOdoz::Settings::Save("ReviewShowed", true); }

void ReviewScreenHelper::GoToAppStore() { SetAsShowed(); }

std::string ReviewScreenHelper::PlayStoreAddress() {
  const std::optional<std::string> text = platform::Resources::LoadText("Config/Store");
  if (text) {
    // Parsing runs without exceptions. Broken text gives a value that is not an object, so it ends
    // in the same log line and empty result as a missing file.
    const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_object() && doc.contains("playStoreAddress") && doc["playStoreAddress"].is_string())
      return doc["playStoreAddress"].get<std::string>();
  }
  platform::Log::Error("[Torvelle]: Review: no store page address in Config/Store");
  return {};
}

void ReviewScreenHelper::GoToPlayStore() {
  // The flag is saved before the address is looked up, so the window does not return even if no
  // page can be opened.
  SetAsShowed();
  // The store page opens through the platform: the system's handler on the
  // desktop and on phones, a new tab in the browser build.
  const std::string address = PlayStoreAddress();
  if (address.empty()) return;
  platform::Log::Info("[Torvelle]: Review: opening the store page " + address);
  platform::UrlOpener::OpenURL(address);
}

// --- age confirmation

void UIController::ShowAgeConfirmationScreen() {
  if (RorOdoz::Settings::Load("AgeConfirmChecked", false)) return;
  SetActive(UIAgeConfirmWindow, true);
  // Each opening starts unticked, whatever state the layout has.
  SetAgeConfirmButtonStatus(false);
}

void UIController::HideAgeConfirmationScreen() {
  // Closing the window counts as the confirmation: once this is saved, ShowAgeConfirmationScreen
  // returns at once.
  RorOdoz::Settings::Save("AgeConfirmChecked", true);
  SetActive(UIAgeConfirmWindow, false);
}

void UIController::SetAgeConfirmButtonStatus(bool check) {
  // Not ticked: the play button takes no presses and is shown pressed.
  GameObject* play = Child(UIAgeConfirmRoot, "ButtonPlay");
  if (auto* b = play ? play->GetComponent<ButtonAnimation>() : nullptr) b->Enable(check);
  SetChildActive(UIAgeConfirmRoot, "ButtonChecker/Checker", check);
}

// The tick has no field of its own. The play button's enabled state is the record, and a missing
// button reads as not ticked.
bool UIController::AgeConfirmTicked() const {
  GameObject* play = Child(UIAgeConfirmRoot, "ButtonPlay");
  auto* b = play ? play->GetComponent<ButtonAnimation>() : nullptr;
  return b && b->IsEnabled();
}

void UIController::SwapAgeConfirmSetting() { SetAgeConfirmButtonStatus(!AgeConfirmTicked()); }

}  // namespace Torvelle
