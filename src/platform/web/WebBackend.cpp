#ifdef __EMSCRIPTEN__
#include "platform/web/WebBackend.h"

#include <SDL.h>
#include <emscripten.h>

#include <vector>

#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/SceneLoader.h"
#include "platform/sdl/GlContext.h"
#include "platform/web/WebPage.h"

namespace platform {
namespace {
WebBackend* g_current = nullptr;
}  // namespace

void WebHaptics::Play(HapticType type) {
  RecordingHaptics::Play(type);
  // The browser's call takes on/off lengths in milliseconds; strength is the
  // phone's own.
  std::vector<int> pattern;
  for (const HapticPulse& p : Haptics::PulsesOf(type)) {
    pattern.push_back(p.milliseconds);
    if (p.pauseAfterMilliseconds > 0) pattern.push_back(p.pauseAfterMilliseconds);
  }
  if (!pattern.empty()) torvelle_web_vibrate(pattern.data(), static_cast<int>(pattern.size()));
}

WebBackend::WebBackend(Engine& engine, GlContext& context)
    : sdl_(engine, context), automation_(torvelle_web_automation_requested() != 0) {
  g_current = this;
  Haptics::SetDevice(&haptics_);
  // A phone's browser reads touches; a desktop one starts with the mouse.
  Input::SetMouseStandsForFinger(!torvelle_web_coarse_pointer());
  SDL_SetEventFilter(&WebBackend::Filter, this);
  if (automation_) runner_ = std::make_unique<ScriptRunner>(*this, answers_);
}

WebBackend::~WebBackend() {
  SDL_SetEventFilter(nullptr, nullptr);
  Haptics::SetDevice(nullptr);
  if (g_current == this) g_current = nullptr;
}

WebBackend* WebBackend::Current() { return g_current; }

void WebBackend::ChooseFinger(const SDL_Event& e) {
  // The finger is whatever starts a press while nothing else is pressed.
  if (e.type == SDL_FINGERDOWN && e.tfinger.touchId != SDL_MOUSE_TOUCHID && Input::MouseStandsForFinger() &&
      !Input::GetMouseButton()) {
    Input::SetMouseStandsForFinger(false);
  } else if (e.type == SDL_MOUSEBUTTONDOWN && e.button.which != SDL_TOUCH_MOUSEID && !Input::MouseStandsForFinger() &&
             Input::TouchCount() == 0) {
    Input::SetMouseStandsForFinger(true);
  }
}

// Runs inside the browser's event, when SDL queues it.
int WebBackend::Filter(void* self, SDL_Event* e) {
  auto* backend = static_cast<WebBackend*>(self);
  backend->ChooseFinger(*e);
  const bool hiddenOrShown = e->type == SDL_WINDOWEVENT &&
                             (e->window.event == SDL_WINDOWEVENT_HIDDEN || e->window.event == SDL_WINDOWEVENT_SHOWN);
  if (hiddenOrShown || e->type == SDL_APP_TERMINATING) {
    // No animation frame comes while the page is hidden or closing: act now,
    // and keep the event out of the queue so it does not act twice.
    backend->sdl_.HandleEvent(*e);
    if (hiddenOrShown) backend->lastTick_ = -1;
    // A phone may drop a hidden page without another event: what the pause
    // saved, and the files that are no durable write (the service-calls
    // log, the notifications), go to the storage now.
    if (e->type == SDL_APP_TERMINATING || (hiddenOrShown && e->window.event == SDL_WINDOWEVENT_HIDDEN))
      torvelle_web_storage_flush();
    return 0;
  }
  return 1;
}

void WebBackend::Tick(void* self) { static_cast<WebBackend*>(self)->OneFrame(); }

void WebBackend::OneFrame() {
  const double now = emscripten_get_now();
  // The first frame after a pause starts the clock again from here.
  const double dt = lastTick_ < 0 ? 0.0 : (now - lastTick_) / 1000.0;
  lastTick_ = now;
  const bool running = sdl_.Step(dt);
  const double spent = emscripten_get_now() - now;
  if (!sdl_.Paused()) torvelle_web_frame_time(spent);
  if (!firstFrameMarked_ && sdl_.Frames() > 0) {
    firstFrameMarked_ = true;
    torvelle_web_mark("first-frame");
  }
  const std::string& scene = SceneLoader::ActiveSceneName();
  if (scene != markedScene_) {
    markedScene_ = scene;
    torvelle_web_mark(("scene:" + scene).c_str());
  }
  if (!running) {
    Log::Info("[Torvelle] The game has quit; the page stops its frames");
    emscripten_cancel_main_loop();
  }
}

void WebBackend::Run() {
  torvelle_web_install_page_events();
  // 0: one frame per animation frame of the page. false: return to the
  // caller (an unwinding that never returns would run the destructors of
  // everything on the stack on its way out).
  emscripten_set_main_loop_arg(&WebBackend::Tick, this, 0, false);
}

std::string WebBackend::Automation(const std::string& line) {
  if (!runner_) return R"({"error":"automation is off: open the page with ?automation=1"})";
  nlohmann::json answer = runner_->RunLine(line, ++lineNumber_);
  answers_.str("");
  return answer.dump();
}

void WebBackend::Back() {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_AC_BACK;
  e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
  SDL_PushEvent(&e);
}

void WebBackend::PageClosing() {
  if (!sdl_.QuitRequested()) ApplicationQuit();
  torvelle_web_storage_flush();
}

void WebBackend::RunFrames(int frames) { sdl_.RunFrames(frames); }
void WebBackend::ApplicationPause(bool paused) { sdl_.ApplicationPause(paused); }
void WebBackend::ApplicationFocus(bool focused) { sdl_.ApplicationFocus(focused); }
void WebBackend::ApplicationQuit() { sdl_.ApplicationQuit(); }
std::optional<std::string> WebBackend::Screenshot(const std::string& file) { return sdl_.Screenshot(file); }

}  // namespace platform

// The page's entry points.
extern "C" {

EMSCRIPTEN_KEEPALIVE const char* torvelle_web_automation(const char* line) {
  static std::string answer;
  auto* backend = platform::WebBackend::Current();
  answer = backend ? backend->Automation(line ? line : "") : R"({"error":"the game is not running"})";
  return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE void torvelle_web_back() {
  if (auto* backend = platform::WebBackend::Current()) backend->Back();
}

EMSCRIPTEN_KEEPALIVE void torvelle_web_page_closing() {
  if (auto* backend = platform::WebBackend::Current()) backend->PageClosing();
}

}  // extern "C"

#endif  // __EMSCRIPTEN__
