/*
 * Keeps a single listener that Done calls synchronously; setting another replaces it.
 */
#include "platform/DurableWrite.h"

namespace platform::DurableWrite {
namespace {
Listener g_listener = nullptr;
}  // namespace

void SetListener(Listener listener) { g_listener = listener; }

void Done() {
  if (g_listener) g_listener();
}

}  // namespace platform::DurableWrite
