#pragma once
// The start of the application: the loading scene's controller, which loads
// the game scene in the background and holds the switch until the game
// scene is ready and at least GameLoadScreenMinTime has passed since the
// application started; the application-level object that reports the start
// and end of play to analytics and plays haptic patterns; and the
// rewarded-video sample of the core library.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/Component.h"
#include "platform/haptics/Haptics.h"

namespace RorOdoz {
class IronSourceService;
}
namespace platform {
class AutomationTarget;
class GameObject;
class SceneLoad;
namespace ui {
class Image;
}
}  // namespace platform

namespace Torvelle {

// Seconds after the application's start before the game scene may show.
inline constexpr double GameLoadScreenMinTime = 1.5;
// When the game scene cannot be built, the loading screen says so for this
// long (or until a key, a click or a touch) and the program then ends with
// exit code 1.
inline constexpr double GameLoadFailureShowTime = 8.0;
inline constexpr int GameLoadFailureExitCode = 1;
inline constexpr const char* GameLoadFailureText =
    "The game cannot start: some of its files are missing or damaged.\nPlease reinstall the game.";

class LoadSceneController : public platform::Component {
 public:
  std::string loadSceneName = "Scenes/Game";
  // The loading screen's bar (optional): it fills over the hold.
  platform::ui::Image* progressBar = nullptr;

  void ReadFields(platform::FieldReader& f) override;
  void Awake() override;
  void Start() override;
  void Update() override;

  // The background load, once started (tests look at it).
  const platform::SceneLoad* Load() const { return load_.get(); }

  // Whether a load at this progress may activate at this real time.
  static bool MayActivate(float progress, double secondsSinceStart);
  // How full the loading bar is: the share of the hold that has passed,
  // never ahead of the load itself (whose 0.9 means "built, waiting").
  static float BarFill(float progress, double secondsSinceStart);

 private:
  void LoadScene(const std::string& sceneName);
  // Puts the failure's message on the loading screen in place of the
  // spinner and the bar.
  void ShowFailure();
  std::shared_ptr<platform::SceneLoad> load_;
  bool failureLogged_ = false;
  double failedAt_ = 0;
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
  // Binds the button handler "GameLoader.ShowRewardVideo".
  void Awake() override;
  void OnDestroy() override;
  void Start() override;
  void ShowRewardVideo();

 private:
  int handlerToken_ = -1;
};

// The debug panel of development builds (Prefabs/UI/DebugPanel): a small
// toggle in a screen corner opens a page of buttons bound to the game
// controller's debug commands. In other builds the panel turns itself off
// when it wakes, so it is never drawn and takes no presses.
class DebugPanel : public platform::Component {
 public:
  // The page of buttons the toggle opens and closes.
  platform::GameObject* panel = nullptr;

  void ReadFields(platform::FieldReader& f) override;
  // Binds "DebugPanel.Toggle" and "DebugPanel.GoToStageBy" (argument: how
  // many stages forward, e.g. "10").
  void Awake() override;
  void OnDestroy() override;

  void Toggle();
  bool IsOpen() const;
  // Moves the game controller that many stages from the current one (never below the first).
  static void GoToStageBy(int stages);

  // Whether this build offers the panel (development builds); tests may
  // decide it for the panels that wake after the call (nullopt: the build's own answer).
  static bool Available();
  static void SetAvailableForTesting(std::optional<bool> available);

 private:
  std::vector<int> handlerTokens_;
};

// Registers the start-up components and the debug panel.
void RegisterStartUpComponents();

// The automation command "scene": {"cmd":"scene"} answers the active scene;
// {"cmd":"scene","wait":"Game"} runs frames until that scene is showing and
// has run its first frame (its start steps are done), at most "seconds"
// (default 10) of frames. The program adds it with its backend.
nlohmann::json SceneCommand(platform::AutomationTarget& target, const nlohmann::json& command);
// Adds the state key "scene" (the active scene's name); the token removes it.
int RegisterSceneState();

}  // namespace Torvelle
