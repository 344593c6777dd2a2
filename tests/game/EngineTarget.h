#pragma once
// A script runner's target for tests that drive their own engine.
#include <optional>
#include <string>

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Time.h"
#include "platform/automation/ScriptRunner.h"

namespace GameTest {

// Runs a script's waits and taps as frames of a test's engine, the way the
// headless program does (input that lasts one frame ends after each frame).
struct EngineTarget : platform::AutomationTarget {
  explicit EngineTarget(platform::Engine& e) : engine(e) {}
  platform::Engine& engine;
  int frames = 0;
  void RunFrames(int n) override {
    for (int i = 0; i < n; ++i, ++frames) {
      engine.Frame(platform::Time::DefaultFixedDeltaTime);
      platform::Input::EndFrame();
    }
  }
  int FramesPerSecond() const override { return 60; }
  void ApplicationPause(bool) override {}
  void ApplicationFocus(bool) override {}
  void ApplicationQuit() override {}
  bool QuitRequested() const override { return false; }
  std::optional<std::string> Screenshot(const std::string&) override { return "none"; }
};

}  // namespace GameTest
