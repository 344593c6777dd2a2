#ifdef __EMSCRIPTEN__
#include "platform/web/WebStorage.h"

#include <string>

#include "platform/DurableWrite.h"
#include "platform/Log.h"
#include "platform/web/WebPage.h"

namespace platform::WebStorage {

void Start() {
  char why[512] = {};
  if (torvelle_web_storage_problem(why, sizeof why)) {
    Log::Warning(std::string("[Storage] This browser keeps no lasting storage for the game (") + why +
                 "): the game runs, but progress lasts only while this page is open");
    return;
  }
  DurableWrite::SetListener(&torvelle_web_storage_flush);
}

}  // namespace platform::WebStorage

#endif  // __EMSCRIPTEN__
