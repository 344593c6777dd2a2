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
  // busy: a write to the browser's storage has not finished yet; writes: how
  // many were started.
  t.storage = { ok: false, problem: '', busy: false, writes: 0, pending: 0, stored: null, reported: false };
  Module.arguments = ['--data-dir', t.dataDir].concat(Module.arguments || []);
  var lang = options.get('lang');
  if (lang && /^[a-z]{2}$/.test(lang)) Module.arguments.push('--lang', lang);

  Module.preRun = [].concat(Module.preRun || []);
  // The scene's multisampling, as TORVELLE_MSAA gives it on the desktop
  // (0 or 1: none), for measuring what the smoothing costs in a browser.
  var msaa = options.get('msaa');
  if (msaa !== null && /^[0-9]{1,2}$/.test(msaa)) Module.preRun.push(function () { ENV.TORVELLE_MSAA = msaa; });
  // How frames smooth their edges, as TORVELLE_AA gives it on the desktop:
  // ?aa=multisample or ?aa=coverage; by default coverage where the browser
  // draws WebGL in software (SwiftShader), on which multisampling would
  // triple the frame, and the renderer's own choice elsewhere.
  var aa = options.get('aa');
  if (aa !== 'multisample' && aa !== 'coverage') aa = softwareWebGl() ? 'coverage' : '';
  if (aa) Module.preRun.push(function () { ENV.TORVELLE_AA = aa; });
  function softwareWebGl() {
    try {
      var gl = document.createElement('canvas').getContext('webgl2');
      if (!gl) return false;
      var info = gl.getExtension('WEBGL_debug_renderer_info');
      var name = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER) || '');
      var lose = gl.getExtension('WEBGL_lose_context');
      if (lose) lose.loseContext();
      return /SwiftShader|llvmpipe|software/i.test(name);
    } catch (e) {
      return false;
    }
  }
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
      if (err) {
        t.storage.problem = String((err && err.message) || err);
      } else {
        t.storage.ok = true;
        t.storage.stored = folder();
      }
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

  // The data folder's entries as the browser's storage keeps them (the
  // entries of Emscripten's IndexedDB file system): path → { timestamp,
  // mode, contents (files only) }.
  function folder() {
    var entries = {};
    var todo = [t.dataDir];
    while (todo.length) {
      var dir = todo.pop();
      FS.readdir(dir).forEach(function (name) {
        if (name === '.' || name === '..') return;
        var path = dir + '/' + name;
        var stat = FS.stat(path);
        if (FS.isDir(stat.mode)) {
          entries[path] = { timestamp: stat.mtime, mode: stat.mode };
          todo.push(path);
        } else if (FS.isFile(stat.mode)) {
          entries[path] = { timestamp: stat.mtime, mode: stat.mode, contents: FS.readFile(path) };
        }
      });
    }
    return entries;
  }

  function same(a, b) {
    if (!a || !b || a.mode !== b.mode || !a.contents !== !b.contents) return false;
    if (!a.contents) return true;
    if (a.contents.length !== b.contents.length) return false;
    for (var i = 0; i < a.contents.length; i++) if (a.contents[i] !== b.contents[i]) return false;
    return true;
  }

  function failed(err) {
    var s = t.storage;
    // What the storage holds is not known any more: the next write puts the whole folder.
    s.stored = null;
    if (!s.reported) {
      s.reported = true;
      console.error('[Storage] Cannot write the game\'s data to the browser\'s storage: ' + ((err && err.message) || err));
    }
  }

  // Copies what changed in the data folder since the last copy to the
  // browser's storage, in one transaction whose writes are all asked for
  // before this returns: a page that goes away right after (a tab closed
  // after a purchase, a hidden page the phone drops) has handed them over
  // already. (Emscripten's own copy first reads what the storage holds, in
  // later turns of the page, which a closing page never gets.) Files are
  // told apart by their bytes: two writes of a file within a millisecond
  // keep its timestamp. Transactions on the storage run in the order they
  // are made, so a later copy never loses to an earlier one.
  t.storage.write = function () {
    var s = t.storage;
    if (!s.ok) return;
    var db = IDBFS.dbs[t.dataDir];
    if (!db) return failed('the storage was not opened');
    try {
      var now = folder();
      var put = [], remove = [];
      Object.keys(now).forEach(function (path) {
        if (!s.stored || !same(s.stored[path], now[path])) put.push(path);
      });
      if (s.stored) Object.keys(s.stored).forEach(function (path) { if (!now[path]) remove.push(path); });
      if (!put.length && !remove.length && s.stored) return;
      var transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      var store = transaction.objectStore(IDBFS.DB_STORE_NAME);
      if (!s.stored) store.clear();
      put.forEach(function (path) { store.put(now[path], path); });
      remove.forEach(function (path) { store.delete(path); });
      s.stored = now;
      s.writes++;
      s.pending++;
      s.busy = true;
      var settled = false;
      function done(err) {
        if (settled) return;
        settled = true;
        if (err) failed(err);
        s.pending--;
        s.busy = s.pending > 0;
        if (!s.busy && s.onFlushed) s.onFlushed();
      }
      transaction.oncomplete = function () { done(null); };
      transaction.onabort = function () { done(transaction.error || 'the write was cancelled'); };
      // Committed now rather than when the page's turn ends (where the browser can).
      if (transaction.commit) transaction.commit();
    } catch (e) {
      failed(e);
    }
  };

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
