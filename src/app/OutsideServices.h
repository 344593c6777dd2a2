#pragma once
// The desktop and headless backends of the outside services for one run of
// the program: the simulated ad network (configured by "Config/Ads"), the
// local-notification facility with its reminders file, the call record and
// its file in the data folder, the "ads" automation command and the state
// keys "events", "ads" and "notifications". Analytics and haptics use their
// built-in recording backends. Made by the runner before the first scene
// loads; its end removes everything it installed.
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class SimulatedAdProvider;
class DesktopLocalNotifications;
}  // namespace platform

namespace Torvelle {

class OutsideServices {
 public:
  static constexpr const char* CallsFile = "service-calls.jsonl";
  static constexpr const char* NotificationsFile = "notifications.json";

  // openedFromNotification: --opened-from-notification N.
  explicit OutsideServices(std::optional<int> openedFromNotification);
  ~OutsideServices();
  OutsideServices(const OutsideServices&) = delete;
  OutsideServices& operator=(const OutsideServices&) = delete;

  platform::SimulatedAdProvider& Ads() { return *ads_; }

 private:
  std::unique_ptr<platform::SimulatedAdProvider> ads_;
  std::unique_ptr<platform::DesktopLocalNotifications> notifications_;
  std::vector<int> stateTokens_;
};

}  // namespace Torvelle
