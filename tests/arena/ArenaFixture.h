#pragma once
// The real game scene with the physics world, played headless one physics
// step per frame: a fresh data folder, a seeded random source, the stage and
// character controllers wired the way the game controller wires them.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "arena/CameraController.h"
#include "arena/CharacterController.h"
#include "arena/EnemyController.h"
#include "arena/PlayerController.h"
#include "arena/StageController.h"
#include "core/GameSettingService.h"
#include "core/Settings.h"
#include "game/GameComponents.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/SceneLoader.h"
#include "platform/Templates.h"
#include "platform/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "progression/SkinController.h"
#include "progression/ThemeController.h"
#include "progression/UpdatesController.h"
#include "support/StaticServices.h"

namespace ArenaTest {

namespace fs = std::filesystem;

class Fixture : public testing::Test {
 protected:
  void SetUp() override { Open(1234); }
  void TearDown() override { Close(); }

  void Open(uint64_t seed) {
    saved_ = platform::DataFolder::Path();
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    dir_ = saved_ / ("arena-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" + std::to_string(runs_++));
    fs::remove_all(dir_);
    RorOdoz::Settings::Close();
    platform::DataFolder::Set(dir_);
    platform::Random::Seed(seed);
    platform::Input::Reset();
    platform::Input::SetMouseStandsForFinger(true);
    Torvelle::RegisterGameComponents();
    world_ = std::make_unique<platform::PhysicsWorld>();
    engine_ = std::make_unique<platform::Engine>();
    engine_->SetPhysics(world_.get());
    ASSERT_TRUE(platform::SceneLoader::LoadNow("Scenes/Game"));
    // These tests drive the arena on their own, as the "arena" command does:
    // the game flow and its screens stay out (they would stop the ball's input
    // on the home screen and take the arena's reports).
    if (platform::GameObject* game = platform::GameObject::Find("GameController")) {
      platform::Object::DestroyImmediate(game);
    }
    Frame();
    stage = Torvelle::StageController::Find();
    chars = Torvelle::CharacterController::Find();
    ASSERT_NE(stage, nullptr);
    ASSERT_NE(chars, nullptr);
    platform::GameObject* host = chars->gameObject();
    theme = host->GetComponent<Torvelle::ThemeController>();
    updates = host->GetComponent<Torvelle::UpdatesController>();
    stage->InitControllers(theme);
    chars->InitControllers(updates, theme, host->GetComponent<Torvelle::SkinController>());
    inflation_.Initialize();
    updates->SetInflationUtils(&inflation_);
    chars->SetInflationUtils(&inflation_);
    camera = platform::GameObject::Find("MainCamera")->GetComponent<Torvelle::CameraController>();
  }

  void Close() {
    engine_.reset();
    world_.reset();
    TestSupport::ResetStaticServices();
    platform::DataFolder::Set(saved_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // One frame holding exactly one physics step.
  void Frame() { engine_->Frame(platform::Time::DefaultFixedDeltaTime); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }

  // Lays out the stages from an index and builds the player ball on the first.
  void Load(int stageIndex) {
    stage->GoToStage(stageIndex);
    stage->DrawStage();
    updates->CalculateUpdates(stageIndex + 1);
    chars->DrawCharacter(stage->GetCurrentGameStage(), stage->GetCurrentGameStageRadius());
  }

  int EnemyCount() const {
    return static_cast<int>(platform::GameObject::FindGameObjectsWithTag("Enemy").size());
  }

  // One enemy of a ball record at a place on the current stage.
  Torvelle::EnemyController* Spawn(const std::string& id, float x, float y) {
    Torvelle::WavesEnemiesModel w(id);
    auto* e = chars->CreateBall(stage->GetCurrentStage().enemy, w, stage->GetCurrentGameStage(),
                                stage->GetCurrentGameStageRadius(), 0);
    if (e) {
      platform::Vector3 p = e->transform()->LocalPosition();
      e->transform()->SetLocalPosition({x, y, p.z});
      e->StopRolling();
    }
    return e;
  }

  Torvelle::StageController* stage = nullptr;
  Torvelle::CharacterController* chars = nullptr;
  Torvelle::ThemeController* theme = nullptr;
  Torvelle::UpdatesController* updates = nullptr;
  Torvelle::CameraController* camera = nullptr;

 private:
  Torvelle::InflationUtils inflation_;
  std::unique_ptr<platform::PhysicsWorld> world_;
  std::unique_ptr<platform::Engine> engine_;
  fs::path saved_, dir_;
  int runs_ = 0;
};

}  // namespace ArenaTest
