#pragma once
// Install attribution through the Tenjin SDK (platform::AnalyticsBackends::
// Tenjin()). A scene component connects the SDK when the game starts and
// again whenever the app returns from the background; static operations send
// named events with an explicit key (the analytics facade's). Keys are
// configuration and are never logged.
#include <string>

#include "platform/Component.h"

namespace RorOdoz {

class TenjinService : public platform::Component {
 public:
  // The component's attribution key (scene configuration). When the scene
  // leaves it empty, the "TENJIN_API" key of Config/ServiceKeys is used.
  std::string tenjinAppId;

  static void RegisterComponent();

  void ReadFields(platform::FieldReader& f) override;
  void Start() override;
  void OnApplicationPause(bool pauseStatus) override;

  void SendEvent(const std::string& name);
  void SendEvent(const std::string& name, int value);

  static void SendEvent(const std::string& tenjinAppId, const std::string& name);
  static void SendEvent(const std::string& tenjinAppId, const std::string& name, int value);

 private:
  void Connect();
};

}  // namespace RorOdoz
