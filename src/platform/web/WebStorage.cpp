/*
 * Passes two storage requests to the page and puts its refusal, when there is one, in the log.
 */
#ifdef __EMSCRIPTEN__
#include "platform/web/WebStorage.h"

#include <string>

#include "platform/Log.h"
#include "platform/web/WebPage.h"

namespace platform::WebStorage {

bool Start() {
  // Zero-filled, so `why` is terminated text even if nothing is written.
  char why[512] = {};
  if (!torvelle_web_storage_problem(why, sizeof why)) return true;
  Log::Warning(std::string("[Storage] This browser keeps no lasting storage for the game (") + why +
               "): the game runs, but progress lasts only while this page is open");
  return false;
}

void Flush() { torvelle_web_storage_flush(); }

}  // namespace platform::WebStorage

#endif  // __EMSCRIPTEN__
