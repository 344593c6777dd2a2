// The start of the browser build, before the program runs: the page's
// options, and the data folder on the browser's lasting storage (IndexedDB),
// loaded from what an earlier visit left before main() starts.
(function () {
  var t = (Module.torvelle = Module.torvelle || {});
  var options = new URLSearchParams(location.search);
  // The automation function is for test pages only: it is there when the page
  // is opened with ?automation=1, never otherwise.
  t.automation = options.get('automation') === '1';
  t.marks = t.marks || {};
  // The work of the last frames (ms), and a promise of the next one.
  t.frames = [];
  t.frameWaiters = [];
  t.nextFrame = function () {
    return new Promise(function (resolve) { t.frameWaiters.push(resolve); });
  };
  t.dataDir = '/torvelle';
  t.storage = { ok: false, problem: '', busy: false, again: false, writes: 0 };
  Module.arguments = ['--data-dir', t.dataDir].concat(Module.arguments || []);
  var lang = options.get('lang');
  if (lang && /^[a-z]{2}$/.test(lang)) Module.arguments.push('--lang', lang);

  Module.preRun = [].concat(Module.preRun || []);
  // The scene's multisampling, as TORVELLE_MSAA gives it on the desktop
  // (0 or 1: none), for measuring what the smoothing costs in a browser.
  var msaa = options.get('msaa');
  if (msaa !== null && /^[0-9]{1,2}$/.test(msaa)) Module.preRun.push(function () { ENV.TORVELLE_MSAA = msaa; });
  // No IndexedDB at all (turned off, or refused outright: reading it throws
  // in a sandboxed frame): the folder stays in memory.
  function indexedDbMissing() {
    try {
      return typeof indexedDB === 'undefined' || !indexedDB ? 'the browser offers no IndexedDB' : '';
    } catch (e) {
      return 'the browser refuses IndexedDB: ' + ((e && e.message) || e);
    }
  }

  Module.preRun.push(function () {
    FS.mkdir(t.dataDir);
    var missing = indexedDbMissing();
    if (missing) {
      t.storage.problem = missing;
      return;
    }
    FS.mount(IDBFS, {}, t.dataDir);
    addRunDependency('torvelle-storage');
    var settled = false;
    function loaded(err) {
      if (settled) return;
      settled = true;
      if (err) t.storage.problem = String((err && err.message) || err);
      else t.storage.ok = true;
      removeRunDependency('torvelle-storage');
    }
    // A browser that never answers (storage blocked) must not keep the game from starting.
    var timer = setTimeout(function () { loaded('the browser did not open its storage within 10 s'); }, 10000);
    try {
      FS.syncfs(true, function (err) { clearTimeout(timer); loaded(err); });
    } catch (e) {
      clearTimeout(timer);
      loaded(e);
    }
  });

  Module.postRun = [].concat(Module.postRun || []);
  Module.postRun.push(function () {
    if (!t.automation) return;
    // One automation command (an object or its JSON line); its answer.
    window.torvelleAutomation = function (command) {
      var line = typeof command === 'string' ? command : JSON.stringify(command);
      return JSON.parse(Module.ccall('torvelle_web_automation', 'string', ['string'], [line]));
    };
  });
})();
