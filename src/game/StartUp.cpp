#include "game/StartUp.h"

#include "ads/IronSourceService.h"
#include "analytics/AnalyticsService.h"
#include "platform/ComponentRegistry.h"
#include "platform/Device.h"
#include "platform/FieldReader.h"
#include "platform/Log.h"
#include "platform/SceneLoader.h"
#include "platform/Time.h"

namespace Torvelle {

using RorOdoz::AnalyticsService;

namespace {
// The desktop and headless programs are the development host.
bool InDevelopmentHost() {
  const std::string p = platform::Device::Platform();
  return p != "Android" && p != "IPhonePlayer";
}
bool OnIos() { return platform::Device::Platform() == "IPhonePlayer"; }
}  // namespace

// --- the loading scene

void LoadSceneController::ReadFields(platform::FieldReader& f) { f.Read("loadSceneName", loadSceneName); }

void LoadSceneController::Awake() {
  AnalyticsService::InitializeWithOutSendData();
  platform::Log::Info("-[Torvelle]: Loading Screen Initialize Analytics Service");
}

void LoadSceneController::Start() {
  platform::Log::Info("-[Torvelle]: Loading Screen Start");
  LoadScene(loadSceneName);
}

bool LoadSceneController::MayActivate(float progress, double secondsSinceStart) {
  return progress >= 0.9f && secondsSinceStart >= GameLoadScreenMinTime;
}

void LoadSceneController::LoadScene(const std::string& sceneName) {
  load_ = platform::SceneLoader::LoadSceneAsync(sceneName);
  if (load_) load_->SetAllowSceneActivation(false);
}

void LoadSceneController::Update() {
  if (!load_ || load_->IsDone()) return;
  if (MayActivate(load_->Progress(), platform::Time::RealtimeSinceStartup())) load_->SetAllowSceneActivation(true);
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
  if (focus) AnalyticsService::SendAutoDataToFacebook(false);
}

void StartGame::ReportEnd() {
  platform::Log::Info("-[Torvelle]: Application ending after " + std::to_string(platform::Time::GameTime()) +
                      " seconds");
  AnalyticsService::GameOver();
}

void StartGame::OnApplicationPause(bool) { ReportEnd(); }

void StartGame::OnApplicationQuit() {
  if (InDevelopmentHost()) ReportEnd();
}

void StartGame::OnDisable() {
  if (OnIos()) platform::Haptics::Release();
}

void StartGame::Vibrate(platform::HapticType hapticType) { platform::Haptics::Play(hapticType); }

// --- the rewarded-video sample

void GameLoader::ReadFields(platform::FieldReader& f) { f.Read("ironSourceService", ironSourceService); }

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

void RegisterStartUpComponents() {
  platform::ComponentRegistry::Register<LoadSceneController>("LoadSceneController");
  platform::ComponentRegistry::Register<StartGame>("StartGame");
  platform::ComponentRegistry::Register<GameLoader>("GameLoader");
}

}  // namespace Torvelle
