/*
 * Turns SDL events and the performance counter into engine frames and shows each one in the GL
 * window. Run measures the real time between passes and gives it to Step, while RunFrames advances
 * by exact 1/60 s steps. Both pump events first, then run the engine, render and swap, and close
 * the frame's input last. Event handling sets the quit and pause flags, which the loops read again
 * before they run a frame.
 */
#include "platform/sdl/SdlBackend.h"

#include <SDL.h>

#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SceneLoader.h"
#include "platform/sdl/GlContext.h"
#include "platform/sdl/ScreenCapture.h"
#include "platform/sdl/SdlInput.h"

namespace platform {

SdlBackend::SdlBackend(Engine& engine, GlContext& context) : engine_(engine), context_(context) {
  int w = 0, h = 0;
  context_.DrawableSize(&w, &h);
  // A window without an area reports zero, which is kept from Device so that the last usable size
  // stays in force.
  if (w > 0 && h > 0) Device::SetScreenSize(w, h);
}

void SdlBackend::HandleEvent(const SDL_Event& e) {
  // Input events end here; the switch below sees only what SdlInput did not take.
  if (SdlInput::Handle(e, context_.Window())) return;
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      ApplicationQuit();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      background_ = true;
      UpdatePause();
      break;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
      background_ = false;
      UpdatePause();
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          minimised_ = true;
          UpdatePause();
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
          minimised_ = false;
          UpdatePause();
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: ApplicationFocus(true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: ApplicationFocus(false); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: {
          int w = 0, h = 0;
          context_.DrawableSize(&w, &h);
          if (w > 0 && h > 0) Device::SetScreenSize(w, h);
          break;
        }
        case SDL_WINDOWEVENT_CLOSE: ApplicationQuit(); break;
        default: break;
      }
      break;
    default: break;
  }
}

// Two separate reasons hold the game paused, and both must clear. If the app returns to the
// foreground while its window is still minimised, the result is still true and the clock stays
// stopped.
void SdlBackend::UpdatePause() { ApplicationPause(background_ || minimised_); }

void SdlBackend::PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
}

void SdlBackend::RenderAndPresent() {
  int w = 0, h = 0;
  context_.DrawableSize(&w, &h);
  const ui::UiDrawList* list = nullptr;
  // Without a UI source the list stays null and the renderer gets the scene alone.
  if (auto build = ScreenCapture::UiSource()) {
    context_.Renderer().SetUiTextureLookup(ScreenCapture::UiTextures());
    list = &build(w, h);
  }
  context_.Renderer().Render(Scene::Active(), w, h, list);
  context_.Swap();
  // Start-up milestones, for whoever measures them from outside.
  if (SceneLoader::ActiveSceneName() != shownScene_) {
    shownScene_ = SceneLoader::ActiveSceneName();
    Log::Info("[Render] First frame of " + shownScene_ + " shown");
  }
}

bool SdlBackend::Step(double dt) {
  PumpEvents();
  if (quit_) return false;
  // True here means "not quit": the engine, the frame count and Input::EndFrame are all skipped.
  if (paused_) return true;  // the game clock stands still
  ++frames_;
  engine_.Frame(dt);
  RenderAndPresent();
  Input::EndFrame();
  return !quit_;
}

void SdlBackend::Run() {
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  bool wasPaused = false;
  while (!quit_ && !Device::ExitRequested()) {
    if (paused_) {
      // Sleep until something happens; time spent here never reaches the game.
      SDL_Event e;
      // The timeout brings the loop back to its exit conditions at least every 250 ms, even when
      // no event arrives.
      if (SDL_WaitEventTimeout(&e, 250)) HandleEvent(e);
      wasPaused = true;
      continue;
    }
    Uint64 now = SDL_GetPerformanceCounter();
    // After a pause, last still dates from before it, so the difference would hold the whole
    // pause. A 10 s pause therefore gives a first step of 0, not 10.
    double dt = wasPaused ? 0.0 : static_cast<double>(now - last) / freq;
    wasPaused = false;
    last = now;
    Step(dt);
    // Without vsync, rest until the next 60 Hz tick instead of spinning.
    if (SDL_GL_GetSwapInterval() == 0) {
      double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
      // A frame that took 5 ms leaves 11.67 ms, cut to a delay of 11 ms. Within 2 ms of the tick
      // there is no sleep at all, as a delay may overrun.
      if (spent < 1.0 / 60 - 0.002) SDL_Delay(static_cast<Uint32>((1.0 / 60 - spent) * 1000));
    }
  }
}

void SdlBackend::RunFrames(int frames) {
  // A paused pass still uses up one of the frames asked for, so a script waiting on a paused game
  // comes to an end.
  for (int i = 0; i < frames && !quit_ && !Device::ExitRequested(); ++i) {
    PumpEvents();
    if (quit_) break;
    if (!paused_) {
      ++frames_;
      engine_.Frame(1.0 / 60.0);
      RenderAndPresent();
    }
    Input::EndFrame();
  }
}

void SdlBackend::ApplicationPause(bool paused) {
  // Several events can report the same change, so the engine is told only when the value differs.
  if (paused == paused_) return;
  paused_ = paused;
  Log::Info(std::string("[Torvelle] Application ") + (paused ? "paused" : "resumed"));
  engine_.ApplicationPause(paused);
}

void SdlBackend::ApplicationFocus(bool focused) {
  if (focused == focused_) return;
  focused_ = focused;
  engine_.ApplicationFocus(focused);
}

void SdlBackend::ApplicationQuit() {
  if (quit_) return;
  // The engine is told before the flag is set, so QuitRequested() is still false during this call.
  engine_.ApplicationQuit();
  quit_ = true;
}

std::optional<std::string> SdlBackend::Screenshot(const std::string& file) {
  if (file.empty()) return std::string("no file name for the screenshot");
  int w = 0, h = 0;
  context_.DrawableSize(&w, &h);
  return ScreenCapture::RenderToPng(file, w, h, false, true);
}

}  // namespace platform
