/*
 * Hands an address to SDL and turns a non-zero result into false and a logged reason.
 */
#include "platform/sdl/SdlUrlOpener.h"

#include <SDL.h>

#include "platform/Log.h"

namespace platform {

bool SdlUrlOpener::Open(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) != 0) {
    Log::Error(std::string("[Platform] Cannot open ") + url + ": " + SDL_GetError());
    return false;
  }
  return true;
}

}  // namespace platform
