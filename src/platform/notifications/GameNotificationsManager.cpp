/*
 * Passes the scene's notification requests on to whatever facility Notifications::Backend() holds
 * at the time of the call. Initialize has to succeed first: it keeps the first channel's id, which
 * CreateNotification puts on a blank notification for the caller to fill in and hand to
 * ScheduleNotification. Cancelling, dismissing and asking for the opening notification need a
 * facility but not Initialize.
 */
#include "platform/notifications/GameNotificationsManager.h"

#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"

namespace platform {

void GameNotificationsManager::RegisterComponent() {
  ComponentRegistry::Register<GameNotificationsManager>("GameNotificationsManager");
}

void GameNotificationsManager::ReadFields(FieldReader& f) {
  if (f.Read("mode", mode) && mode != "QueueAndClear" && mode != "Immediate") {
    f.Fail("mode", "expected \"QueueAndClear\" or \"Immediate\"");
  }
  f.Read("autoBadging", autoBadging);
}

void GameNotificationsManager::Initialize(const std::vector<NotificationChannel>& channels) {
  LocalNotifications* backend = Notifications::Backend();
  // With no facility or an empty list the manager stays uninitialised; front() below needs at
  // least one channel.
  if (!backend || channels.empty()) return;
  backend->Initialize(channels);
  channel_ = channels.front().id;
  initialized_ = true;
}

std::optional<LocalNotification> GameNotificationsManager::CreateNotification() {
  if (!initialized_ || !Notifications::Backend()) return std::nullopt;
  LocalNotification n;
  n.channel = channel_;
  return n;
}

int GameNotificationsManager::ScheduleNotification(const LocalNotification& notification) {
  LocalNotifications* backend = Notifications::Backend();
  // The desktop facility counts its ids from 1, so 0 can stand for "not scheduled".
  if (!initialized_ || !backend) return 0;
  return backend->Schedule(notification);
}

void GameNotificationsManager::CancelNotification(int id) {
  if (LocalNotifications* b = Notifications::Backend()) b->Cancel(id);
}
void GameNotificationsManager::DismissNotification(int id) {
  if (LocalNotifications* b = Notifications::Backend()) b->Dismiss(id);
}
void GameNotificationsManager::CancelAllNotifications() {
  if (LocalNotifications* b = Notifications::Backend()) b->CancelAll();
}
void GameNotificationsManager::DismissAllNotifications() {
  if (LocalNotifications* b = Notifications::Backend()) b->DismissAll();
}
std::optional<LocalNotification> GameNotificationsManager::GetLastNotification() {
  LocalNotifications* b = Notifications::Backend();
  return b ? b->LastOpened() : std::nullopt;
}

}  // namespace platform
