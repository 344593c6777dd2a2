// The loading scene: the game scene is built in the background and shown
// only once 1.5 s have passed since the application started.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "core/Settings.h"
#include "game/GameComponents.h"
#include "game/GameController.h"
#include "game/StartUp.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/SceneLoader.h"
#include "platform/Time.h"
#include "platform/automation/ScriptRunner.h"
#include "game/EngineTarget.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "support/StaticServices.h"

namespace {

namespace fs = std::filesystem;
using Torvelle::LoadSceneController;

TEST(GameStartUp, ActivationWaitsForTheLoadAndTheMinimumTime) {
  struct Case {
    float progress;
    double seconds;
    bool allowed;
  };
  // Both conditions must hold: 0.5 after 3 s fails on progress, and 0.9 after 0.3 s fails on time.
  // The third case sits on both limits at once, so 0.9 and 1.5 s exactly are already enough.
  for (Case c : {Case{0.5f, 3.0, false}, Case{0.9f, 0.3, false}, Case{0.9f, 1.5, true}, Case{1.0f, 4.0, true}}) {
    EXPECT_EQ(LoadSceneController::MayActivate(c.progress, c.seconds), c.allowed) << c.progress << " " << c.seconds;
  }
}

TEST(GameStartUp, LoadingSceneSwitchesToTheGameAfterTheHold) {
  const fs::path saved = platform::DataFolder::Path();
  const fs::path dir = saved / "startup-loading";
  fs::remove_all(dir);
  // Closed while the old data folder is still current, before the folder is switched; SetUp below
  // keeps the same order.
  RorOdoz::Settings::Close();
  platform::DataFolder::Set(dir);
  platform::Time::Reset();
  Torvelle::RegisterGameComponents();
  {
    // The engine is given a plain pointer to the world, so the world is declared first and
    // destroyed last. Both are gone at the closing brace, before the static services are reset and
    // the folder is removed.
    platform::PhysicsWorld world;
    platform::Engine engine;
    engine.SetPhysics(&world);
    ASSERT_TRUE(platform::SceneLoader::LoadNow("Scenes/Loading"));
    // Stays negative until the switch, which also ends the loop. If 400 frames pass without a
    // switch, the -1 fails the lower limit below.
    double switchedAt = -1;
    for (int i = 0; i < 400 && switchedAt < 0; ++i) {
      engine.Frame(platform::Time::DefaultFixedDeltaTime);
      if (platform::SceneLoader::ActiveSceneName() == "Game") switchedAt = platform::Time::RealtimeSinceStartup();
    }
    ASSERT_GE(switchedAt, Torvelle::GameLoadScreenMinTime);
    EXPECT_LT(switchedAt, Torvelle::GameLoadScreenMinTime + 0.1);
    // The scene counts as active as soon as it is switched in; one more frame lets its start steps
    // run before flagInitialized is checked.
    engine.Frame(platform::Time::DefaultFixedDeltaTime);
    ASSERT_NE(Torvelle::GameController::Find(), nullptr);
    EXPECT_TRUE(Torvelle::GameController::Find()->flagInitialized);
  }
  TestSupport::ResetStaticServices();
  platform::DataFolder::Set(saved);
  // With an error code the removal reports failure instead of throwing, so leftovers on disk
  // cannot fail the test.
  std::error_code ec;
  fs::remove_all(dir, ec);
}

// The program's start on the loading scene, in a fresh data folder, with the
// frames' real time chosen by the test.
class LoadingRun : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = platform::DataFolder::Path();
    // Named after the running test, so that tests do not share stored data; what an earlier run
    // left there is removed before use.
    dir_ = saved_ / ("startup-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    RorOdoz::Settings::Close();
    platform::DataFolder::Set(dir_);
    platform::Time::Reset();
    Torvelle::RegisterGameComponents();
    world_ = std::make_unique<platform::PhysicsWorld>();
    engine_ = std::make_unique<platform::Engine>();
    // The engine borrows the world and world_ keeps ownership, so the world has to outlive the
    // engine.
    engine_->SetPhysics(world_.get());
  }
  void TearDown() override {
    // The engine goes first because it still points to the world. Left to the members' own
    // destruction, which runs in reverse order of declaration, the world would go first.
    engine_.reset();
    world_.reset();
    TestSupport::ResetStaticServices();
    // Undoes the resource folder that the broken-scene test installs; the setting is static and
    // would otherwise reach later tests.
    platform::Resources::SetOverride({});
    platform::DataFolder::Set(saved_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Advances the engine by one frame that lasts `seconds` of real time; a large value plays the
  // part of a stall.
  void Frame(double seconds = platform::Time::DefaultFixedDeltaTime) { engine_->Frame(seconds); }
  static bool InGame() { return platform::SceneLoader::ActiveSceneName() == "Game"; }

  fs::path dir_;
  std::unique_ptr<platform::Engine> engine_;

 private:
  fs::path saved_;
  std::unique_ptr<platform::PhysicsWorld> world_;
};

// The loading scene's first frame goes out before the game scene is built,
// at the end of the second; the time that build takes on the device shows
// up as the real time of the next frame, which is the first to see the
// scene ready.
TEST_F(LoadingRun, TheSwitchWaitsForTheMinimumTimeButNotForASlowLoad) {
  struct Case {
    double loadSeconds;
    double earliest, latest;  // real time of the frame that switches
  };
  const double frame = platform::Time::DefaultFixedDeltaTime;
  // A 0.3 s build ends well before the minimum, so the switch must come within one frame after 1.5
  // s. A 4 s build has outlasted the minimum, so the switch must fall on the slow frame itself:
  // two ordinary frames plus 4 s, with no further wait.
  for (Case c : {Case{0.3, Torvelle::GameLoadScreenMinTime, Torvelle::GameLoadScreenMinTime + frame + 1e-6},
                 Case{4.0, 4.0 + 2 * frame, 4.0 + 2 * frame}}) {
    SCOPED_TRACE(c.loadSeconds);
    // Both cases run on the same engine, so the loader and the clock start again from zero;
    // otherwise the second case would inherit the first one's elapsed time.
    platform::SceneLoader::Reset();
    platform::Time::Reset();
    ASSERT_TRUE(platform::SceneLoader::LoadNow("Scenes/Loading"));
    Frame();
    // This pointer is good only until the switch, which removes the controller's object together
    // with the loading scene.
    const auto* controller = platform::GameObject::Find("LoadSceneController")->GetComponent<LoadSceneController>();
    ASSERT_NE(controller->Load(), nullptr);
    EXPECT_FLOAT_EQ(controller->Load()->Progress(), 0.0f);  // asked for, not built yet
    Frame();
    EXPECT_FLOAT_EQ(controller->Load()->Progress(), 0.9f);  // built, activation held
    EXPECT_FALSE(InGame());
    // Stands for the time the build took: the work was done in the frame before, but the clock
    // shows it only now.
    Frame(c.loadSeconds);
    // The slow case switches in the frame just run, so this is checked before any more frames; the
    // quick case goes on into the loop.
    double switchedAt = InGame() ? platform::Time::RealtimeSinceStartup() : -1;
    for (int i = 0; i < 200 && switchedAt < 0; ++i) {
      Frame();
      if (InGame()) switchedAt = platform::Time::RealtimeSinceStartup();
    }
    // The times are sums of many frame lengths, so a tiny margin absorbs floating-point rounding.
    EXPECT_GE(switchedAt, c.earliest - 1e-9);
    EXPECT_LE(switchedAt, c.latest + 1e-9);
    Frame();
    ASSERT_NE(Torvelle::GameController::Find(), nullptr);
    EXPECT_TRUE(Torvelle::GameController::Find()->flagInitialized);
  }
}

TEST_F(LoadingRun, TheBarFillsOverTheHoldAndTheLoadingScreenGoesWithTheSwitch) {
  // The fill is the elapsed share of the 1.5 s hold, but only once the scene is built: 0.75 / 1.5
  // gives 0.5, 3.0 / 1.5 is capped at 1, and with no progress a full second still gives 0.
  EXPECT_FLOAT_EQ(LoadSceneController::BarFill(0.0f, 1.0), 0.0f);   // nothing built yet
  EXPECT_FLOAT_EQ(LoadSceneController::BarFill(0.9f, 0.75), 0.5f);  // built, half the hold
  EXPECT_FLOAT_EQ(LoadSceneController::BarFill(0.9f, 3.0), 1.0f);

  platform::LogCapture logs;
  ASSERT_TRUE(platform::SceneLoader::LoadNow("Scenes/Loading"));
  // Expected straight after the load, before any frame has run.
  EXPECT_TRUE(logs.Has(platform::LogLevel::Info, "-[Torvelle]: Loading Screen Initialize Analytics Service"));
  Frame();
  EXPECT_TRUE(logs.Has(platform::LogLevel::Info, "-[Torvelle]: Loading Screen Start"));
  auto* bar = platform::GameObject::Find("LoadingUI/Bar/Fill");
  ASSERT_NE(bar, nullptr);
  // With the frame above this makes 45 frames of 1/60 s, that is 0.75 s or half the hold. The
  // margin of 0.02 in fill is about two frames.
  for (int i = 0; i < 44; ++i) Frame();
  EXPECT_NEAR(bar->GetComponent<platform::ui::Image>()->fillAmount, 0.5f, 0.02f);
  // About 0.75 s of the hold remains, so a limit of 1 s is enough. `bar` must not be used after
  // this, as its screen is gone.
  ASSERT_TRUE(TestSupport::RunUntil([&] { Frame(); }, InGame, 1.0, "the switch to the game scene"));
  EXPECT_EQ(platform::GameObject::Find("LoadingUI"), nullptr);
  EXPECT_EQ(platform::GameObject::Find("LoadSceneController"), nullptr);
}

TEST_F(LoadingRun, ABrokenGameSceneIsNamedOnceShownOnTheLoadingScreenThenEndsTheProgram) {
  const fs::path res = dir_ / "res";
  fs::create_directories(res / "Scenes");
  // The JSON is cut off in the middle of an object. The temporary stream closes at the end of the
  // statement, so the text is on disk before the scene is read.
  std::ofstream(res / "Scenes" / "Game.json") << "{ \"roots\": [ {\"name\": ";
  // Only the game scene exists in this folder, yet the loading scene still loads below: what the
  // override lacks comes from the ordinary resources.
  platform::Resources::SetOverride(res);
  platform::LogCapture logs;
  ASSERT_TRUE(platform::SceneLoader::LoadNow("Scenes/Loading"));
  // 150 frames are 2.5 s, well past the hold, so staying on the loading scene is due to the
  // failure and not to the minimum time.
  for (int i = 0; i < 150; ++i) Frame();
  EXPECT_EQ(platform::SceneLoader::ActiveSceneName(), "Loading");
  EXPECT_NE(platform::GameObject::Find("LoadingUI"), nullptr);
  // Counted instead of merely looked for, since a failure noticed again in each frame would repeat
  // the line.
  size_t named = 0;
  for (const auto& line : logs.Lines())
    if (line.level == platform::LogLevel::Error &&
        line.text == "[Torvelle] The game cannot start: the scene Scenes/Game is missing or broken (see the lines above)")
      ++named;
  EXPECT_EQ(named, 1u);
  // The player reads why, in place of the spinner; the program then ends
  // with an error code, after a while or at a press.
  auto* message = platform::GameObject::Find("LoadingUI/TextLoadFailure");
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->GetComponent<platform::ui::Text>()->GetText(), Torvelle::GameLoadFailureText);
  platform::Transform* spinner = platform::GameObject::Find("LoadingUI")->transform()->Find("Spinner");
  ASSERT_NE(spinner, nullptr);
  EXPECT_FALSE(spinner->gameObject()->ActiveSelf());
  EXPECT_EQ(platform::Device::ExitRequested(), std::nullopt);
  // A single frame as long as the whole show time is enough to bring on the exit request, without
  // a press.
  Frame(Torvelle::GameLoadFailureShowTime);
  EXPECT_EQ(platform::Device::ExitRequested(), std::optional<int>(Torvelle::GameLoadFailureExitCode));
  // The request is static and would still be set for the tests that follow.
  platform::Device::ClearExitRequest();
}

// A script's "scene" command: what a player sees first is the loading screen;
// waiting for the game scene ends once its start steps have run.
TEST_F(LoadingRun, SceneCommandWaitsUntilTheGameHasStarted) {
  GameTest::EngineTarget target(*engine_);
  ASSERT_TRUE(platform::SceneLoader::LoadNow("Scenes/Loading"));
  // Without "wait" the command only reports the active scene and runs no frames.
  nlohmann::json answer = Torvelle::SceneCommand(target, {{"cmd", "scene"}});
  EXPECT_EQ(answer["scene"], "Loading");
  EXPECT_EQ(target.frames, 0);

  // The scene may be named by its resource path, as here, or by its short name, as further down;
  // the answer gives the short name.
  answer = Torvelle::SceneCommand(target, {{"cmd", "scene"}, {"wait", "Scenes/Game"}});
  EXPECT_TRUE(answer.value("ok", false)) << answer.dump();
  EXPECT_EQ(answer["scene"], "Game");
  EXPECT_EQ(answer["frames"], target.frames);
  EXPECT_GE(platform::Time::RealtimeSinceStartup(), Torvelle::GameLoadScreenMinTime);
  ASSERT_NE(Torvelle::GameController::Find(), nullptr);
  EXPECT_TRUE(Torvelle::GameController::Find()->flagInitialized);

  // target.frames runs on over all commands, while "frames" in an answer counts that command
  // alone.
  const int before = target.frames;
  answer = Torvelle::SceneCommand(target, {{"cmd", "scene"}, {"wait", "Game"}});  // already there
  EXPECT_EQ(answer["frames"], 0);
  // 0.5 s at 60 frames a second gives the 30 frames named in the error. A timeout is an answer
  // with "error"; only malformed arguments, such as the ones below, throw.
  answer = Torvelle::SceneCommand(target, {{"cmd", "scene"}, {"wait", "Nowhere"}, {"seconds", 0.5}});
  EXPECT_EQ(answer["error"], "scene: Nowhere is not showing after 30 frames");
  EXPECT_EQ(target.frames, before + 30);
  for (const nlohmann::json& bad : {nlohmann::json{{"cmd", "scene"}, {"wait", 3}},
                                    nlohmann::json{{"cmd", "scene"}, {"wait", "Game"}, {"seconds", -1}}})
    EXPECT_THROW(Torvelle::SceneCommand(target, bad), std::invalid_argument) << bad.dump();
}

}  // namespace
