#pragma once
// The data folder in a browser. The page mounts the browser's IndexedDB file
// system on it and loads what an earlier visit left there before the program
// starts (web_pre.js), so the settings store, the save files and the logs of
// the last visit are in place before the first scene. After every durable
// write (the program hooks Flush to the game's durable-write door) the folder
// is copied back to IndexedDB, which outlives the tab. A browser that refuses the storage (a private
// window, storage turned off) leaves a folder that lasts only while the page
// is open: the game runs all the same, and says so once in the log (which
// the page's console shows too).
#ifdef __EMSCRIPTEN__

namespace platform::WebStorage {

// Logs the one message when there is no lasting storage; true when there is
// one. Call once, before the game reads its data folder.
bool Start();
// Copies the data folder to the browser's storage (in the background; a copy
// already running is followed by one more). Nothing without lasting storage.
void Flush();

}  // namespace platform::WebStorage

#endif  // __EMSCRIPTEN__
