#pragma once
// The page's side of the browser build (web_library.js): what the C++ code
// asks of the browser. Each call is a few lines of JavaScript.
#ifdef __EMSCRIPTEN__

extern "C" {
// 1 when the page was opened with its automation option.
int torvelle_web_automation_requested();
// 1 when the primary pointer is a finger (a phone or tablet).
int torvelle_web_coarse_pointer();
// Vibrates (on/off lengths in ms) where the browser can; nothing elsewhere.
void torvelle_web_vibrate(const int* pattern, int count);
// Marks a moment on the page's clock (performance.mark) under this name.
void torvelle_web_mark(const char* name);
// One frame's work in ms, kept for the page's measurements.
void torvelle_web_frame_time(double milliseconds);
// Back, page hide and close, the audio resume on the first touch.
void torvelle_web_install_page_events();
// Copies what changed in the data folder to the browser's lasting storage:
// one transaction, asked for before this returns (it finishes in the
// background), so a page closed right after still keeps it.
void torvelle_web_storage_flush();
// Why the browser keeps no lasting storage, into `text` (size bytes with the
// terminating zero); 0 when the storage works.
int torvelle_web_storage_problem(char* text, int size);
}

#endif  // __EMSCRIPTEN__
