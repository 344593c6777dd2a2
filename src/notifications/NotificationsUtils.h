#pragma once
// The game's local reminders: wraps the scene's notification manager, and
// holds the game controller's three notification operations, which the game
// controller calls with its own `notificationsUtils` and
// `flagSendNotifications`:
//   NotificationsInitialize()        once, at the game controller's creation;
//   ScheduleNotifications()          from NotificationsInitialize and at every
//                                    regained focus; acts once per run;
//   ManageAppOpenFromNotification()  at the game controller's start and at
//                                    every regained focus.
// Each launch replaces the pending reminders by three new ones, one, two and
// three days ahead; an opening from a reminder is reported to analytics once.
#include <array>
#include <cstdint>
#include <string>

#include "platform/notifications/GameNotificationsManager.h"

namespace Torvelle {

class NotificationsUtils {
 public:
  static constexpr const char* ChannelId = "ChannelId";
  // Hours after scheduling of the three reminders (GeneralConstants.NotificationsHoursList).
  static constexpr std::array<int, 3> NotificationsHoursList{24, 48, 72};

  platform::GameNotificationsManager* notificationsManager = nullptr;
  std::string lastiOSNotificationId;
  int lastAndroidNotificationId = 0;

  // The one channel of the game's reminders.
  static platform::NotificationChannel GameChannel();

  void Initialize(platform::GameNotificationsManager* manager);
  void CancelNotifications();
  // deliveryTime: local date and time, seconds from 1970-01-01 on the local calendar.
  void SendNotification(const std::string& titleText, const std::string& bodyText, int64_t deliveryTime);
  bool IsOpenFromNotification();
};

// The game controller's notification operations.
void NotificationsInitialize(NotificationsUtils& notificationsUtils, platform::GameNotificationsManager* manager,
                             bool& flagSendNotifications);
void ScheduleNotifications(NotificationsUtils& notificationsUtils, bool& flagSendNotifications);
// currentStage: the stage index (0-based).
void ManageAppOpenFromNotification(NotificationsUtils& notificationsUtils, int currentStage);

}  // namespace Torvelle
