#pragma once
// The browser backend: the game as a web page (WebAssembly, with WebGL 2 on
// the page's canvas through SDL's browser driver). The window backend does
// the frames, the input and the life-cycle events; this one fits it to the
// browser:
//  - the loop belongs to the browser: one frame per animation frame of the
//    page (emscripten_set_main_loop), never a loop of our own;
//  - the canvas keeps the size the page gives it (the whole screen of a phone
//    held upright, a 9:16 box in landscape and on a desktop browser) at the
//    device's pixel ratio;
//  - touches are the fingers on a phone, the mouse stands for the finger
//    where a mouse is used (switching when the other one starts a press);
//  - the page being hidden pauses the application (the clock stops), shown
//    resumes it; the page closing quits it (its saves run); the browser's
//    back (gesture, button) is the back key, as is Escape;
//  - haptics go to the browser's vibration call where there is one;
//  - the data folder lives in the browser's lasting storage (see
//    WebStorage.h), written back after every durable write.
// Hidden, closing and back are handled at once, inside the browser's event,
// because a hidden page gets no more animation frames.
#ifdef __EMSCRIPTEN__

#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "platform/automation/ScriptRunner.h"
#include "platform/haptics/Haptics.h"
#include "platform/sdl/SdlBackend.h"

union SDL_Event;

namespace platform {

class Engine;
class GlContext;

// Records each pattern like the desktop device and vibrates the phone.
class WebHaptics : public RecordingHaptics {
 public:
  void Play(HapticType type) override;
};

class WebBackend : public AutomationTarget {
 public:
  // The automation function works when the page was opened with its
  // automation option (a test page), never otherwise.
  WebBackend(Engine& engine, GlContext& context);
  ~WebBackend() override;
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  static WebBackend* Current();

  // Hands the loop to the browser and returns: the page runs the frames from
  // here on, so the engine, the context and this backend must outlive the
  // caller (they live as long as the page).
  void Run();

  // One automation command line (JSON); its answer line. Refused unless the
  // page was opened with its automation option.
  std::string Automation(const std::string& line);
  // The browser's back (history navigation): the back key for one frame.
  void Back();
  // The page is going away: the application quits (and saves).
  void PageClosing();

  // --- AutomationTarget
  void RunFrames(int frames) override;
  int FramesPerSecond() const override { return 60; }
  void ApplicationPause(bool paused) override;
  void ApplicationFocus(bool focused) override;
  void ApplicationQuit() override;
  bool QuitRequested() const override { return sdl_.QuitRequested(); }
  std::optional<std::string> Screenshot(const std::string& file) override;

 private:
  static void Tick(void* self);
  static int Filter(void* self, SDL_Event* event);
  void OneFrame();
  void ChooseFinger(const SDL_Event& event);

  SdlBackend sdl_;
  WebHaptics haptics_;
  bool automation_ = false;
  std::ostringstream answers_;
  std::unique_ptr<ScriptRunner> runner_;
  int lineNumber_ = 0;
  double lastTick_ = -1;  // ms on the page's clock; <0: the next frame has no time before it
  bool firstFrameMarked_ = false;
  std::string markedScene_;
};

}  // namespace platform

#endif  // __EMSCRIPTEN__
