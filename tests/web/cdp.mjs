// A small DevTools-protocol client for the browser tests and benchmarks:
// starts the machine's Chromium headless with its DevTools on a pipe
// (--remote-debugging-pipe: JSON messages ended by a NUL byte on fds 3/4),
// so nothing listens on a port and no browser is downloaded.
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';

// Chromium from the TORVELLE_CHROMIUM setting, else the first of these on PATH.
export function findChromium() {
  if (process.env.TORVELLE_CHROMIUM) return process.env.TORVELLE_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    const found = spawnSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' });
    if (found.status === 0 && found.stdout.trim()) return found.stdout.trim();
  }
  throw new Error('no Chromium on PATH (install Debian\'s chromium, or set TORVELLE_CHROMIUM)');
}

export class Browser {
  static async launch({ extraArgs = [] } = {}) {
    const profile = mkdtempSync(path.join(os.tmpdir(), 'torvelle-chromium-'));
    const args = [
      '--headless=new',
      '--remote-debugging-pipe',
      `--user-data-dir=${profile}`,
      // Software WebGL 2.
      '--use-angle=swiftshader',
      '--enable-unsafe-swiftshader',
      // Nothing but the test page goes out.
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--no-first-run',
      '--disable-quic',
      '--no-default-browser-check',
      '--mute-audio',
      ...extraArgs,
      'about:blank',
    ];
    // Chromium refuses to start as root with its sandbox on.
    if (typeof process.getuid === 'function' && process.getuid() === 0) args.unshift('--no-sandbox');
    const child = spawn(findChromium(), args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    const browser = new Browser(child, profile);
    child.stderr.on('data', (d) => { browser.stderr += d.toString(); });
    await browser.send('Target.setDiscoverTargets', { discover: true });
    return browser;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.stderr = '';
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.exited = new Promise((resolve) => child.once('exit', resolve));
    this.exited.then(() => {
      for (const { reject } of this.pending.values()) reject(new Error('Chromium ended:\n' + this.stderr.slice(-2000)));
      this.pending.clear();
    });
    let buffered = Buffer.alloc(0);
    child.stdio[4].on('data', (chunk) => {
      buffered = Buffer.concat([buffered, chunk]);
      let end;
      while ((end = buffered.indexOf(0)) >= 0) {
        const message = JSON.parse(buffered.subarray(0, end).toString('utf8'));
        buffered = buffered.subarray(end + 1);
        this.dispatch(message);
      }
    });
  }

  dispatch(message) {
    if (message.id !== undefined) {
      const waiter = this.pending.get(message.id);
      if (!waiter) return;
      this.pending.delete(message.id);
      if (message.error) waiter.reject(new Error(`${waiter.method}: ${message.error.message}`));
      else waiter.resolve(message.result);
      return;
    }
    for (const l of this.listeners) {
      if (l.method === message.method && (!l.sessionId || l.sessionId === message.sessionId)) l.callback(message.params);
    }
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.child.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  on(method, callback, sessionId = undefined) {
    this.listeners.push({ method, callback, sessionId });
  }

  async newPage() {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    return new Page(this, sessionId, targetId);
  }

  async close() {
    try {
      await Promise.race([this.send('Browser.close'), new Promise((r) => setTimeout(r, 3000))]);
    } catch {
      // Already gone.
    }
    const exited = await Promise.race([this.exited.then(() => true), new Promise((r) => setTimeout(() => r(false), 5000))]);
    if (!exited) this.child.kill('SIGKILL');
    rmSync(this.profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
  }
}

export class Page {
  constructor(browser, sessionId, targetId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.targetId = targetId;
    this.console = [];
    browser.on('Runtime.consoleAPICalled', (p) => {
      this.console.push(p.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || '')).join(' '));
    }, sessionId);
    browser.on('Runtime.exceptionThrown', (p) => {
      const d = p.exceptionDetails;
      this.console.push('exception: ' + ((d.exception && d.exception.description) || d.text));
    }, sessionId);
  }

  send(method, params = {}) {
    return this.browser.send(method, params, this.sessionId);
  }

  async init({ width, height, scale = 1, mobile = false }) {
    await this.send('Page.enable');
    await this.send('Runtime.enable');
    await this.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: scale, mobile });
    if (mobile) await this.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  }

  // Loads the address and waits for its load event.
  async goto(url) {
    const loaded = this.waitFor('Page.loadEventFired');
    await this.send('Page.navigate', { url });
    await loaded;
  }

  async reload() {
    const loaded = this.waitFor('Page.loadEventFired');
    await this.send('Page.reload', { ignoreCache: true });
    await loaded;
  }

  waitFor(method) {
    return new Promise((resolve) => {
      let done = false;
      this.browser.on(method, (p) => {
        if (!done) {
          done = true;
          resolve(p);
        }
      }, this.sessionId);
    });
  }

  // Evaluates a JavaScript expression in the page (awaiting a promise) and
  // returns its value.
  async evaluate(expression) {
    const r = await this.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
    if (r.exceptionDetails) {
      const d = r.exceptionDetails;
      throw new Error(`in the page: ${(d.exception && d.exception.description) || d.text}`);
    }
    return r.result.value;
  }

  // Polls the expression until it is truthy; its value.
  async waitUntil(expression, { timeoutMs = 30000, what = expression } = {}) {
    const until = Date.now() + timeoutMs;
    for (;;) {
      const value = await this.evaluate(expression);
      if (value) return value;
      if (Date.now() > until) throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}`);
      await new Promise((r) => setTimeout(r, 50));
    }
  }

  // One finger (CSS pixels from the page's top-left corner).
  touch(type, x, y) {
    const touchPoints = type === 'touchEnd' ? [] : [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
    return this.send('Input.dispatchTouchEvent', { type, touchPoints });
  }

  // A key pressed and let go (key and code as the page's key events name
  // them, keyCode as the older keyCode field gives it).
  async key(key, code, keyCode) {
    for (const type of ['keyDown', 'keyUp']) {
      await this.send('Input.dispatchKeyEvent', { type, key, code, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode });
    }
  }

  // Closes the tab as the player does (the page's close events run), and
  // waits until the browser has let it go.
  async close() {
    const gone = new Promise((resolve) => {
      this.browser.on('Target.targetDestroyed', (p) => { if (p.targetId === this.targetId) resolve(); });
    });
    await this.browser.send('Target.closeTarget', { targetId: this.targetId });
    await gone;
  }

  async screenshot() {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    return Buffer.from(data, 'base64');
  }
}
