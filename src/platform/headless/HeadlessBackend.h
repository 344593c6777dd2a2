#pragma once
// Runs the game loop with no window and no GPU on a virtual clock: exactly 60
// frames per virtual second, as fast as the CPU allows. The wall clock is put
// in manual mode and advances with the virtual time, so a script that waits
// a minute sees a minute pass for the login bonus and the offline reward.
// While the application is paused the game clock stands still (no frame
// steps) but the wall clock goes on, as on a phone in the background.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/automation/ScriptRunner.h"

namespace platform {

class Engine;

class HeadlessBackend : public AutomationTarget {
 public:
  static constexpr int kFramesPerSecond = 60;

  explicit HeadlessBackend(Engine& engine);

  void RunFrames(int frames) override;
  int FramesPerSecond() const override { return kFramesPerSecond; }
  void ApplicationPause(bool paused) override;
  void ApplicationFocus(bool focused) override;
  void ApplicationQuit() override;
  bool QuitRequested() const override { return quit_; }
  std::optional<std::string> Screenshot(const std::string& file) override;

  bool Paused() const { return paused_; }
  int64_t VirtualFrames() const { return virtualFrames_; }

 private:
  Engine& engine_;
  int64_t virtualFrames_ = 0;
  bool paused_ = false;
  bool focused_ = true;
  bool quit_ = false;
};

}  // namespace platform
