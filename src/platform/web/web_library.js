// What the C++ side of the browser build asks of the page (platform/web/WebPage.h).
mergeInto(LibraryManager.library, {
  torvelle_web_automation_requested: function () {
    return Module.torvelle && Module.torvelle.automation ? 1 : 0;
  },

  torvelle_web_coarse_pointer: function () {
    return typeof matchMedia === 'function' && matchMedia('(pointer: coarse)').matches ? 1 : 0;
  },

  torvelle_web_vibrate: function (pattern, count) {
    if (typeof navigator === 'undefined' || typeof navigator.vibrate !== 'function') return;
    var lengths = [];
    for (var i = 0; i < count; i++) lengths.push(HEAP32[(pattern >> 2) + i]);
    try {
      navigator.vibrate(lengths);
    } catch (e) {
      // Refused before the first touch: no vibration, nothing else to do.
    }
  },

  torvelle_web_mark: function (name) {
    var t = Module.torvelle;
    var key = UTF8ToString(name);
    t.marks[key] = performance.now();
    if (performance.mark) performance.mark('torvelle:' + key);
    if (t.onMark) t.onMark(key);
  },

  torvelle_web_frame_time: function (ms) {
    var t = Module.torvelle;
    t.frames.push(ms);
    if (t.frames.length > 1200) t.frames.splice(0, t.frames.length - 1200);
    // Whoever waits for the next frame (Module.torvelle.nextFrame()).
    var waiting = t.frameWaiters;
    t.frameWaiters = [];
    for (var i = 0; i < waiting.length; i++) waiting[i](ms);
  },

  // SDL's browser audio calls these two from its own page code.
  torvelle_web_install_page_events__deps: ['$autoResumeAudioContext', '$dynCall'],
  torvelle_web_install_page_events: function () {
    // Browsers start Web Audio muted until the player touches the page; a
    // touch's end, a click or a key is what lets it start.
    function audioContext() {
      return Module.SDL2 && Module.SDL2.audioContext;
    }
    var gestures = ['touchend', 'pointerup', 'mousedown', 'keydown'];
    function resumeAudio() {
      var ctx = audioContext();
      if (!ctx) return;
      if (ctx.state === 'running') {
        gestures.forEach(function (g) { window.removeEventListener(g, resumeAudio, true); });
        return;
      }
      ctx.resume();
    }
    gestures.forEach(function (g) { window.addEventListener(g, resumeAudio, true); });
    // Hidden: the game pauses (SDL turns visibility into window events) and
    // the sound stops with it.
    document.addEventListener('visibilitychange', function () {
      var ctx = audioContext();
      if (!ctx) return;
      if (document.hidden) ctx.suspend();
      else if (ctx.state === 'suspended') ctx.resume();
    });
    // The browser's back (gesture or button) is the game's back key: keep one
    // history entry of our own and turn its pop into the key.
    history.pushState({ torvelle: 1 }, '');
    window.addEventListener('popstate', function () {
      history.pushState({ torvelle: 1 }, '');
      Module._torvelle_web_back();
    });
    // Leaving the page quits the game (its saves run); one restored from the
    // browser's page cache starts again.
    window.addEventListener('pagehide', function () { Module._torvelle_web_page_closing(); });
    window.addEventListener('pageshow', function (e) { if (e.persisted) location.reload(); });
  },

  // The page's start (web_pre.js) keeps the storage.
  torvelle_web_storage_flush: function () {
    Module.torvelle.storage.write();
  },

  torvelle_web_storage_problem: function (text, size) {
    var s = Module.torvelle.storage;
    if (s.ok) return 0;
    stringToUTF8(s.problem || 'unknown', text, size);
    return 1;
  },
});
