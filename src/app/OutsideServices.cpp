/*
 * Puts the simulated ad network and the desktop notifications in place of the outside services for
 * as long as the object lives. The constructor creates each backend before handing out a plain
 * pointer to it, and the destructor withdraws those pointers while the backends still exist.
 */
#include "app/OutsideServices.h"

#include <nlohmann/json.hpp>

#include "app/AdsAutomation.h"
#include "platform/Files.h"
#include "platform/ServiceCalls.h"
#include "platform/ads/SimulatedAdProvider.h"
#include "platform/automation/GameState.h"
#include "platform/notifications/LocalNotifications.h"

namespace Torvelle {

OutsideServices::OutsideServices(std::optional<int> openedFromNotification) {
  // Drops calls recorded earlier in the process, so "events" shows this run alone.
  platform::ServiceCalls::Clear();
  platform::ServiceCalls::SetFile(platform::DataFolder::File(CallsFile));

  ads_ = std::make_unique<platform::SimulatedAdProvider>(platform::SimulatedAdProvider::LoadConfig("Config/Ads"));
  platform::Ads::SetMediation(ads_.get());
  AdsAutomation::Install(ads_.get());

  notifications_ = std::make_unique<platform::DesktopLocalNotifications>(
      platform::DataFolder::File(NotificationsFile), openedFromNotification);
  platform::Notifications::SetBackend(notifications_.get());

  stateTokens_.push_back(platform::GameState::Add("events", [] { return platform::ServiceCalls::ToJson(); }));
  stateTokens_.push_back(
      platform::GameState::Add("notifications", [this] { return notifications_->StateJson(); }));
}

// The state keys go first because the "notifications" one reads through this object. The members
// are destroyed only after this body, so no registered pointer outlives its backend.
OutsideServices::~OutsideServices() {
  for (int token : stateTokens_) platform::GameState::Remove(token);
  AdsAutomation::Uninstall();
  platform::Notifications::SetBackend(nullptr);
  platform::Ads::SetMediation(nullptr);
  platform::ServiceCalls::SetFile({});
}

}  // namespace Torvelle
