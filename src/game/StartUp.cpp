/*
 * Carries the program from the loading screen into the game scene, and holds the application-level
 * reporting, a rewarded-video sample, a debug panel and an automation command. The loading
 * controller starts a background load with activation held back; its per-frame update then fills
 * the bar and releases the scene, or shows a failure and ends the program. The sample and the
 * debug panel bind named handlers when they wake and remove them by token when destroyed. The
 * automation part drives frames itself until a wanted scene has settled.
 */
#include "game/StartUp.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "ads/IronSourceService.h"
#include "analytics/AnalyticsService.h"
#include "arena/StageController.h"
#include "game/GameController.h"
#include "platform/ComponentRegistry.h"
#include "platform/Device.h"
#include "platform/FieldReader.h"
#include "platform/GameObject.h"
#include "platform/Handlers.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/SceneLoader.h"
#include "platform/Time.h"
#include "platform/automation/GameState.h"
#include "platform/automation/ScriptRunner.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Torvelle {

using RorOdoz::AnalyticsService;

namespace {
// The desktop and headless programs are the development host.
bool InDevelopmentHost() {
  // Any platform name other than the two mobile ones counts as a development host.
  const std::string p = platform::Device::Platform();
  return p != "Android" && p != "IPhonePlayer";
}
bool OnIos() { return platform::Device::Platform() == "IPhonePlayer"; }
}  // namespace

// --- the loading scene

void LoadSceneController::ReadFields(platform::FieldReader& f) {
  f.Read("loadSceneName", loadSceneName);
  f.Read("progressBar", progressBar);
}

void LoadSceneController::Awake() {
  // The loading scene sets analytics up without sending; the full Initialize is called by
  // StartGame when it wakes.
  AnalyticsService::InitializeWithOutSendData();
  platform::Log::Info("-[Torvelle]: Loading Screen Initialize Analytics Service");
}

void LoadSceneController::Start() {
  platform::Log::Info("-[Torvelle]: Loading Screen Start");
  LoadScene(loadSceneName);
}

// Both conditions must hold: a scene built after 1.0 second still waits until 1.5, and one at
// progress 0.6 waits however late it is.
bool LoadSceneController::MayActivate(float progress, double secondsSinceStart) {
  return progress >= 0.9f && secondsSinceStart >= GameLoadScreenMinTime;
}

// Takes the smaller of two shares. At 0.75 seconds with the load at 0.9 the bar is half full,
// because time is behind; at 3 seconds with the load at 0.45 it is also half full, because the
// load is behind. Both shares are clamped, so the result stays between 0 and 1.
float LoadSceneController::BarFill(float progress, double secondsSinceStart) {
  const float held = static_cast<float>(std::clamp(secondsSinceStart / GameLoadScreenMinTime, 0.0, 1.0));
  return std::min(held, std::clamp(progress / 0.9f, 0.0f, 1.0f));
}

void LoadSceneController::LoadScene(const std::string& sceneName) {
  load_ = platform::SceneLoader::LoadSceneAsync(sceneName);
  // Held back from the start, so that the switch happens only when Update finds MayActivate true.
  // If no load came back, Update does nothing.
  if (load_) load_->SetAllowSceneActivation(false);
}

void LoadSceneController::Update() {
  if (!load_) return;
  // Measured from the application's start, not the load's, so time spent before this scene counts
  // towards the minimum.
  const double now = platform::Time::RealtimeSinceStartup();
  if (progressBar) progressBar->fillAmount = BarFill(load_->Progress(), now);
  if (load_->Failed()) {
    // The loader has named what is wrong; the loading screen says so, then
    // the program ends with an error.
    if (!failureLogged_) {
      platform::Log::Error("[Torvelle] The game cannot start: the scene " + load_->SceneName() +
                           " is missing or broken (see the lines above)");
      // Makes the log line and the message appear once, while later frames go on to the exit test
      // below.
      failureLogged_ = true;
      failedAt_ = now;
      ShowFailure();
      // Leaves before input is read, so a press in the very frame of the failure does not close
      // the message unseen.
      return;
    }
    const bool pressed = platform::Input::GetMouseButtonDown() || platform::Input::TouchCount() > 0 ||
                         platform::Input::GetKeyDown(platform::Key::Escape);
    // A failure noticed at 2.0 seconds ends the program at 10.0 unless a press comes first.
    // Testing ExitRequested keeps later frames from logging and requesting the exit again.
    if ((pressed || now - failedAt_ >= GameLoadFailureShowTime) && !platform::Device::ExitRequested()) {
      platform::Log::Error("[Torvelle] Ending: the game scene could not be built");
      platform::Device::RequestExit(GameLoadFailureExitCode);
    }
    return;
  }
  if (load_->IsDone()) return;
  if (MayActivate(load_->Progress(), now)) load_->SetAllowSceneActivation(true);
}

void LoadSceneController::ShowFailure() {
  platform::GameObject* screen = platform::GameObject::Find("LoadingUI");
  // Without the loading screen there is nowhere to put the message; the error is still logged and
  // the timed exit still happens.
  if (!screen) return;
  for (const char* busy : {"Spinner", "Bar"}) {
    if (platform::Transform* t = screen->transform()->Find(busy)) t->gameObject()->SetActive(false);
  }
  platform::GameObject* o = platform::GameObject::Create("TextLoadFailure", screen->transform());
  auto* rect = o->AddComponent<platform::ui::RectTransform>();
  // The anchors stretch the text along the parent's bottom edge, so the negative width is a
  // margin: in a parent 720 wide the text is 660 wide. Its lower edge sits 120 above the bottom
  // and it is 220 tall.
  rect->anchorMin = {0, 0};
  rect->anchorMax = {1, 0};
  rect->pivot = {0.5f, 0};
  rect->anchoredPosition = {0, 120};
  rect->sizeDelta = {-60, 220};
  auto* text = o->AddComponent<platform::ui::Text>();
  text->SetText(GameLoadFailureText);
  text->fontSize = 30;
  text->alignment = platform::ui::TextAlign::Center;
  text->verticalAlignment = platform::ui::TextVAlign::Middle;
  text->bestFit = true;
  text->color = {1.0f, 0.85f, 0.8f, 1.0f};
}

// --- the application object

void StartGame::Awake() {
  AnalyticsService::Initialize();
  platform::Log::Info("-[Torvelle]: Application starting");
  if (OnIos()) platform::Haptics::Initialize();
}

void StartGame::Start() {
  AnalyticsService::AppStart();
  AnalyticsService::GameStart();
}

void StartGame::OnApplicationFocus(bool focus) {
  // Only gaining focus sends data; losing it does nothing.
  if (focus) AnalyticsService::SendAutoDataToFacebook(false);
}

// The shared end report for the pause and quit callbacks.
void StartGame::ReportEnd() {
  platform::Log::Info("-[Torvelle]: Application ending after " + std::to_string(platform::Time::GameTime()) +
                      " seconds");
  AnalyticsService::GameOver();
}

void StartGame::OnApplicationPause(bool) { ReportEnd(); }

void StartGame::OnApplicationQuit() {
  // On Android and iPhone quitting adds no report of its own; there the report comes from the
  // pause callback.
  if (InDevelopmentHost()) ReportEnd();
}

void StartGame::OnDisable() {
  // The counterpart of the haptics set-up in Awake, under the same platform test so that the two
  // stay paired.
  if (OnIos()) platform::Haptics::Release();
}

void StartGame::Vibrate(platform::HapticType hapticType) { platform::Haptics::Play(hapticType); }

// --- the rewarded-video sample

void GameLoader::ReadFields(platform::FieldReader& f) { f.Read("ironSourceService", ironSourceService); }

void GameLoader::Awake() {
  // The handler holds a pointer to this object, so it must be removed before the object goes; the
  // token is kept for that.
  handlerToken_ = platform::Handlers::Add("GameLoader.ShowRewardVideo", [this] { ShowRewardVideo(); });
}

void GameLoader::OnDestroy() {
  if (handlerToken_ >= 0) platform::Handlers::Remove(handlerToken_);
  // Minus one means nothing is bound, so a repeated call removes nothing.
  handlerToken_ = -1;
}

void GameLoader::Start() {
  if (ironSourceService) ironSourceService->TestIntegration();
}

void GameLoader::ShowRewardVideo() {
  if (!ironSourceService) return;
  ironSourceService->ShowRewardVideo(
      [](const platform::AdError& error) {
        platform::Log::Info("[CORE-SAMPLE]: Reward Video Error: " + error.description);
      },
      [](const platform::AdPlacement&) { platform::Log::Info("[CORE-SAMPLE]: Reward Video Complete"); });
}

// --- the debug panel

namespace {
// One value shared by the getter and the setter below, returned by reference so the setter can
// replace it. Empty means that no override is set.
std::optional<bool>& AvailableOverride() {
  static std::optional<bool> value;
  return value;
}
}  // namespace

bool DebugPanel::Available() {
  // Tests whether an override exists, not whether it is true: an override of false hides the panel
  // even in a development build.
  if (AvailableOverride()) return *AvailableOverride();
  return platform::Device::IsDevelopmentBuild();
}

void DebugPanel::SetAvailableForTesting(std::optional<bool> available) { AvailableOverride() = available; }

void DebugPanel::ReadFields(platform::FieldReader& f) { f.Read("panel", panel); }

void DebugPanel::Awake() {
  // Returning here also leaves the handlers unbound, so the debug commands cannot be reached by
  // name in such a build.
  if (!Available()) {
    gameObject()->SetActive(false);
    return;
  }
  handlerTokens_.push_back(platform::Handlers::Add("DebugPanel.Toggle", [this] { Toggle(); }));
  handlerTokens_.push_back(platform::Handlers::Add("DebugPanel.GoToStageBy", [](const std::string& a) {
    int stages = 0;
    // std::stoi throws for text that does not start with a number and for values beyond int; both
    // end in a warning and no move. A negative number such as "-3" is accepted and goes back.
    try {
      stages = std::stoi(a);
    } catch (...) {
      platform::Log::Warning("[Torvelle] Debug panel: not a number of stages: " + a);
      return;
    }
    GoToStageBy(stages);
  }));
}

void DebugPanel::OnDestroy() {
  for (int t : handlerTokens_) platform::Handlers::Remove(t);
  handlerTokens_.clear();
}

void DebugPanel::Toggle() {
  if (panel) panel->SetActive(!panel->ActiveSelf());
}

bool DebugPanel::IsOpen() const { return panel && panel->ActiveSelf(); }

void DebugPanel::GoToStageBy(int stages) {
  GameController* game = GameController::Find();
  if (!game || !game->stageController) return;
  // From stage 3, a step of -10 gives -7, which is raised to 0.
  game->GoToStage(std::max(0, game->stageController->CurrentStage() + stages));
}

void RegisterStartUpComponents() {
  platform::ComponentRegistry::Register<LoadSceneController>("LoadSceneController");
  platform::ComponentRegistry::Register<StartGame>("StartGame");
  platform::ComponentRegistry::Register<GameLoader>("GameLoader");
  platform::ComponentRegistry::Register<DebugPanel>("DebugPanel");
}

// --- automation

nlohmann::json SceneCommand(platform::AutomationTarget& target, const nlohmann::json& c) {
  using platform::SceneLoader;
  nlohmann::json answer{{"ok", true}};
  if (c.contains("wait")) {
    if (!c["wait"].is_string() || c["wait"].get<std::string>().empty())
      throw std::invalid_argument("scene: 'wait' names a scene, e.g. \"Game\"");
    std::string wanted = c["wait"].get<std::string>();
    // The active scene's name is compared without the folder, so "Scenes/Game" and "Game" wait for
    // the same scene.
    if (wanted.starts_with("Scenes/")) wanted = wanted.substr(7);
    double seconds = 10;
    if (c.contains("seconds")) {
      // The upper bound keeps the frame count below within an int: 1,000,000 seconds at 60 frames
      // per second is 60,000,000 frames.
      if (!c["seconds"].is_number() || c["seconds"].get<double>() < 0 || c["seconds"].get<double>() > 1e6)
        throw std::invalid_argument("scene: seconds must be a number from 0");
      seconds = c["seconds"].get<double>();
    }
    // The time limit is counted in frames, not by the clock: 10 seconds at 60 frames per second
    // allows 600.
    const int most = static_cast<int>(std::llround(seconds * target.FramesPerSecond()));
    int frames = 0;
    // A scene that switched in during a frame runs its start steps in the next one.
    bool justSwitched = false;
    // The right name alone is not enough. A scene that appeared during the last frame needs one
    // more, and at least one frame must have run at all, which covers a scene that was active from
    // the start.
    while (!(SceneLoader::ActiveSceneName() == wanted && !justSwitched && platform::Time::FrameCount() > 0)) {
      if (frames >= most || target.QuitRequested()) {
        // Replaces the whole answer, so "ok" disappears; the frame count and the active scene are
        // still added afterwards.
        answer = {{"error", "scene: " + wanted + " is not showing after " + std::to_string(frames) + " frames"}};
        break;
      }
      const std::string before = SceneLoader::ActiveSceneName();
      target.RunFrames(1);
      ++frames;
      justSwitched = SceneLoader::ActiveSceneName() != before;
    }
    answer["frames"] = frames;
  }
  answer["scene"] = SceneLoader::ActiveSceneName();
  return answer;
}

int RegisterSceneState() {
  // The name is looked up whenever the state is read, so it follows scene changes without
  // registering again.
  return platform::GameState::Add("scene", [] { return nlohmann::json(platform::SceneLoader::ActiveSceneName()); });
}

}  // namespace Torvelle
