#pragma once
// The real game scene with its game controller, played headless one physics
// step per frame in a fresh data folder: the scene wires and starts the game
// controller exactly as the program does.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "arena/CameraController.h"
#include "arena/CharacterController.h"
#include "arena/EnemyController.h"
#include "arena/PlayerController.h"
#include "arena/StageController.h"
#include "core/Settings.h"
#include "game/GameComponents.h"
#include "game/GameController.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/SceneLoader.h"
#include "platform/ServiceCalls.h"
#include "platform/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/UiSystem.h"
#include "progression/UpdatesController.h"
#include "support/StaticServices.h"

namespace GameTest {

namespace fs = std::filesystem;

class Fixture : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = platform::DataFolder::Path();
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    dir_ = saved_ / ("game-" + std::string(info->test_suite_name()) + "-" + info->name());
    fs::remove_all(dir_);
    RorOdoz::Settings::Close();
    platform::DataFolder::Set(dir_);
    Boot();
  }

  // Starts the game scene on the data folder as it stands.
  void Boot() {
    platform::Random::Seed(99);
    platform::Input::Reset();
    platform::Input::SetMouseStandsForFinger(true);
    platform::ServiceCalls::Clear();
    Torvelle::RegisterGameComponents();
    world_ = std::make_unique<platform::PhysicsWorld>();
    engine_ = std::make_unique<platform::Engine>();
    engine_->SetPhysics(world_.get());
    BeforeSceneLoad();
    ASSERT_TRUE(platform::SceneLoader::LoadNow("Scenes/Game"));
    Frame();
    game = Torvelle::GameController::Find();
    ASSERT_NE(game, nullptr);
    stage = game->stageController;
    chars = game->characterController;
    ASSERT_NE(stage, nullptr);
    ASSERT_NE(chars, nullptr);
  }

  // A suite's own set-up that must come before the scene wakes.
  virtual void BeforeSceneLoad() {}

  // Ends the game without any of its closing steps, as a killed process ends.
  void Stop() {
    engine_.reset();
    world_.reset();
    TestSupport::ResetStaticServices();
  }

  // Another run of the game: on the same data folder, or on an empty one.
  void Restart(bool emptyFolder = false) {
    Stop();
    if (emptyFolder) {
      fs::remove_all(dir_);
      platform::DataFolder::Set(dir_);
    }
    Boot();
  }
  const fs::path& Folder() const { return dir_; }

  void TearDown() override {
    Stop();
    platform::DataFolder::Set(saved_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  void Frame() { engine_->Frame(platform::Time::DefaultFixedDeltaTime); }
  platform::Engine& GameEngine() { return *engine_; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  void Seconds(float s) { Frames(static_cast<int>(s / platform::Time::DefaultFixedDeltaTime) + 1); }
  // Frames until `done` holds, at most `seconds` of them; fails naming `what`.
  template <class Done>
  testing::AssertionResult RunUntil(Done&& done, double seconds, const std::string& what = "the condition") {
    return TestSupport::RunUntil([this] { Frame(); }, done, seconds, what);
  }

  // Presses and releases at an interface object's centre, as a finger does.
  void Tap(const std::string& path) {
    platform::TapTarget t = platform::ui::ResolveTap(path);
    ASSERT_TRUE(t.ok) << path << ": " << t.error;
    platform::Input::MousePress(t.x, t.y);
    Frame();
    platform::Input::EndFrame();
    platform::Input::MouseRelease(t.x, t.y);
    Frame();
    platform::Input::EndFrame();
  }

  int EnemyCount() const {
    return static_cast<int>(platform::GameObject::FindGameObjectsWithTag("Enemy").size());
  }

  // Waits until the scheduled wave stands on the stage.
  bool WaitForWave(int maxFrames = 400) {
    for (int i = 0; i < maxFrames; ++i) {
      if (EnemyCount() > 0 && !chars->IsCreatingEnemies() && !game->flagEnemiesCreating) return true;
      Frame();
    }
    return false;
  }

  platform::Vector3 OutsideRim() const {
    platform::Vector3 c = stage->GetCurrentStagePosition();
    return {c.x + stage->GetCurrentGameStageRadius() + 1.0f, c.y, c.z};
  }

  // Places every enemy of the wave beyond the rim, each in its own direction
  // (balls put on one spot would knock into each other), without running a frame.
  void PushEnemiesOut() {
    const auto enemies = platform::GameObject::FindGameObjectsWithTag("Enemy");
    const platform::Vector3 c = stage->GetCurrentStagePosition();
    const float r = stage->GetCurrentGameStageRadius() + 1.0f;
    for (size_t i = 0; i < enemies.size(); ++i) {
      platform::GameObject* o = enemies[i];
      auto* e = o->GetComponent<Torvelle::EnemyController>();
      if (!e) continue;
      const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(enemies.size());
      o->transform()->SetPosition({c.x + r * std::cos(a), c.y + r * std::sin(a), o->transform()->Position().z});
      e->StopRolling();
    }
  }

  void PushPlayerOut() {
    platform::GameObject* p = chars->PlayerObject();
    ASSERT_NE(p, nullptr);
    platform::Vector3 out = OutsideRim();
    p->transform()->SetPosition({out.x, out.y, p->transform()->Position().z});
  }

  // Knocks off every wave until the stage is complete (the game controller is
  // back in its home state with the confetti); false when it never gets there.
  bool ClearStage(int maxWaves = 10) {
    for (int w = 0; w < maxWaves; ++w) {
      if (!WaitForWave()) return false;
      PushEnemiesOut();
      for (int i = 0; i < 120 && EnemyCount() > 0; ++i) Frame();
      Frames(2);
      if (game->flagHomeScreen) return true;
    }
    return false;
  }

  int EventCount(const std::string& name) const {
    int n = 0;
    for (const auto& c : platform::ServiceCalls::Of("engine"))
      if (c.name == name) ++n;
    return n;
  }
  const platform::ServiceCall* LastEvent(const std::string& name) const {
    const platform::ServiceCall* found = nullptr;
    for (const auto& c : platform::ServiceCalls::All())
      if (c.service == "engine" && c.name == name) found = &c;
    return found;
  }

  Torvelle::GameController* game = nullptr;
  Torvelle::StageController* stage = nullptr;
  Torvelle::CharacterController* chars = nullptr;

 private:
  fs::path saved_;
  fs::path dir_;
  std::unique_ptr<platform::PhysicsWorld> world_;
  std::unique_ptr<platform::Engine> engine_;
};

}  // namespace GameTest
