// The browser build in a real browser: Debian's Chromium, headless, with a
// phone's screen (390×844 CSS pixels at 2 device pixels each, touch). It
// loads the page from a server of its own on 127.0.0.1, waits for the game
// scene, plays stage 1 with real touch events (DevTools' dispatchTouchEvent,
// as a finger would: the daily bonus, Play, then drags that ram the other
// balls off the arena) until it is cleared, checks a screenshot of the
// arena, then reloads the page and checks that the stage and the coins came
// back from the browser's storage.
// A software renderer on a busy machine draws few frames a second, too few
// to steer by: once the game scene is there the test holds the page's frame
// loop and runs the frames itself (the automation "wait", 1/60 s each, every
// one drawn), one after each touch, as the headless smoke player does; and it
// plays on a small phone's screen (270×480 at 1 pixel each: the page follows
// the change of size as it would a phone's rotation).
//   node tests/web/play_test.mjs build/web/site [--keep DIR]
// Exit code 0 when every check holds.
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';

import { Browser } from './cdp.mjs';
import { decodePng } from './png.mjs';
import { startServer } from './serve.mjs';

const site = process.argv[2] || 'build/web/site';
const keepAt = process.argv.indexOf('--keep') > 0 ? process.argv[process.argv.indexOf('--keep') + 1] : null;
const PHONE = { width: 390, height: 844, scale: 2, mobile: true };
const SMALL_PHONE = { width: 270, height: 480, scale: 1, mobile: true };

const failures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
  return ok;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

class Game {
  constructor(page) {
    this.page = page;
  }
  async command(c) {
    return this.page.evaluate(`torvelleAutomation(${JSON.stringify(c)})`);
  }
  async state() {
    const a = await this.command({ cmd: 'state' });
    if (!a.state) throw new Error('state: ' + JSON.stringify(a));
    return a.state;
  }
  // Screen pixels of the game (origin bottom-left) to the page's CSS pixels.
  async toPage(x, y) {
    if (!this.box) {
      this.box = await this.page.evaluate(`(() => { const c = Module.canvas, r = c.getBoundingClientRect();
        return { left: r.left, top: r.top, w: r.width, h: r.height, cw: c.width, ch: c.height }; })()`);
    }
    const b = this.box;
    return [b.left + (x * b.w) / b.cw, b.top + ((b.ch - y) * b.h) / b.ch];
  }
  async frames(n) {
    const a = await this.command({ cmd: 'wait', frames: n });
    if (a.error) throw new Error('wait: ' + a.error);
  }
  // A finger's tap on an interface object: down, a frame, up.
  async tap(objectPath) {
    const where = await this.command({ cmd: 'where', path: objectPath });
    if (where.error) return false;
    const [x, y] = await this.toPage(where.x, where.y);
    await this.page.touch('touchStart', x, y);
    await this.frames(2);
    await this.page.touch('touchEnd', x, y);
    await this.frames(2);
    return true;
  }
  async waitForScreen(screens, seconds) {
    for (let i = 0; i < seconds * 10; i++) {
      const s = await this.state();
      if (screens.includes(s.screen)) return s;
      await this.frames(6);
    }
    return this.state();
  }
}

// --- steering, in the game's own units (as the headless smoke player does)
const TOP_SPEED = 5.0;
const RIM = 0.93;
function steer(s) {
  const pl = s.player, ar = s.arena;
  const cx = pl.x - ar.x, cy = pl.y - ar.y;
  const pr = Math.hypot(cx, cy) || 1e-3;
  if (pr > ar.radius * RIM) return [(-cx / pr) * TOP_SPEED, (-cy / pr) * TOP_SPEED];
  const live = s.enemies.filter((e) => !e.destroyed && Math.hypot(e.x - ar.x, e.y - ar.y) < ar.radius);
  if (!live.length) return [0, 0];
  const e = live.reduce((a, b) => (Math.hypot(a.x - pl.x, a.y - pl.y) <= Math.hypot(b.x - pl.x, b.y - pl.y) ? a : b));
  const ex = e.x - ar.x, ey = e.y - ar.y;
  const er = Math.hypot(ex, ey) || 1e-3;
  let nx = ex / er, ny = ey / er;
  if (er < 1.2) {
    const d = Math.hypot(e.x - pl.x, e.y - pl.y) || 1e-3;
    nx = (e.x - pl.x) / d;
    ny = (e.y - pl.y) / d;
  }
  const behind = (pl.x - e.x) * -nx + (pl.y - e.y) * -ny;
  const sideways = Math.abs((pl.x - e.x) * ny - (pl.y - e.y) * nx);
  if (behind > 0.2 && sideways < 0.45) return [nx * TOP_SPEED * 1.5, ny * TOP_SPEED * 1.5];
  const bx = e.x - nx * 0.9, by = e.y - ny * 0.9;
  const dx = bx - pl.x, dy = by - pl.y;
  const d = Math.hypot(dx, dy) || 1e-3;
  const sp = Math.min(TOP_SPEED, d * 3);
  return [(dx / d) * sp, (dy / d) * sp];
}

// Drags until the stage ends (cleared, lost) or 90 s of play; the state.
async function playStage(game, shotFile) {
  const page = game.page;
  const b = game.box;
  const px = b.cw / b.w; // game pixels per CSS pixel
  // The smoke player's gain is in the game's pixels at 540×960; a drag pushes
  // by its length over the interface's scale, so a bigger screen takes longer
  // drags for the same push.
  const uiScale = Math.sqrt((b.cw / 540) * (b.ch / 960));
  const gain = 600 * uiScale, most = 40 * uiScale;
  let fx = b.left + b.w / 2, fy = b.top + b.h * 0.55;
  await page.touch('touchStart', fx, fy);
  await game.frames(1);
  let prev = null;
  for (let step = 0; step < 60 * 90; step++) {
    const s = await game.state();
    if (s.screen !== 'PLAY') {
      await page.touch('touchEnd', fx, fy);
      await game.frames(1);
      return s;
    }
    const pl = s.player;
    if (!prev) prev = [pl.x, pl.y];
    const vel = [(pl.x - prev[0]) * 60, (pl.y - prev[1]) * 60];
    prev = [pl.x, pl.y];
    const [wx, wy] = steer(s);
    let mx = ((wx - vel[0]) / 60) * gain, my = ((wy - vel[1]) / 60) * gain;
    const m = Math.hypot(mx, my);
    if (m > most) {
      mx = (mx / m) * most;
      my = (my / m) * most;
    }
    // Game pixels (y up) to CSS pixels (y down).
    fx += mx / px;
    fy -= my / px;
    // Keep the finger on the canvas and below the pause button: lift it and
    // put it down on the far side (a frame apart), as a real finger would.
    if (fx < b.left + 15 || fx > b.left + b.w - 15 || fy < b.top + b.h * 0.2 || fy > b.top + b.h - 40) {
      await page.touch('touchEnd', fx, fy);
      await game.frames(1);
      fx = b.left + b.w / 2 - Math.sign(mx) * b.w * 0.37;
      fy = b.top + b.h * 0.55 + Math.sign(my) * b.h * 0.31;
      await page.touch('touchStart', fx, fy);
      await game.frames(1);
      prev = null;
      continue;
    }
    await page.touch('touchMove', fx, fy);
    await game.frames(1);
    if (step === 240) writeFileSync(shotFile, await page.screenshot());
  }
  await page.touch('touchEnd', fx, fy);
  await game.frames(1);
  return game.state();
}

const WINDOWS = {
  LOGIN_BONUS: 'UILoginBonusScreen/Root/ButtonOK',
  WELCOME_REWARD: 'UIWelcomeRewardScreen/UIComeBackReward/Root/ButtonCollect',
  MESSAGE: 'UIMessageWindow/Root/ButtonOK',
};

async function toHome(game) {
  for (let i = 0; i < 6; i++) {
    const s = await game.state();
    const button = WINDOWS[s.screen];
    if (!button) return s;
    await game.tap(button);
    await game.frames(60);
  }
  return game.state();
}

async function loadGame(page, url) {
  await page.goto(url);
  await page.waitUntil('typeof torvelleAutomation === "function"', { timeoutMs: 60000, what: 'the game to start' });
  const game = new Game(page);
  await page.waitUntil(`torvelleAutomation({cmd: "state"}).state.scene === "Game"`, {
    timeoutMs: 60000, what: 'the game scene',
  });
  return game;
}

// The screenshot shows the arena: a large solid floor under the balls in
// the middle of the screen, unlike the sky at the bottom edge, with the balls
// and the floor's rings making several colours there.
function checkArena(png) {
  const img = decodePng(png);
  const dist = (p, c) => Math.abs(p[0] - c[0]) + Math.abs(p[1] - c[1]) + Math.abs(p[2] - c[2]);
  const sky = [0, 0, 0];
  let n = 0;
  for (let x = 0; x < img.width; x += 2) {
    const p = img.pixel(x, img.height - 3);
    for (let i = 0; i < 3; i++) sky[i] += p[i];
    n++;
  }
  for (let i = 0; i < 3; i++) sky[i] /= n;
  let floor = 0, total = 0;
  const colours = new Set();
  for (let y = Math.floor(img.height * 0.45); y < img.height * 0.7; y += 3) {
    for (let x = Math.floor(img.width * 0.25); x < img.width * 0.75; x += 3) {
      const p = img.pixel(x, y);
      total++;
      if (dist(p, sky) > 90) floor++;
      colours.add(`${p[0] >> 5},${p[1] >> 5},${p[2] >> 5}`);
    }
  }
  return { floor: floor / total, colours: colours.size };
}

async function main() {
  const { server, url } = await startServer({ root: site });
  const browser = await Browser.launch();
  let page;
  try {
    page = await browser.newPage();
    await page.init(PHONE);
    const address = url + 'index.html?automation=1';
    let game = await loadGame(page, address);
    await page.evaluate('Module.pauseMainLoop()');
    const first = await game.state();
    check(first.stage === 1, `a new player starts on stage 1 (stage ${first.stage})`);
    game.box = null;
    await game.toPage(0, 0);
    check(game.box.cw === PHONE.width * PHONE.scale && game.box.ch === PHONE.height * PHONE.scale,
      `the canvas fills the phone's screen at its pixel ratio (${game.box.cw}×${game.box.ch})`);

    await page.send('Emulation.setDeviceMetricsOverride', {
      width: SMALL_PHONE.width, height: SMALL_PHONE.height, deviceScaleFactor: SMALL_PHONE.scale, mobile: true });
    await game.frames(2);
    game.box = null;
    await game.toPage(0, 0);
    check(game.box.cw === SMALL_PHONE.width && game.box.ch === SMALL_PHONE.height,
      `the canvas follows the screen's new size (${game.box.cw}×${game.box.ch})`);

    // Real touches from here on: the daily bonus, Play, then the stage.
    const shotFile = path.join(keepAt || '/tmp', 'torvelle-web-arena.png');
    if (keepAt) mkdirSync(keepAt, { recursive: true });
    let cleared = null;
    for (let attempt = 1; attempt <= 6 && !cleared; attempt++) {
      let s = await toHome(game);
      if (s.screen === 'HOME') {
        await game.tap('UIHomeScreen/UITitle/Play/ButtonPlay');
        s = await game.waitForScreen(['PLAY'], 5);
      }
      if (!check(s.screen === 'PLAY', `attempt ${attempt}: a tap on Play starts the stage (${s.screen})`)) break;
      await game.frames(30);
      s = await playStage(game, shotFile);
      console.log(`     attempt ${attempt}: ${s.screen}, stage ${s.stage}, wave ${s.wave}, frame ${s.time.frame}`);
      if (s.screen === 'COMPLETE') cleared = s;
      else if (s.screen === 'DEAD') {
        await game.frames(110);
        if (!(await game.tap('UIDeadScreen/UIRetry/UIButtonRetryStage'))) await game.tap('UIDeadScreen/UICountDown/UIButtonNoThanks');
        await game.frames(120);
      } else break;
    }
    if (!check(cleared !== null, 'stage 1 is cleared by drags that push the other balls off')) return;

    const arena = checkArena(readFileSync(shotFile));
    check(arena.floor > 0.8 && arena.colours >= 3,
      `the screenshot shows the arena: floor under ${(arena.floor * 100).toFixed(0)} % of the middle, ${arena.colours} colours there (${shotFile})`);

    // "No, thanks": the stage's coins are paid and the next stage comes up.
    await game.frames(130);
    await game.tap('UICompleteScreen/Root/UIButtonNoThanks');
    await game.frames(300);
    const before = await game.state();
    check(before.stage === 2 && before.screen === 'HOME', `then stage 2 on the home screen (${before.stage}, ${before.screen})`);
    check(before.coins.current > 0, `the cleared stage paid coins (${before.coins.current})`);
    // The write-back after the last save has finished.
    await page.waitUntil('!Module.torvelle.storage.busy', { what: 'the storage write-back' });

    await page.reload();
    await page.waitUntil('typeof torvelleAutomation === "function"', { timeoutMs: 60000, what: 'the game to start again' });
    await page.waitUntil(`torvelleAutomation({cmd: "state"}).state.scene === "Game"`, { timeoutMs: 60000, what: 'the game scene again' });
    game = new Game(page);
    const after = await game.state();
    check(after.stage === before.stage, `after a reload the stage came back from storage (${after.stage}, was ${before.stage})`);
    check(after.coins.current === before.coins.current,
      `after a reload the coins came back from storage (${after.coins.current}, were ${before.coins.current})`);
    const problems = page.console.filter((l) => /exception|\[Storage\]|^E /.test(l));
    check(problems.length === 0, `no errors in the page's console${problems.length ? ': ' + problems.slice(0, 5).join(' | ') : ''}`);
  } catch (e) {
    check(false, 'the run: ' + e.message);
  } finally {
    if (page && failures.length) console.log('--- the page\'s console (last lines)\n' + page.console.slice(-40).join('\n'));
    await browser.close();
    server.close();
  }
  process.exit(failures.length ? 1 : 0);
}

main();
