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
// An SDL function used anywhere in the desktop build must be in the list
// below: a missing one is an undefined reference when the program links.
// Every function of the list is looked up when the library opens. Where it
// cannot be opened, or lacks one of them (an SDL older than the game's), the
// calls that start SDL (SDL_Init, SDL_InitSubSystem) fail with SDL_GetError()
// saying why, so the window and the sound device fail as they would on a
// machine with no display or sound card, and every other call gives the
// answer of a failure (or does nothing).
//
// The browser build links Emscripten's SDL and does not compile this file.
#ifndef __EMSCRIPTEN__

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include <SDL.h>

namespace {

constexpr const char* kLibrary = "libSDL2-2.0.so.0";

// Every SDL function the game calls, with what it answers when the library
// is missing: F(result, name, (parameters), (arguments), answer) for a
// function with a result, V(name, (parameters), (arguments)) for one without.
#define TORVELLE_SDL_FUNCTIONS(F, V)                                                                                 \
  /* Starting and stopping. */                                                                                       \
  F(int, SDL_Init, (Uint32 flags), (flags), -1)                                                                      \
  F(int, SDL_InitSubSystem, (Uint32 flags), (flags), -1)                                                             \
  F(Uint32, SDL_WasInit, (Uint32 flags), (flags), 0)                                                                 \
  V(SDL_QuitSubSystem, (Uint32 flags), (flags))                                                                      \
  V(SDL_Quit, (void), ())                                                                                            \
  F(const char*, SDL_GetError, (void), (), Open().problem.c_str())                                                   \
  F(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value), SDL_FALSE)                          \
  F(char*, SDL_getenv, (const char* name), (name), std::getenv(name))                                                \
  F(int, SDL_strcmp, (const char* a, const char* b), (a, b), std::strcmp(a, b))                                      \
  F(int, SDL_atoi, (const char* text), (text), std::atoi(text))                                                      \
  /* The window and its GL context. */                                                                               \
  F(SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),                    \
    (title, x, y, w, h, flags), nullptr)                                                                             \
  V(SDL_DestroyWindow, (SDL_Window * window), (window))                                                              \
  V(SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))                                        \
  F(const char*, SDL_GetCurrentVideoDriver, (void), (), nullptr)                                                     \
  F(int, SDL_GL_LoadLibrary, (const char* path), (path), -1)                                                         \
  F(void*, SDL_GL_GetProcAddress, (const char* proc), (proc), nullptr)                                               \
  F(int, SDL_GL_SetAttribute, (SDL_GLattr attr, int value), (attr, value), -1)                                       \
  V(SDL_GL_ResetAttributes, (void), ())                                                                              \
  F(SDL_GLContext, SDL_GL_CreateContext, (SDL_Window * window), (window), nullptr)                                   \
  V(SDL_GL_DeleteContext, (SDL_GLContext context), (context))                                                        \
  F(int, SDL_GL_MakeCurrent, (SDL_Window * window, SDL_GLContext context), (window, context), -1)                    \
  V(SDL_GL_GetDrawableSize, (SDL_Window * window, int* w, int* h), (window, w, h))                                   \
  F(int, SDL_GL_SetSwapInterval, (int interval), (interval), -1)                                                     \
  F(int, SDL_GL_GetSwapInterval, (void), (), 0)                                                                      \
  V(SDL_GL_SwapWindow, (SDL_Window * window), (window))                                                              \
  /* Events and time. */                                                                                             \
  F(int, SDL_PollEvent, (SDL_Event * event), (event), 0)                                                             \
  F(int, SDL_WaitEventTimeout, (SDL_Event * event, int timeout), (event, timeout), 0)                                \
  F(int, SDL_PushEvent, (SDL_Event * event), (event), -1)                                                            \
  V(SDL_FlushEvents, (Uint32 minType, Uint32 maxType), (minType, maxType))                                           \
  F(Uint64, SDL_GetPerformanceCounter, (void), (), 0)                                                                \
  F(Uint64, SDL_GetPerformanceFrequency, (void), (), 1)                                                              \
  V(SDL_Delay, (Uint32 ms), (ms))                                                                                    \
  /* The sound device. */                                                                                            \
  F(SDL_AudioDeviceID, SDL_OpenAudioDevice,                                                                          \
    (const char* device, int iscapture, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained, int allowed_changes), \
    (device, iscapture, desired, obtained, allowed_changes), 0)                                                      \
  V(SDL_CloseAudioDevice, (SDL_AudioDeviceID dev), (dev))                                                            \
  V(SDL_PauseAudioDevice, (SDL_AudioDeviceID dev, int pause_on), (dev, pause_on))                                    \
  V(SDL_LockAudioDevice, (SDL_AudioDeviceID dev), (dev))                                                             \
  V(SDL_UnlockAudioDevice, (SDL_AudioDeviceID dev), (dev))                                                           \
  F(const char*, SDL_GetCurrentAudioDriver, (void), (), nullptr)                                                     \
  /* The system's browser. */                                                                                        \
  F(int, SDL_OpenURL, (const char* url), (url), -1)

// Each function's place in the list.
#define TORVELLE_SDL_INDEX_F(ret, name, ...) k_##name,
#define TORVELLE_SDL_INDEX_V(name, ...) k_##name,
enum Index { TORVELLE_SDL_FUNCTIONS(TORVELLE_SDL_INDEX_F, TORVELLE_SDL_INDEX_V) kFunctionCount };
#define TORVELLE_SDL_NAME_F(ret, name, ...) #name,
#define TORVELLE_SDL_NAME_V(name, ...) #name,
constexpr const char* kNames[kFunctionCount] = {TORVELLE_SDL_FUNCTIONS(TORVELLE_SDL_NAME_F, TORVELLE_SDL_NAME_V)};

// The library's functions, in the list's order: all of them, or none when
// the library is missing or lacks one.
struct Library {
  void* functions[kFunctionCount] = {};
  std::string problem;
};

// Opened once, and never destroyed: a window closed by a static's destructor
// at exit still calls SDL through it.
const Library& Open() {
  static const Library& library = *[] {
    auto* l = new Library;
    void* handle = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = ::dlerror();
      l->problem = std::string("the SDL library cannot be opened: ") + (why ? why : kLibrary);
      return l;
    }
    for (int i = 0; i < kFunctionCount; ++i) {
      l->functions[i] = ::dlsym(handle, kNames[i]);
      if (l->functions[i]) continue;
      l->problem =
          std::string("the SDL library (") + kLibrary + ") has no " + kNames[i] + ": it is older than the game's";
      std::fill(std::begin(l->functions), std::end(l->functions), nullptr);
      ::dlclose(handle);
      break;
    }
    return l;
  }();
  return library;
}

}  // namespace

#define TORVELLE_SDL_FORWARD(ret, name, params, args, missing)                          \
  extern "C" ret SDLCALL name params {                                                  \
    const auto fn = reinterpret_cast<ret(SDLCALL*) params>(Open().functions[k_##name]); \
    return fn ? fn args : missing;                                                      \
  }
#define TORVELLE_SDL_FORWARD_VOID(name, params, args)                                    \
  extern "C" void SDLCALL name params {                                                  \
    const auto fn = reinterpret_cast<void(SDLCALL*) params>(Open().functions[k_##name]); \
    if (fn) fn args;                                                                     \
  }
TORVELLE_SDL_FUNCTIONS(TORVELLE_SDL_FORWARD, TORVELLE_SDL_FORWARD_VOID)

#endif  // __EMSCRIPTEN__
