#pragma once
// The window backend: a resizable portrait window with a GL context, the
// frame loop on the real clock (the engine's accumulator keeps physics at 60
// steps per real second), SDL's input, window and app life-cycle events.
// While the app is in the background or its window is minimised the game
// clock stands still (no frame or physics steps) and resumes where it left
// off; the wall clock goes on. Automation scripts drive it too: their frames
// are exact 1/60 s steps, each one rendered and shown.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/automation/ScriptRunner.h"

union SDL_Event;

namespace platform {

class Engine;
class GlContext;

class SdlBackend : public AutomationTarget {
 public:
  SdlBackend(Engine& engine, GlContext& context);

  // The interactive loop until the player closes the window (or the game quits).
  void Run();
  // One pass of the loop with the given frame time; false once quit.
  bool Step(double realDeltaSeconds);

  // --- AutomationTarget
  void RunFrames(int frames) override;
  int FramesPerSecond() const override { return 60; }
  void ApplicationPause(bool paused) override;
  void ApplicationFocus(bool focused) override;
  void ApplicationQuit() override;
  bool QuitRequested() const override { return quit_; }
  std::optional<std::string> Screenshot(const std::string& file) override;

  // Life-cycle and window events (public for tests that push SDL events).
  void HandleEvent(const SDL_Event& event);
  bool Paused() const { return paused_; }
  int64_t Frames() const { return frames_; }

 private:
  void PumpEvents();
  void UpdatePause();
  void RenderAndPresent();

  Engine& engine_;
  GlContext& context_;
  bool quit_ = false;
  bool paused_ = false;      // what the game was told
  bool background_ = false;  // the app is in the background
  bool minimised_ = false;   // the window is minimised or hidden
  bool focused_ = true;
  int64_t frames_ = 0;
  std::string shownScene_;  // the scene whose first frame was logged last
};

}  // namespace platform
