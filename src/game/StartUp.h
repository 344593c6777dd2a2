#pragma once
// The start of the application: the loading scene's controller, which loads
// the game scene in the background and holds the switch until the game
// scene is ready and at least GameLoadScreenMinTime has passed since the
// application started; the application-level object that reports the start
// and end of play to analytics and plays haptic patterns; and the
// rewarded-video sample of the core library.
#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/haptics/Haptics.h"

namespace RorOdoz {
class IronSourceService;
}
namespace platform {
class SceneLoad;
}

namespace Torvelle {

// Seconds after the application's start before the game scene may show.
inline constexpr double GameLoadScreenMinTime = 1.5;

class LoadSceneController : public platform::Component {
 public:
  std::string loadSceneName = "Scenes/Game";

  void ReadFields(platform::FieldReader& f) override;
  void Awake() override;
  void Start() override;
  void Update() override;

  // The background load, once started (tests look at it).
  const platform::SceneLoad* Load() const { return load_.get(); }

  // Whether a load at this progress may activate at this real time.
  static bool MayActivate(float progress, double secondsSinceStart);

 private:
  void LoadScene(const std::string& sceneName);
  std::shared_ptr<platform::SceneLoad> load_;
};

class StartGame : public platform::Component {
 public:
  void Awake() override;
  void Start() override;
  void OnApplicationFocus(bool focus) override;
  void OnApplicationPause(bool pause) override;
  void OnApplicationQuit() override;
  void OnDisable() override;
  void Vibrate(platform::HapticType hapticType);

 private:
  void ReportEnd();
};

class GameLoader : public platform::Component {
 public:
  RorOdoz::IronSourceService* ironSourceService = nullptr;

  void ReadFields(platform::FieldReader& f) override;
  void Start() override;
  void ShowRewardVideo();
};

// Registers the three start-up components.
void RegisterStartUpComponents();

}  // namespace Torvelle
