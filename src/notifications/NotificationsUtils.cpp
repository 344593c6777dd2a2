/*
 * Plans the local reminders and detects an opening from one. Setup stores the manager, then
 * scheduling clears the old reminders and sends one per entry of the hour list, while the opening
 * check turns a newly seen reminder into one analytics event. The steps share the stored manager
 * pointer, the last seen id and the caller's flag, and no reminder can be sent before Initialize
 * has received a manager.
 */
#include "notifications/NotificationsUtils.h"

#include "analytics/AnalyticsService.h"
#include "arena/Utils.h"
#include "core/TranslationService.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/TextFormat.h"
#include "platform/WallClock.h"
#include "platform/notifications/LocalNotifications.h"

namespace Torvelle {
namespace Log = platform::Log;

platform::NotificationChannel NotificationsUtils::GameChannel() {
  platform::NotificationChannel c;
  c.id = ChannelId;
  c.name = "Default Game Channel";
  c.description = "Generic notifications";
  c.showsBadge = true;
  c.enableLights = false;
  c.enableVibration = true;
  c.importance = "Default";
  c.style = "Popup";
  c.lockScreenVisibility = "Public";
  return c;
}

// A null manager leaves the stored pointer as it was. The manager is kept as a raw pointer and not
// deleted here, so it must outlive its use.
void NotificationsUtils::Initialize(platform::GameNotificationsManager* manager) {
  if (!manager) {
    Log::Info("[Torvelle] Notifications: Don't Initialized");
    return;
  }
  notificationsManager = manager;
  notificationsManager->Initialize({GameChannel()});
  Log::Info("[Torvelle] Notifications: Initialized");
}

void NotificationsUtils::CancelNotifications() {
  if (!notificationsManager) return;
  Log::Info("[Torvelle] NOTIFICATIONS: Cancel ALL");
  notificationsManager->CancelAllNotifications();
  notificationsManager->DismissAllNotifications();
}

void NotificationsUtils::SendNotification(const std::string& titleText, const std::string& bodyText,
                                          int64_t deliveryTime) {
  if (!notificationsManager) {
    Log::Error("[Torvelle] Notifications: Notification Manager is null");
    return;
  }
  std::optional<platform::LocalNotification> n = notificationsManager->CreateNotification();
  // Gives up on this reminder only; the loop in ScheduleNotifications still tries the next.
  if (!n) {
    Log::Error("[Torvelle] Notifications: Can't create a new notification");
    return;
  }
  n->title = titleText;
  n->body = bodyText;
  n->deliveryTime = deliveryTime;
  n->smallIcon = "icon_small";
  n->largeIcon = "icon_big";
  notificationsManager->ScheduleNotification(*n);
  Log::Info("[Torvelle] Send Notification: Title[" + titleText + "]. Message[" + bodyText + "]. Time[" +
            RorOdoz::TextFormat::DateTimeText(deliveryTime, std::nullopt, platform::Device::CultureName()) + "]");
}

// Changes state although it reads like a query: a new id is remembered and its reminder dismissed
// and cancelled, so asking again about the same reminder returns false.
bool NotificationsUtils::IsOpenFromNotification() {
  if (!notificationsManager) return false;
  std::optional<platform::LocalNotification> last = notificationsManager->GetLastNotification();
  if (!last) return false;
  if (last->id == lastAndroidNotificationId) return false;
  lastAndroidNotificationId = last->id;
  notificationsManager->DismissNotification(last->id);
  notificationsManager->CancelNotification(last->id);
  return true;
}

void NotificationsInitialize(NotificationsUtils& notificationsUtils, platform::GameNotificationsManager* manager,
                             bool& flagSendNotifications) {
  notificationsUtils.Initialize(manager);
  ScheduleNotifications(notificationsUtils, flagSendNotifications);
}

void ScheduleNotifications(NotificationsUtils& notificationsUtils, bool& flagSendNotifications) {
  if (flagSendNotifications) return;
  Log::Info("[Torvelle] Notifications: Schedule Notifications");
  // Set in the caller's own variable before the work, so later calls return at once until the
  // caller clears it.
  flagSendNotifications = true;
  platform::Notifications::Batch batch;  // the reminders reach the facility's file together
  // Has to run before the loop, since it cancels everything and would take the new reminders with
  // it.
  notificationsUtils.CancelNotifications();
  RorOdoz::TranslationService& texts = RorOdoz::TranslationService::Instance();
  for (int hours : NotificationsUtils::NotificationsHoursList) {
    // Works on local calendar seconds: 24 hours add 86400, so the first reminder falls at the same
    // clock time tomorrow.
    int64_t when = platform::WallClock::NowLocalSeconds() + int64_t{hours} * 3600;
    notificationsUtils.SendNotification(texts.GetText("GameName"), texts.GetText("NotificationReward"), when);
  }
}

void ManageAppOpenFromNotification(NotificationsUtils& notificationsUtils, int currentStage) {
  if (!notificationsUtils.IsOpenFromNotification()) return;
  Log::Info("[Torvelle] Notifications: App open by Notification");
  // Integer division rounds the 1-based stage down to a ten: index 13 gives 14 / 10 * 10 = 10, and
  // indexes 0 to 8 give 0.
  RorOdoz::AnalyticsService::CustomEvent(
      "Push Notification Click",
      {{"stage", (currentStage + 1) / 10 * 10}, {"day", Utils::GetInstalledCurrentDay()}});
}

}  // namespace Torvelle
