// The loading scene: the game scene is built in the background and shown
// only once 1.5 s have passed since the application started.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "core/Settings.h"
#include "game/GameComponents.h"
#include "game/GameController.h"
#include "game/StartUp.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/SceneLoader.h"
#include "platform/Time.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

namespace fs = std::filesystem;
using Torvelle::LoadSceneController;

TEST(GameStartUp, ActivationWaitsForTheLoadAndTheMinimumTime) {
  struct Case {
    float progress;
    double seconds;
    bool allowed;
  };
  for (Case c : {Case{0.5f, 3.0, false}, Case{0.9f, 0.3, false}, Case{0.9f, 1.5, true}, Case{1.0f, 4.0, true}}) {
    EXPECT_EQ(LoadSceneController::MayActivate(c.progress, c.seconds), c.allowed) << c.progress << " " << c.seconds;
  }
}

TEST(GameStartUp, LoadingSceneSwitchesToTheGameAfterTheHold) {
  const fs::path saved = platform::DataFolder::Path();
  const fs::path dir = saved / "startup-loading";
  fs::remove_all(dir);
  RorOdoz::Settings::Close();
  platform::DataFolder::Set(dir);
  platform::Time::Reset();
  Torvelle::RegisterGameComponents();
  {
    platform::PhysicsWorld world;
    platform::Engine engine;
    engine.SetPhysics(&world);
    ASSERT_TRUE(platform::SceneLoader::LoadNow("Scenes/Loading"));
    double switchedAt = -1;
    for (int i = 0; i < 400 && switchedAt < 0; ++i) {
      engine.Frame(platform::Time::DefaultFixedDeltaTime);
      if (platform::SceneLoader::ActiveSceneName() == "Game") switchedAt = platform::Time::RealtimeSinceStartup();
    }
    ASSERT_GE(switchedAt, Torvelle::GameLoadScreenMinTime);
    EXPECT_LT(switchedAt, Torvelle::GameLoadScreenMinTime + 0.1);
    engine.Frame(platform::Time::DefaultFixedDeltaTime);
    ASSERT_NE(Torvelle::GameController::Find(), nullptr);
    EXPECT_TRUE(Torvelle::GameController::Find()->flagInitialized);
  }
  platform::SceneLoader::Reset();
  platform::Input::Reset();
  platform::Time::Reset();
  RorOdoz::Settings::Close();
  platform::DataFolder::Set(saved);
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
