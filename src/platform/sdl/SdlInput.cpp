/*
 * Translates SDL mouse, touch and key events into calls on Input and tells the caller whether the
 * event was consumed. Mouse positions arrive in window coordinates and go through ToScreen, while
 * touches arrive as fractions of the window and are scaled in Handle; both end as drawable pixels
 * with y pointing up. Events that SDL synthesises from the other kind of device are dropped, so
 * one gesture is counted once.
 */
#include "platform/sdl/SdlInput.h"

#include <SDL.h>

#include "platform/Input.h"

namespace platform::SdlInput {
namespace {

// Window coordinates (top-left origin, points) to drawable pixels with a
// bottom-left origin.
void ToScreen(SDL_Window* window, float wx, float wy, float* x, float* y) {
  int ww = 1, wh = 1, dw = 1, dh = 1;
  if (window) {
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GL_GetDrawableSize(window, &dw, &dh);
  }
  // On a 400x800 window with an 800x1600 drawable both factors are 2, so the point (100, 200)
  // becomes (200, 1200).
  float sx = ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f;
  float sy = wh > 0 ? static_cast<float>(dh) / static_cast<float>(wh) : 1.0f;
  *x = wx * sx;
  *y = static_cast<float>(dh) - wy * sy;
}

void Pointer(SDL_Window* window, Uint32 type, float wx, float wy) {
  float x, y;
  ToScreen(window, wx, wy, &x, &y);
  // Depending on this switch, the same mouse event goes in as mouse input or directly as finger 0.
  const bool mouse = Input::MouseStandsForFinger();
  if (type == SDL_MOUSEBUTTONDOWN) mouse ? Input::MousePress(x, y) : Input::FingerDown(0, x, y);
  if (type == SDL_MOUSEMOTION) mouse ? Input::MouseMove(x, y) : Input::FingerMove(0, x, y);
  if (type == SDL_MOUSEBUTTONUP) mouse ? Input::MouseRelease(x, y) : Input::FingerUp(0, x, y);
}

}  // namespace

bool Handle(const SDL_Event& e, SDL_Window* window) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Ignored events still return true, because they are input and the caller has nothing to do
      // with them.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
      Pointer(window, e.type, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
      Pointer(window, e.type, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;  // the mouse already counted
      int dw = 1, dh = 1;
      if (window) SDL_GL_GetDrawableSize(window, &dw, &dh);
      float x = e.tfinger.x * static_cast<float>(dw);
      // A touch a quarter of the way down a 1600 pixel drawable gives y = 1200.
      float y = (1.0f - e.tfinger.y) * static_cast<float>(dh);
      int64_t id = static_cast<int64_t>(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN) Input::FingerDown(id, x, y);
      if (e.type == SDL_FINGERMOTION) Input::FingerMove(id, x, y);
      if (e.type == SDL_FINGERUP) Input::FingerUp(id, x, y);
      return true;
    }
    case SDL_KEYDOWN:
      // A held key sends repeats; dropping them makes it one press.
      if (e.key.repeat) return true;
      if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) Input::KeyPress(Key::Escape);
      if (e.key.keysym.sym == SDLK_F8) Input::KeyPress(Key::F8);
      return true;
    default:
      return false;
  }
}

}  // namespace platform::SdlInput
