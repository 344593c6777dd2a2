#pragma once
// The platform's local notifications: channels, scheduling with small and
// large icons, cancel and dismiss, and the notification that opened the app.
// One facility is current (Notifications::Backend()); the runner installs the
// desktop one, which keeps the scheduled reminders in a file in the data
// folder and can be told which reminder "opened" the game
// (--opened-from-notification N). Every call is recorded (service
// "notifications").
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace platform {

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  bool showsBadge = true;
  bool enableLights = false;
  bool enableVibration = true;
  std::string importance = "Default";
  std::string style = "Popup";
  std::string lockScreenVisibility = "Public";
  std::vector<int> vibrationPattern;  // empty = the system's
};

struct LocalNotification {
  int id = 0;  // given by the facility when scheduled
  std::string channel;
  std::string title;
  std::string body;
  int64_t deliveryTime = 0;  // local date and time: seconds from 1970-01-01 on the local calendar
  std::string smallIcon;
  std::string largeIcon;

  nlohmann::json ToJson() const;
  // Nothing when the object lacks a field or has one of the wrong kind.
  static std::optional<LocalNotification> FromJson(const nlohmann::json& j);
};

class LocalNotifications {
 public:
  virtual ~LocalNotifications() = default;
  virtual void Initialize(const std::vector<NotificationChannel>& channels) = 0;
  // Schedules it and answers the id it was given.
  virtual int Schedule(LocalNotification notification) = 0;
  virtual void Cancel(int id) = 0;
  virtual void Dismiss(int id) = 0;
  virtual void CancelAll() = 0;
  virtual void DismissAll() = 0;
  // The notification through which the app was last opened, if any.
  virtual std::optional<LocalNotification> LastOpened() = 0;
  virtual std::vector<LocalNotification> Scheduled() const = 0;
  // Between Hold and the matching Release, changes may reach the facility's
  // storage together when the outermost hold ends (holds nest).
  virtual void Hold() {}
  virtual void Release() {}
};

// The desktop facility: reminders in `file` (JSON), ids unique across runs.
class DesktopLocalNotifications : public LocalNotifications {
 public:
  // Reads the file (a missing one is empty; a broken one is logged and
  // treated as empty). `openedFrom`: the id the game was opened from.
  explicit DesktopLocalNotifications(std::filesystem::path file, std::optional<int> openedFrom = std::nullopt);

  void Initialize(const std::vector<NotificationChannel>& channels) override;
  int Schedule(LocalNotification notification) override;
  void Cancel(int id) override;
  void Dismiss(int id) override;
  void CancelAll() override;
  void DismissAll() override;
  std::optional<LocalNotification> LastOpened() override;
  std::vector<LocalNotification> Scheduled() const override { return scheduled_; }
  // The file is written once when the outermost hold ends, if anything changed.
  void Hold() override { ++holds_; }
  void Release() override;

  const std::vector<std::string>& Channels() const { return channels_; }
  // For the automation state: channels, scheduled reminders, the opening one.
  nlohmann::json StateJson() const;

 private:
  void Load();
  void Save();

  std::filesystem::path file_;
  std::vector<LocalNotification> scheduled_;
  std::vector<std::string> channels_;
  int nextId_ = 1;
  std::optional<int> openedFromId_;
  std::optional<LocalNotification> openedFrom_;
  int holds_ = 0;
  bool unsaved_ = false;  // changed during a hold
};

class Notifications {
 public:
  static LocalNotifications* Backend();
  static void SetBackend(LocalNotifications* backend);  // not owned; nullptr = none
  // Holds the current facility's storage while it lives (see Hold).
  class Batch {
   public:
    Batch() : backend_(Backend()) {
      if (backend_) backend_->Hold();
    }
    ~Batch() {
      if (backend_) backend_->Release();
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    LocalNotifications* backend_;
  };
};

}  // namespace platform
