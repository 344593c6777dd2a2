// SDL opened the first time the game calls it, not when the program starts.
//
// Debian's libSDL2 brings some fifty libraries with it (X11, Wayland, the
// sound servers, D-Bus, codecs). Linked to the program, all of them were
// mapped and initialised before main(), about 8 ms of every start, though a
// headless run calls no SDL function at all. So the program does not link
// libSDL2: every SDL function it calls is defined here, with SDL's own
// declaration (SDL.h checks each signature), and forwards to the library,
// which is opened at the first call and kept until the process ends.
//
// An SDL function used anywhere in the desktop build must be listed below:
// a missing one is an undefined reference when the program links. Where the
// library cannot be opened, the calls that start SDL (SDL_Init,
// SDL_InitSubSystem) fail with SDL_GetError() saying why, so the window and
// the sound device fail as they would on a machine with no display or sound
// card; the other functions are only reached after a successful start.
//
// The browser build links Emscripten's SDL and does not compile this file.
#ifndef __EMSCRIPTEN__

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <SDL.h>

namespace {

constexpr const char* kLibrary = "libSDL2-2.0.so.0";

struct Library {
  void* handle = nullptr;
  std::string problem;
};

const Library& Open() {
  static const Library library = [] {
    Library l;
    l.handle = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!l.handle) {
      const char* why = ::dlerror();
      l.problem = std::string("the SDL library cannot be opened: ") + (why ? why : kLibrary);
    }
    return l;
  }();
  return library;
}

// The library's function of that name; null only when the library is missing.
// A library that opened but lacks a function the program calls is older than
// the one it was built against: that ends the program, saying which.
void* Resolve(const char* name) {
  const Library& l = Open();
  if (!l.handle) return nullptr;
  void* f = ::dlsym(l.handle, name);
  if (!f) {
    std::fprintf(stderr, "torvelle: %s has no %s (an SDL older than the game's)\n", kLibrary, name);
    std::abort();
  }
  return f;
}

template <typename Fn>
Fn Function(const char* name) {
  return reinterpret_cast<Fn>(Resolve(name));
}

}  // namespace

// FORWARD(result, name, (parameters), (arguments), what a missing library gives)
#define TORVELLE_SDL_FORWARD(ret, name, params, args, missing) \
  extern "C" ret SDLCALL name params {                         \
    using Fn = ret(SDLCALL*) params;                           \
    static const Fn fn = Function<Fn>(#name);                  \
    if (!fn) return missing;                                   \
    return fn args;                                            \
  }
#define TORVELLE_SDL_FORWARD_VOID(name, params, args) \
  extern "C" void SDLCALL name params {               \
    using Fn = void(SDLCALL*) params;                 \
    static const Fn fn = Function<Fn>(#name);         \
    if (fn) fn args;                                  \
  }

// Starting and stopping.
TORVELLE_SDL_FORWARD(int, SDL_Init, (Uint32 flags), (flags), -1)
TORVELLE_SDL_FORWARD(int, SDL_InitSubSystem, (Uint32 flags), (flags), -1)
TORVELLE_SDL_FORWARD(Uint32, SDL_WasInit, (Uint32 flags), (flags), 0)
TORVELLE_SDL_FORWARD_VOID(SDL_QuitSubSystem, (Uint32 flags), (flags))
TORVELLE_SDL_FORWARD_VOID(SDL_Quit, (void), ())
TORVELLE_SDL_FORWARD(const char*, SDL_GetError, (void), (), Open().problem.c_str())
TORVELLE_SDL_FORWARD(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value), SDL_FALSE)
TORVELLE_SDL_FORWARD(char*, SDL_getenv, (const char* name), (name), std::getenv(name))
TORVELLE_SDL_FORWARD(int, SDL_strcmp, (const char* a, const char* b), (a, b), std::strcmp(a, b))
TORVELLE_SDL_FORWARD(int, SDL_atoi, (const char* text), (text), std::atoi(text))

// The window and its GL context.
TORVELLE_SDL_FORWARD(SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),
                     (title, x, y, w, h, flags), nullptr)
TORVELLE_SDL_FORWARD_VOID(SDL_DestroyWindow, (SDL_Window * window), (window))
TORVELLE_SDL_FORWARD_VOID(SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))
TORVELLE_SDL_FORWARD(const char*, SDL_GetCurrentVideoDriver, (void), (), nullptr)
TORVELLE_SDL_FORWARD(int, SDL_GL_LoadLibrary, (const char* path), (path), -1)
TORVELLE_SDL_FORWARD(void*, SDL_GL_GetProcAddress, (const char* proc), (proc), nullptr)
TORVELLE_SDL_FORWARD(int, SDL_GL_SetAttribute, (SDL_GLattr attr, int value), (attr, value), -1)
TORVELLE_SDL_FORWARD_VOID(SDL_GL_ResetAttributes, (void), ())
TORVELLE_SDL_FORWARD(SDL_GLContext, SDL_GL_CreateContext, (SDL_Window * window), (window), nullptr)
TORVELLE_SDL_FORWARD_VOID(SDL_GL_DeleteContext, (SDL_GLContext context), (context))
TORVELLE_SDL_FORWARD(int, SDL_GL_MakeCurrent, (SDL_Window * window, SDL_GLContext context), (window, context), -1)
TORVELLE_SDL_FORWARD_VOID(SDL_GL_GetDrawableSize, (SDL_Window * window, int* w, int* h), (window, w, h))
TORVELLE_SDL_FORWARD(int, SDL_GL_SetSwapInterval, (int interval), (interval), -1)
TORVELLE_SDL_FORWARD(int, SDL_GL_GetSwapInterval, (void), (), 0)
TORVELLE_SDL_FORWARD_VOID(SDL_GL_SwapWindow, (SDL_Window * window), (window))

// Events and time.
TORVELLE_SDL_FORWARD(int, SDL_PollEvent, (SDL_Event * event), (event), 0)
TORVELLE_SDL_FORWARD(int, SDL_WaitEventTimeout, (SDL_Event * event, int timeout), (event, timeout), 0)
TORVELLE_SDL_FORWARD(int, SDL_PushEvent, (SDL_Event * event), (event), -1)
TORVELLE_SDL_FORWARD_VOID(SDL_FlushEvents, (Uint32 minType, Uint32 maxType), (minType, maxType))
TORVELLE_SDL_FORWARD(Uint64, SDL_GetPerformanceCounter, (void), (), 0)
TORVELLE_SDL_FORWARD(Uint64, SDL_GetPerformanceFrequency, (void), (), 1)
TORVELLE_SDL_FORWARD_VOID(SDL_Delay, (Uint32 ms), (ms))

// The sound device.
TORVELLE_SDL_FORWARD(SDL_AudioDeviceID, SDL_OpenAudioDevice,
                     (const char* device, int iscapture, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained,
                      int allowed_changes),
                     (device, iscapture, desired, obtained, allowed_changes), 0)
TORVELLE_SDL_FORWARD_VOID(SDL_CloseAudioDevice, (SDL_AudioDeviceID dev), (dev))
TORVELLE_SDL_FORWARD_VOID(SDL_PauseAudioDevice, (SDL_AudioDeviceID dev, int pause_on), (dev, pause_on))
TORVELLE_SDL_FORWARD_VOID(SDL_LockAudioDevice, (SDL_AudioDeviceID dev), (dev))
TORVELLE_SDL_FORWARD_VOID(SDL_UnlockAudioDevice, (SDL_AudioDeviceID dev), (dev))
TORVELLE_SDL_FORWARD(const char*, SDL_GetCurrentAudioDriver, (void), (), nullptr)

// The system's browser.
TORVELLE_SDL_FORWARD(int, SDL_OpenURL, (const char* url), (url), -1)

#endif  // __EMSCRIPTEN__
