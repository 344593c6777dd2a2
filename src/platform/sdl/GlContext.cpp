/*
 * Opens an SDL window, makes a GL context for it and builds the renderer in that context. Create
 * fills the object step by step and the destructor undoes only the steps that were reached, so a
 * failed Create just returns. OffscreenContext holds one hidden context for the whole process and
 * also remembers a failed attempt.
 */
#include "platform/sdl/GlContext.h"

#include <SDL.h>

#include "platform/Log.h"
#include "platform/render/GlApi.h"

namespace platform {
namespace {

// SDL reads the GL attributes when it creates the window and the context, so they are all set
// first; the reset clears what a previous attempt left. On failure no window survives, which lets
// the caller simply try the other profile.
SDL_Window* TryCreate(const GlContext::Options& o, bool gles, SDL_GLContext* ctx) {
  SDL_GL_ResetAttributes();
  if (gles) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  } else {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  }
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  // An off-screen surface with the scene's own format (RGBA8) takes the
  // multisampled scene in one resolve, without a copy in between.
  if (!o.visible) SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= o.visible ? (SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN) : SDL_WINDOW_HIDDEN;
  SDL_Window* w = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
  if (!w) return nullptr;
  *ctx = SDL_GL_CreateContext(w);
  if (!*ctx) {
    SDL_DestroyWindow(w);
    return nullptr;
  }
  return w;
}

std::unique_ptr<GlContext>& Offscreen() {
  static std::unique_ptr<GlContext> context;
  return context;
}

}  // namespace

std::unique_ptr<GlContext> GlContext::Create(const Options& options, std::string* error) {
  std::unique_ptr<GlContext> c(new GlContext());
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      if (error) *error = std::string("cannot start SDL video: ") + SDL_GetError();
      return nullptr;
    }
    // Noted only when the subsystem was started here, so that the destructor leaves alone video
    // that someone else started.
    c->ownsVideo_ = true;
  }
  SDL_GLContext ctx = nullptr;
  // TORVELLE_GL=desktop skips ES (to check the desktop fallback on a machine that has both).
  const char* want = SDL_getenv("TORVELLE_GL");
  const bool desktopOnly = want && SDL_strcmp(want, "desktop") == 0;
  c->gles_ = !desktopOnly;
  c->window_ = desktopOnly ? nullptr : TryCreate(options, true, &ctx);
  if (!c->window_) {
    // Copied before the second attempt, which can overwrite SDL's error text; the message below
    // needs both.
    std::string esError = SDL_GetError();
    c->gles_ = false;
    c->window_ = TryCreate(options, false, &ctx);
    if (!c->window_) {
      if (error) *error = "cannot create an OpenGL ES 3.0 context (" + esError + ") nor a GL 3.3 one (" + SDL_GetError() + ")";
      return nullptr;  // the destructor quits the video subsystem it started
    }
    Log::Info("[Render] No OpenGL ES 3.0 context here; using desktop GL 3.3 core");
  }
  c->context_ = ctx;
  SDL_GL_MakeCurrent(c->window_, ctx);
  // The swap interval belongs to the current context, so this has to follow SDL_GL_MakeCurrent. A
  // refusal is reported only when vsync was wanted, and it does not make Create fail.
  if (options.visible && SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0 && options.vsync)
    Log::Warning(std::string("[Render] No vsync: ") + SDL_GetError());
  c->renderer_ = GlRenderer::Create(c->gles_, error);
  if (!c->renderer_) return nullptr;
  int samples = options.samples;
  // The variable wins over the option. SDL_atoi gives 0 for text that holds no number, which means
  // no multisampling.
  if (const char* env = SDL_getenv("TORVELLE_MSAA")) samples = SDL_atoi(env);
  if (const char* how = SDL_getenv("TORVELLE_AA")) {
    if (SDL_strcmp(how, "multisample") == 0) c->renderer_->SetFrameSmoothing(GlRenderer::Smoothing::Multisample);
    else if (SDL_strcmp(how, "coverage") == 0) c->renderer_->SetFrameSmoothing(GlRenderer::Smoothing::Coverage);
    else Log::Warning(std::string("[Render] TORVELLE_AA=") + how + " is neither multisample nor coverage; ignored");
  }
  c->renderer_->SetSamples(samples);
  const char* driver = SDL_GetCurrentVideoDriver();
  // Decided by the running driver rather than by options.visible, because a visible window can
  // also end up on the offscreen driver.
  c->flushAfterSwap_ = driver && SDL_strcmp(driver, "offscreen") == 0;
  return c;
}

// The context is made current first so that the renderer can release its GL objects in it; then
// the context, the window and the subsystem go, each after what depends on it. The checks cover an
// object that Create gave up on halfway.
GlContext::~GlContext() {
  if (context_) SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
  renderer_.reset();
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GlContext::MakeCurrent() { SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)); }

void GlContext::DrawableSize(int* w, int* h) const { SDL_GL_GetDrawableSize(window_, w, h); }

void GlContext::Swap() {
  SDL_GL_SwapWindow(window_);
  // A swap of an off-screen surface shows nothing and so flushes nothing:
  // the frames' commands (and the memory they hold) would pile up.
  if (flushAfterSwap_) gl::glFlush();
}

GlContext* OffscreenContext(std::string* error) {
  auto& c = Offscreen();
  if (c) {
    // Another context may have become current since the last call.
    c->MakeCurrent();
    return c.get();
  }
  static bool failed = false;
  static std::string failure;
  // A failure is final for the process: later calls return the first reason without trying again,
  // and ReleaseOffscreenContext does not clear it.
  if (failed) {
    if (error) *error = failure;
    return nullptr;
  }
  // SDL reads this hint when video starts, so it must come before Create. If video already runs,
  // its driver stays in use.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  GlContext::Options o;
  o.visible = false;
  o.width = 16;
  o.height = 16;
  std::string why;
  c = GlContext::Create(o, &why);
  if (!c) {
    failed = true;
    failure = "no renderer: " + why;
    if (error) *error = failure;
    return nullptr;
  }
  return c.get();
}

// After a release, the next OffscreenContext call makes a new context.
void ReleaseOffscreenContext() { Offscreen().reset(); }

}  // namespace platform
