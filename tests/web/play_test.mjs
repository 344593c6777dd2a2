// The browser build in a real browser: Debian's Chromium, headless, with a
// phone's screen (390×844 CSS pixels at 2 device pixels each, touch). It
// loads the page from a server of its own on 127.0.0.1, waits for the game
// scene, takes the day's bonus and closes the tab at once (a new tab finds
// the bonus and the quit's saves in the browser's storage), plays stage 1 with real touch events (DevTools' dispatchTouchEvent,
// as a finger would: the daily bonus, Play, then drags that ram the other
// balls off the arena) until it is cleared, checks a screenshot of the
// arena, then reloads the page and checks that the stage and the coins came
// back from the browser's storage, that hiding the page pauses the game and
// showing it resumes it, and that Escape and the browser's back are the back
// key. Last, a page whose browser refuses storage still
// plays, with one message about it.
// A software renderer on a busy machine draws few frames a second, too few
// to steer by: once the game scene is there the test holds the page's frame
// loop and runs the frames itself (the automation "wait", 1/60 s each, every
// one drawn), one after each touch, as the balance simulator's players do;
// and it plays on a small phone's screen (270×480 at 1 pixel each: the page
// follows the change of size as it would a phone's rotation).
//   node tests/web/play_test.mjs build/web/site [--keep DIR]
// Exit code 0 when every check holds.
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';

import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

import { Browser } from './cdp.mjs';
import { decodePng } from './png.mjs';
import { startServer } from './serve.mjs';

const HERE = path.dirname(fileURLToPath(import.meta.url));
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
  // A finger's tap on an interface object (once it shows, within 2 s of the
  // game's time: buttons come in after their screen): down, a frame, up.
  async tap(objectPath, { wait = true } = {}) {
    let where = await this.command({ cmd: 'where', path: objectPath });
    for (let i = 0; wait && i < 20 && where.error; i++) {
      await this.frames(6);
      where = await this.command({ cmd: 'where', path: objectPath });
    }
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

// One try of the stage, steered by the balance simulator's quick player
// (tests/web/steer.py): its automation commands run in the page, except the
// finger's (touch, move, release), which become real touch events. It thinks
// in the game's reference screen (540×960 pixels, origin bottom-left); the
// points are scaled to this screen, whose drags push by their length over
// the interface's scale, so the push is the same. Ends with the screen.
async function playStage(game, shotFile, seed) {
  const page = game.page;
  const b = game.box;
  const sx = b.cw / 540, sy = b.ch / 960;
  const steer = spawn('python3', [path.join(HERE, 'steer.py'), String(seed), '90'], { stdio: ['pipe', 'pipe', 'inherit'] });
  const lines = createInterface({ input: steer.stdout });
  let finger = null, down = false, waits = 0, outcome = null;
  for await (const line of lines) {
    const message = JSON.parse(line);
    if (!Array.isArray(message)) {
      outcome = message;
      break;
    }
    const answers = [];
    for (const c of message) {
      if (c.cmd === 'touch' || c.cmd === 'move' || c.cmd === 'release') {
        if (c.x !== undefined) finger = await game.toPage(c.x * sx, c.y * sy);
        // A finger that is up neither moves nor lifts (the game ignores both).
        if (c.cmd === 'touch' || down) {
          const type = { touch: 'touchStart', move: 'touchMove', release: 'touchEnd' }[c.cmd];
          await page.touch(type, finger[0], finger[1]);
          down = c.cmd !== 'release';
        }
        answers.push({ cmd: c.cmd, ok: true });
      } else {
        answers.push(await game.command(c));
        if (c.cmd === 'wait' && ++waits === 150) writeFileSync(shotFile, await page.screenshot());
      }
    }
    steer.stdin.write(JSON.stringify(answers) + '\n');
  }
  steer.stdin.end();
  if (down) await page.touch('touchEnd', finger[0], finger[1]);
  if (!outcome) throw new Error('the steering player ended without an outcome');
  if (waits < 150) writeFileSync(shotFile, await page.screenshot());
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

// The player takes the day's bonus and closes the tab at once, before the
// storage has caught up: closing the page quits the game, and what the bonus
// gave (its ball) and what the game saves when it quits (the day's play
// figures, saved at a pause or the quit only) are in the browser's storage
// when the game opens again in a new tab. The new tab goes on with the test.
async function closeRightAfterTheBonus(browser, page, game, address) {
  const offered = await game.state();
  check(offered.screen === 'LOGIN_BONUS' && !('FacebookAnalyticsFirstDataSent' in offered.settings),
    `a new player is offered the day's bonus and has no play figures saved yet (${offered.screen})`);
  await game.tap(WINDOWS.LOGIN_BONUS);
  const taken = await game.state();
  await page.close();
  check(page.console.some((l) => l.includes('APP QUIT')), 'closing the tab quits the game');
  const again = await browser.newPage();
  await again.init(PHONE);
  const reopened = await loadGame(again, address);
  await again.evaluate('Module.pauseMainLoop()');
  const back = await reopened.state();
  check(back.screen !== 'LOGIN_BONUS' && back.skin === taken.skin &&
    JSON.stringify(back.ownedSkins) === JSON.stringify(taken.ownedSkins),
    `after closing the tab at once the day's bonus was kept (${back.screen}, ball ${back.skin}, ${back.ownedSkins.length} owned)`);
  check('FacebookAnalyticsFirstDataSent' in back.settings,
    'after closing the tab at once what the game saved as it quit was kept (the day\'s play figures)');
  return { page: again, game: reopened };
}

async function loadGame(page, url) {
  await page.goto(url);
  return gameStarted(page);
}

// The page's game once its game scene's objects have started: they read the
// stage as the scene loads but the coins on its first frame, and the state
// can be asked for in between.
async function gameStarted(page, again = '') {
  await page.waitUntil('typeof torvelleAutomation === "function"', { timeoutMs: 60000, what: `the game to start${again}` });
  await page.waitUntil(`torvelleAutomation({cmd: "state"}).state.scene === "Game"`, {
    timeoutMs: 60000, what: `the game scene${again}`,
  });
  const game = new Game(page);
  await game.frames(30);
  return game;
}

// The screenshot shows the arena: wherever the camera has it, a solid,
// coloured floor (one strong colour unlike the sky along the bottom edge; not
// the white or grey of a window) covers a good part of the screen, and the
// balls and the floor's rings make several colours; the sky shows stars.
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
  const buckets = new Map();
  let total = 0, notSky = 0;
  for (let y = Math.floor(img.height * 0.15); y < img.height * 0.95; y += 3) {
    for (let x = 0; x < img.width; x += 3) {
      const p = img.pixel(x, y);
      total++;
      if (dist(p, sky) <= 90) continue;
      notSky++;
      if (Math.max(...p) - Math.min(...p) < 50) continue;
      const key = `${p[0] >> 6},${p[1] >> 6},${p[2] >> 6}`;
      buckets.set(key, (buckets.get(key) || 0) + 1);
    }
  }
  const floor = Math.max(0, ...buckets.values()) / total;
  // The sky behind it is the backdrop, stars and all: light, grey-white
  // pixels along the bottom, where the sky is.
  let stars = 0;
  for (let y = Math.floor(img.height * 0.85); y < img.height; y++) {
    for (let x = 0; x < img.width; x++) {
      const p = img.pixel(x, y);
      if (p[0] + p[1] + p[2] - (sky[0] + sky[1] + sky[2]) > 60 && Math.max(...p) - Math.min(...p) < 60) stars++;
    }
  }
  return { floor, scene: notSky / total, colours: buckets.size, stars };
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
    // The day's bonus opens once the home screen's interface is up: on a
    // slow machine some frames after the game scene (the check below says
    // what showed if it never opens).
    await page.waitUntil('torvelleAutomation({cmd: "state"}).state.screen === "LOGIN_BONUS"', {
      timeoutMs: 30000, what: "the day's bonus",
    }).catch(() => {});
    await page.evaluate('Module.pauseMainLoop()');
    const first = await game.state();
    check(first.stage === 1, `a new player starts on stage 1 (stage ${first.stage})`);
    ({ page, game } = await closeRightAfterTheBonus(browser, page, game, address));
    game.box = null;
    await game.toPage(0, 0);
    check(game.box.cw === PHONE.width * PHONE.scale && game.box.ch === PHONE.height * PHONE.scale,
      `the canvas fills the phone's screen at its pixel ratio (${game.box.cw}×${game.box.ch})`);

    // The browser tells the page of its new size with its next rendering
    // step, some time after the change: the game's frames follow that event.
    await page.evaluate('window.__resized = false; addEventListener("resize", () => { window.__resized = true; }, { once: true })');
    await page.send('Emulation.setDeviceMetricsOverride', {
      width: SMALL_PHONE.width, height: SMALL_PHONE.height, deviceScaleFactor: SMALL_PHONE.scale, mobile: true });
    await page.waitUntil('window.__resized', { timeoutMs: 10000, what: 'the page\'s resize event' });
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
      // (A try that ran out of time with the stage still on goes on from there.)
      let s = await toHome(game);
      if (s.screen === 'HOME') {
        await game.tap('UIHomeScreen/UITitle/Play/ButtonPlay');
        s = await game.waitForScreen(['PLAY'], 5);
      }
      if (!check(s.screen === 'PLAY', `attempt ${attempt}: the stage is on, started by a tap on Play (${s.screen})`)) break;
      await game.frames(30);
      s = await playStage(game, shotFile, attempt);
      console.log(`     attempt ${attempt}: ${s.screen}, stage ${s.stage}, wave ${s.wave}, frame ${s.time.frame}`);
      if (s.screen === 'COMPLETE') cleared = s;
      else if (s.screen === 'DEAD') {
        await game.frames(110);
        if (!(await game.tap('UIDeadScreen/UIRetry/UIButtonRetryStage', { wait: false }))) await game.tap('UIDeadScreen/UICountDown/UIButtonNoThanks');
        await game.frames(120);
      } else if (s.screen !== 'PLAY') break;
    }
    if (!check(cleared !== null, 'stage 1 is cleared by drags that push the other balls off')) return;

    const arena = checkArena(readFileSync(shotFile));
    check(arena.floor > 0.12 && arena.scene > 0.25 && arena.colours >= 6,
      `the screenshot shows the arena: its floor's colour on ${(arena.floor * 100).toFixed(0)} % of the screen, ` +
      `${(arena.scene * 100).toFixed(0)} % unlike the sky, ${arena.colours} colours (${shotFile})`);
    check(arena.stars >= 10, `the sky behind the arena is the backdrop with its stars (${arena.stars} star pixels along the bottom)`);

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
    game = await gameStarted(page, ' again');
    const after = await game.state();
    check(after.stage === before.stage, `after a reload the stage came back from storage (${after.stage}, was ${before.stage})`);
    check(after.coins.current === before.coins.current,
      `after a reload the coins came back from storage (${after.coins.current}, were ${before.coins.current})`);
    // The page hidden (another tab, the screen off): the game pauses and its
    // clock stands still; shown again, it goes on.
    await page.evaluate('Module.pauseMainLoop()');
    const visibility = (hidden) => page.evaluate(`(() => {
      Object.defineProperty(document, 'hidden', { value: ${hidden}, configurable: true });
      Object.defineProperty(document, 'visibilityState', { value: '${hidden ? 'hidden' : 'visible'}', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    })()`);
    const frameNow = async () => (await game.command({ cmd: 'state', keys: ['time'] })).state.time.frame;
    const shownFrame = await frameNow();
    await visibility(true);
    await game.frames(20);
    const hiddenFrame = await frameNow();
    await visibility(false);
    await game.frames(20);
    const backFrame = await frameNow();
    check(hiddenFrame === shownFrame && backFrame === shownFrame + 20 &&
      page.console.some((l) => l.includes('Application paused')) && page.console.some((l) => l.includes('Application resumed')),
      `a hidden page pauses the game and a shown one resumes it (frames ${shownFrame}, ${hiddenFrame}, ${backFrame})`);

    // The back key (a phone's back gesture or button, or Escape) closes the
    // skin screen; the browser's back stays in the game: the page keeps a
    // history entry of its own and puts it back each time.
    await toHome(game);
    const openSkins = async () => {
      await game.tap('UIHomeScreen/UISkinAndOption/ButtonSkin');
      return (await game.waitForScreen(['BALL_SKIN'], 3)).screen;
    };
    let opened = await openSkins();
    await page.key('Escape', 'Escape', 27);
    let closed = (await game.waitForScreen(['HOME'], 3)).screen;
    check(opened === 'BALL_SKIN' && closed === 'HOME', `Escape closes the skin screen (${opened}, then ${closed})`);
    opened = await openSkins();
    const history = await page.send('Page.getNavigationHistory');
    await page.evaluate('window.__popped = false; window.__sameDocument = true; ' +
      'addEventListener("popstate", () => { window.__popped = true; }, { once: true })');
    await page.send('Page.navigateToHistoryEntry', { entryId: history.entries[history.currentIndex - 1].id });
    await page.waitUntil('window.__popped', { timeoutMs: 10000, what: 'the browser\'s back' });
    closed = (await game.waitForScreen(['HOME'], 3)).screen;
    const historyAfter = await page.send('Page.getNavigationHistory');
    check(opened === 'BALL_SKIN' && closed === 'HOME' && (await page.evaluate('window.__sameDocument === true')) &&
      historyAfter.currentIndex === history.currentIndex && historyAfter.entries.length === history.entries.length,
      `the browser's back closes the skin screen and stays in the game (${opened}, then ${closed}; ` +
      `history at ${historyAfter.currentIndex + 1} of ${historyAfter.entries.length}, was ${history.currentIndex + 1} of ${history.entries.length})`);
    // The browser names its GL "WebKit WebGL" to the game; the page finds
    // the software renderer behind it and the surfaces smooth their own edges.
    check(page.console.some((l) => l.includes('[Render] Edges smoothed by the surfaces\' own coverage')),
      'on the browser\'s software renderer the surfaces smooth their own edges, not multisampling');

    const problems = page.console.filter((l) => /exception|\[Storage\]|^E /.test(l));
    check(problems.length === 0, `no errors in the page's console${problems.length ? ': ' + problems.slice(0, 5).join(' | ') : ''}`);

    // A browser that refuses storage (a private window): the game still
    // starts, and says so once.
    const refused = await browser.newPage();
    await refused.init(SMALL_PHONE);
    await refused.send('Page.addScriptToEvaluateOnNewDocument', {
      source: 'Object.defineProperty(window, "indexedDB", { value: undefined, configurable: true });',
    });
    await loadGame(refused, address);
    const said = refused.console.filter((l) => l.includes('[Storage]'));
    check(said.length === 1 && /no lasting storage/.test(said[0]),
      `without storage the game runs and says so once (${said.length}: ${said[0] || 'nothing'})`);
  } catch (e) {
    check(false, 'the run: ' + e.message);
  } finally {
    if (page && failures.length) console.log('--- the page\'s console (last lines)\n' + page.console.slice(-40).join('\n'));
    await browser.close();
    server.close();
    // Also when a failed check ended the run early.
    process.exit(failures.length ? 1 : 0);
  }
}

main();
