// The browser build's budgets, measured (not asserted): what a phone
// downloads, how soon the page shows the loading scene and the game scene,
// and what a frame of play costs, in Debian's headless Chromium with its
// software WebGL on this machine.
//   node bench/web_bench.mjs build/web/site [--runs N] [--phone 390x844@2] [--msaa N] [--aa multisample|coverage]
// Prints one line per figure, with its budget:
//   download: wasm + data + page ≤ 15 MB before compression (and gzip'd);
//   first frame of the loading scene ≤ 1.5 s after the page starts loading;
//   the game scene right after the loading scene's 1.5 s hold;
//   a play frame within 16.7 ms (the game's own work per frame, and the
//   interval between the frames the browser shows).
import { readdirSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { Browser } from '../tests/web/cdp.mjs';
import { startServer } from '../tests/web/serve.mjs';

const site = process.argv[2] || 'build/web/site';
const runsAt = process.argv.indexOf('--runs');
const runs = runsAt > 0 ? Number(process.argv[runsAt + 1]) : 3;
// The phone's screen: CSS pixels and device pixels per CSS pixel.
const phoneAt = process.argv.indexOf('--phone');
const [, pw, ph, ps] = /^(\d+)x(\d+)@([\d.]+)$/.exec(phoneAt > 0 ? process.argv[phoneAt + 1] : '390x844@2');
const PHONE = { width: Number(pw), height: Number(ph), scale: Number(ps), mobile: true };
// The scene's multisampling (the page's msaa option: 0 or 1 is none); the
// game's own choice when not given.
const msaaAt = process.argv.indexOf('--msaa');
const msaa = msaaAt > 0 ? String(Number(process.argv[msaaAt + 1])) : null;
// How edges are smoothed (the page's aa option); the page's own choice when not given.
const aaAt = process.argv.indexOf('--aa');
const aa = aaAt > 0 ? process.argv[aaAt + 1] : null;
const MB = 1024 * 1024;

const quantile = (values, q) => {
  const v = [...values].sort((a, b) => a - b);
  return v.length ? v[Math.min(v.length - 1, Math.floor(q * v.length))] : NaN;
};
const median = (v) => quantile(v, 0.5);
const ms = (x) => `${x.toFixed(1)} ms`;
const line = (name, value, budget) => console.log(`${name.padEnd(44)} ${value.padStart(14)}   ${budget}`);

function sizes() {
  let raw = 0, gz = 0;
  const parts = [];
  for (const name of readdirSync(site).sort()) {
    const file = path.join(site, name);
    if (!statSync(file).isFile()) continue;
    const bytes = readFileSync(file);
    const packed = zlib.gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    gz += packed;
    parts.push(`${name} ${(bytes.length / MB).toFixed(2)}/${(packed / MB).toFixed(2)}`);
  }
  console.log(`files (MB raw/gzip): ${parts.join(', ')}`);
  line('download, wasm + data + page', `${(raw / MB).toFixed(2)} MB`, 'budget 15 MB');
  line('download, gzip', `${(gz / MB).toFixed(2)} MB`, '(reported)');
}

async function oneLoad(browser, url) {
  const page = await browser.newPage();
  await page.init(PHONE);
  await page.goto(url);
  await page.waitUntil('Module.torvelle && Module.torvelle.marks["scene:Game"]', { timeoutMs: 60000, what: 'the game scene' });
  const t = await page.evaluate(`(() => {
    const nav = performance.getEntriesByType('navigation')[0];
    return { marks: Module.torvelle.marks, load: nav.loadEventEnd, dom: nav.domContentLoadedEventEnd };
  })()`);
  return { page, t };
}

// Plays with the page's own frame loop for a while; the frames' figures.
async function playFrames(page, seconds) {
  const a = (c) => page.evaluate(`torvelleAutomation(${JSON.stringify(c)})`);
  for (let i = 0; i < 4; i++) {
    const s = (await a({ cmd: 'state' })).state;
    if (s.screen === 'PLAY') break;
    if (s.screen === 'LOGIN_BONUS') await a({ cmd: 'tap', path: 'UILoginBonusScreen/Root/ButtonOK' });
    else if (s.screen === 'HOME') await a({ cmd: 'tap', path: 'UIHomeScreen/UITitle/Play/ButtonPlay' });
    await new Promise((r) => setTimeout(r, 1500));
  }
  // Hold a finger down and circle it, so the ball rolls and the others chase it.
  const [fx, fy] = [PHONE.width / 2, PHONE.height * 0.6];
  await page.touch('touchStart', fx, fy);
  await page.evaluate('Module.torvelle.frames.length = 0; Module.torvelle.storage.writes = 0');
  await page.evaluate(`new Promise((resolve) => {
    const shown = [];
    let last = 0;
    function tick(now) {
      if (last) shown.push(now - last);
      last = now;
      if (shown.length < ${seconds * 60}) requestAnimationFrame(tick); else { window.__shown = shown; resolve(); }
    }
    requestAnimationFrame(tick);
    setTimeout(() => { window.__shown = shown; resolve(); }, ${seconds * 1000});
  })`);
  const work = await page.evaluate('Module.torvelle.frames.slice()');
  const shown = await page.evaluate('window.__shown');
  const storageWrites = await page.evaluate('Module.torvelle.storage.writes');
  await page.touch('touchEnd', fx, fy);
  const screen = (await a({ cmd: 'state' })).state.screen;
  return { work, shown, screen, storageWrites };
}

async function main() {
  sizes();
  console.log(`phone: ${PHONE.width}×${PHONE.height} CSS pixels at ${PHONE.scale} (canvas ${PHONE.width * PHONE.scale}×${PHONE.height * PHONE.scale})`);
  const { server, url } = await startServer({ root: site });
  const address = url + 'index.html?automation=1' + (msaa !== null ? `&msaa=${msaa}` : '') + (aa ? `&aa=${aa}` : '');
  const browser = await Browser.launch();
  try {
    const first = [], afterLoad = [], game = [];
    let last = null;
    for (let i = 0; i < runs; i++) {
      const { page, t } = await oneLoad(browser, address);
      first.push(t.marks['first-frame']);
      afterLoad.push(t.marks['first-frame'] - t.load);
      game.push(t.marks['scene:Game'] - t.marks['first-frame']);
      if (last) await last.send('Page.close').catch(() => {});
      last = page;
    }
    line('first loading frame, from navigation', ms(median(first)), `budget 1500 ms (runs: ${first.map((x) => x.toFixed(0)).join(', ')})`);
    line('first loading frame, from the load event', ms(median(afterLoad)), '(reported)');
    line('game scene, after the first frame', ms(median(game)), 'the 1.5 s hold + its start');
    const smoothing = last.console.find((l) => l.includes('[Render] Edges smoothed'));
    console.log(`smoothing: ${smoothing ? smoothing.replace(/^.*\[Render\] /, '') : 'none'}`);
    const play = await playFrames(last, 6);
    line(`play frame, the game's work (median)`, ms(median(play.work)), `budget 16.7 ms (${play.work.length} frames, ${play.screen})`);
    line(`play frame, the game's work (95th pct)`, ms(quantile(play.work, 0.95)), '');
    line('play frame, interval shown (median)', ms(median(play.shown)), 'budget 16.7 ms (software GL)');
    line('play frame, interval shown (95th pct)', ms(quantile(play.shown, 0.95)), '');
    line('storage write-backs during play', String(play.storageWrites), '(reported)');
  } finally {
    await browser.close();
    server.close();
  }
}

main();
