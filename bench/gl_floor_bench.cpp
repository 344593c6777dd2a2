// The floor under the game's first frame: a program linked like the game
// (the same libraries to load at start) that opens the kind of window and
// GL context the game opens (SDL's video driver, OpenGL ES 3.0, the game's
// buffer sizes, 540x960), clears it once, presents it, and prints
// "first frame shown". Nothing of the game runs. bench/startup.py times it
// from the process's start beside the game's own first frame:
//
//   python3 bench/startup.py BINARY first-frame --floor build/release/bench/gl_floor_bench
//
// Extra arguments are ignored (bench/run.sh --all passes benchmark flags).
#include <SDL.h>

#include <cstdio>

namespace {
using ClearColor = void (*)(float, float, float, float);
using Clear = void (*)(unsigned);
using Finish = void (*)();
constexpr unsigned kColorBufferBit = 0x00004000;
}  // namespace

int main(int, char**) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "gl_floor_bench: SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_Window* window = SDL_CreateWindow("gl_floor_bench", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    std::fprintf(stderr, "gl_floor_bench: no GL context: %s\n", SDL_GetError());
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return 1;
  }
  auto clearColor = reinterpret_cast<ClearColor>(SDL_GL_GetProcAddress("glClearColor"));
  auto clear = reinterpret_cast<Clear>(SDL_GL_GetProcAddress("glClear"));
  auto finish = reinterpret_cast<Finish>(SDL_GL_GetProcAddress("glFinish"));
  if (!clearColor || !clear || !finish) {
    std::fprintf(stderr, "gl_floor_bench: GL entry points missing\n");
    return 1;
  }
  clearColor(0.1f, 0.2f, 0.3f, 1.0f);
  clear(kColorBufferBit);
  SDL_GL_SwapWindow(window);
  finish();
  std::printf("first frame shown\n");
  std::fflush(stdout);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
