#include "platform/headless/HeadlessBackend.h"

#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/WallClock.h"
#include "platform/render/FrameCapture.h"

namespace platform {

HeadlessBackend::HeadlessBackend(Engine& engine) : engine_(engine) {
  if (!WallClock::IsManual()) WallClock::Set(WallClock::NowUnixMillis());
}

void HeadlessBackend::RunFrames(int frames) {
  constexpr double kFrameSeconds = 1.0 / kFramesPerSecond;
  for (int i = 0; i < frames && !quit_ && !Device::ExitRequested(); ++i) {
    // Whole milliseconds of virtual time, without drift over long runs.
    int64_t before = virtualFrames_ * 1000 / kFramesPerSecond;
    ++virtualFrames_;
    WallClock::Advance(virtualFrames_ * 1000 / kFramesPerSecond - before);
    if (!paused_) engine_.Frame(kFrameSeconds);
    Input::EndFrame();
  }
}

void HeadlessBackend::ApplicationPause(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  engine_.ApplicationPause(paused);
}

void HeadlessBackend::ApplicationFocus(bool focused) {
  if (focused == focused_) return;
  focused_ = focused;
  engine_.ApplicationFocus(focused);
}

void HeadlessBackend::ApplicationQuit() {
  if (quit_) return;
  engine_.ApplicationQuit();
  quit_ = true;
}

std::optional<std::string> HeadlessBackend::Screenshot(const std::string& file) {
  // Renders through the capture the program installed (SDL's offscreen
  // driver when a GL context can be made); otherwise the error says why there
  // is no picture.
  if (file.empty()) return std::string("no file name for the screenshot");
  return FrameCapture::Png(file, Device::ScreenWidth(), Device::ScreenHeight(), false, true);
}

}  // namespace platform
