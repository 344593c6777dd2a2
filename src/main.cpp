#include "platform/Log.h"

int main() {
  platform::Log::Info("[Torvelle] Start");
  return 0;
}
