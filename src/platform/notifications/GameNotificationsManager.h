#pragma once
// The scene's notification manager: the game's handle on the platform's
// local notifications (Notifications::Backend()). It is initialised with the
// channels, hands out new notifications to fill in, schedules, cancels and
// dismisses them, and answers the notification that opened the app. Without
// a platform facility it creates nothing (the caller logs it).
#include <optional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/notifications/LocalNotifications.h"

namespace platform {

class GameNotificationsManager : public Component {
 public:
  // Scene configuration: how delivered reminders are handled while the game
  // runs ("QueueAndClear": held back and cleared on return; "Immediate").
  std::string mode = "QueueAndClear";
  bool autoBadging = true;

  static void RegisterComponent();
  void ReadFields(FieldReader& f) override;

  void Initialize(const std::vector<NotificationChannel>& channels);
  bool Initialized() const { return initialized_; }
  // A new notification on the first channel; nothing before Initialize or
  // without a platform facility.
  std::optional<LocalNotification> CreateNotification();
  // Schedules it; answers its id (0 when it could not be scheduled).
  int ScheduleNotification(const LocalNotification& notification);
  void CancelNotification(int id);
  void DismissNotification(int id);
  void CancelAllNotifications();
  void DismissAllNotifications();
  std::optional<LocalNotification> GetLastNotification();

 private:
  bool initialized_ = false;
  std::string channel_;
};

}  // namespace platform
