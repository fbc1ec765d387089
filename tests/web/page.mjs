// Drives the page in Debian's headless chromium (software WebGL 2) against the development server, which
// serves build-web/ and the SDK's endpoints from one origin. One case per run: node page.mjs CASE.
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import puppeteer from 'puppeteer-core';

const root = new URL('../../', import.meta.url).pathname;
const build = process.env.BALLMERGE_BUILD || join(root, 'build');
const web = process.env.BALLMERGE_WEB || join(root, 'build-web');

function startServer(log) {
  return new Promise((resolve, reject) => {
    const server = spawn(join(build, 'ballmerge-devserver'), ['--port', '0', '--web-root', web, '--log', log]);
    let out = '';
    server.stdout.on('data', (d) => {
      out += d;
      const m = /serving on (http:\/\/127\.0\.0\.1:\d+\/)/.exec(out);
      if (m) resolve({ server, url: m[1] });
    });
    server.on('exit', (code) => reject(new Error('devserver exited with ' + code + ': ' + out)));
  });
}

async function openBrowser(profile) {
  const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--hide-scrollbars',
                '--user-data-dir=' + profile];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args, headless: true });
}

async function page(browser, errors, width = 1280, height = 720, touch = false) {
  const p = await browser.newPage();
  await p.setViewport({ width, height, hasTouch: touch, isMobile: touch });
  p.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  p.on('pageerror', (e) => errors.push(e.stack || String(e)));
  return p;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The game's time as the page's frames step it (a frame counts at most a third of a second, as in the
// engine), kept in the page from its first frame on.
function countFrames(p) {
  return p.evaluateOnNewDocument(() => {
    const request = window.requestAnimationFrame.bind(window);
    let last = 0;
    window.gameMs = 0;
    window.requestAnimationFrame = (callback) => request((t) => {
      if (last && t > last) window.gameMs += Math.min(t - last, 1000 / 3);
      last = Math.max(last, t);
      callback(t);
    });
  });
}

// Waits until the game has stepped `ms` more of its time, however slowly the page draws.
async function gameTime(p, ms) {
  const until = (await p.evaluate(() => window.gameMs)) + ms;
  await p.waitForFunction((until) => window.gameMs >= until, { polling: 50, timeout: 120000 }, until);
}

// The share of pixels in `rect` (all of the page when absent) whose colours differ by more than `threshold`
// (summed over red, green and blue) between two screenshots, compared by the page itself on a 2D canvas.
function changed(p, a, b, rect, threshold = 48) {
  return p.evaluate(async (a, b, rect, threshold) => {
    const load = async (data) => createImageBitmap(await (await fetch('data:image/png;base64,' + data)).blob());
    const [ia, ib] = await Promise.all([load(a), load(b)]);
    const r = rect || { x: 0, y: 0, w: ia.width, h: ia.height };
    const pixels = (img) => {
      const c = new OffscreenCanvas(r.w, r.h).getContext('2d');
      c.drawImage(img, -r.x, -r.y);
      return c.getImageData(0, 0, r.w, r.h).data;
    };
    const pa = pixels(ia), pb = pixels(ib);
    let n = 0;
    for (let i = 0; i < pa.length; i += 4) {
      const d = Math.abs(pa[i] - pb[i]) + Math.abs(pa[i + 1] - pb[i + 1]) + Math.abs(pa[i + 2] - pb[i + 2]);
      if (d > threshold) ++n;
    }
    return n / (r.w * r.h);
  }, a, b, rect, threshold);
}

async function summary(p, timeout) {
  await p.waitForFunction(() => document.getElementById('summary').textContent.startsWith('{'), { timeout });
  return JSON.parse(await p.$eval('#summary', (e) => e.textContent));
}

const cases = {
  // A timed bot run ends with the headless run's summary line, in the page and in the console.
  async botSummary({ browser, url, errors }) {
    const p = await page(browser, errors);
    await p.goto(url + 'play/?bot=1&seconds=120&seed=1&headless=1');
    const s = await summary(p, 120000);
    assert.ok(s.merges > 0, 'merges ' + s.merges);
    assert.equal(s.score, 10 * s.merges);
    assert.deepEqual(errors, []);
  },
  // What a bot run stored is there after a reload of the page in the same browser profile.
  async storedProgress({ browser, url, errors }) {
    const p = await page(browser, errors);
    await p.goto(url + 'play/?bot=1&seconds=120&seed=1&headless=1');
    const played = await summary(p, 120000);
    assert.ok(played.bestScore > 0 && played.gold > 0, JSON.stringify(played));
    await new Promise((r) => setTimeout(r, 1500));  // the stored files reach IndexedDB within a second
    await p.goto(url + 'play/?seconds=0.1&headless=1');
    const reloaded = await summary(p, 60000);
    // The board in progress comes back too: its balls and its score.
    for (const key of ['bestScore', 'gold', 'level', 'balls', 'score'])
      assert.equal(reloaded[key], played[key], key);
    assert.deepEqual(errors, []);
  },

  // The game as the SDK's host against the server that serves the page: consent, configuration, login and
  // accepted batches arrive.
  async hostMode({ browser, url, errors, log }) {
    const p = await page(browser, errors);
    await p.goto(url + 'play/?sdk-host=1&bot=1&seconds=300&seed=1&headless=1');
    await summary(p, 240000);
    const records = () => readFileSync(log, 'utf8').trim().split('\n').filter(Boolean).map((l) => JSON.parse(l));
    const events = (rs) => rs.filter((r) => r.kind === 'batch' && r.status === 200)
        .flatMap((r) => (r.body && r.body.batchTrackData) || []).map((e) => e.eventName);
    const deadline = Date.now() + 30000;  // the last batches may still be on their way
    while (!events(records()).includes('StartAgreementPlaneConfirmClick') && Date.now() < deadline)
      await new Promise((r) => setTimeout(r, 250));
    const rs = records();
    assert.ok(rs.some((r) => r.kind === 'config'), 'a configuration request');
    assert.ok(rs.some((r) => r.kind === 'login'), 'a login');
    assert.ok(rs.some((r) => r.kind === 'batch' && r.status === 200), 'an accepted batch');
    assert.ok(events(rs).includes('StartAgreementPlaneConfirmClick'), 'the consent');
    assert.deepEqual(errors, []);
  },

  // On a touch screen one finger drags to turn the board, lifting it launches the ball, and a tap on a
  // prop button opens that prop's window. Its steps wait on the game's time, and the test ends the run: a
  // loaded machine draws a few frames a second, and every touch and screenshot then takes seconds.
  async touch({ browser, url, errors }) {
    const p = await page(browser, errors, 720, 1280, true);
    await countFrames(p);
    await p.goto(url + 'play/?seconds=600&seed=3');
    await p.waitForFunction(() => !document.getElementById('loading'), { timeout: 60000 });
    await gameTime(p, 1500);
    const shot = () => p.screenshot({ encoding: 'base64' });
    const board = { x: 40, y: 460, w: 640, h: 480 };
    const before = await shot();
    await p.touchscreen.touchStart(200, 700);
    for (let x = 240; x <= 520; x += 40) {
      await p.touchscreen.touchMove(x, 700);
      await gameTime(p, 60);
    }
    await gameTime(p, 300);
    const held = await shot();
    await p.touchscreen.touchEnd();
    await gameTime(p, 1500);
    const launched = await shot();
    await p.touchscreen.tap(122, 1160);  // the first prop along the bottom
    await gameTime(p, 1200);
    const opened = await shot();
    await p.evaluate(() => Module._ballmerge_quit());
    const s = await summary(p, 60000);
    // The board's sectors differ from each other only faintly.
    assert.ok(await changed(p, before, held, board, 12) > 0.03, 'the drag turns the board');
    assert.ok(s.balls >= 1, 'lifting the finger launched the ball: ' + JSON.stringify(s));
    assert.ok(s.panelsOpened >= 1, 'the tap opened a window: ' + JSON.stringify(s));
    assert.ok(await changed(p, launched, opened) > 0.2, 'the window covers the board');
    assert.deepEqual(errors, []);
  },

  // A fresh board fills the window at both shapes, laid out as the desktop window draws the same seed: the
  // board, the HUD and the prop buttons where the desktop has them, small differences of drawing allowed.
  async freshBoard({ browser, url, errors }) {
    for (const [width, height, touch] of [[1280, 720, false], [720, 1280, true]]) {
      const desktop = join(tmpdir(), `ballmerge-desktop-${process.pid}-${width}x${height}.png`);
      const data = mkdtempSync(join(tmpdir(), 'ballmerge-data-'));
      execFileSync('xvfb-run', ['-a', '-s', '-screen 0 1920x1920x24', join(build, 'ballmerge'), '--screenshot',
                                desktop, '--seed', '3', '--size', `${width}x${height}`, '--lang', 'en',
                                '--data-dir', data], { stdio: 'ignore' });
      rmSync(data, { recursive: true, force: true });
      const p = await page(browser, errors, width, height, touch);
      await p.goto(url + 'play/?seed=3&lang=en');
      await p.waitForFunction(() => Module.firstFrameAt > 0, { timeout: 60000 });
      await sleep(2000);
      const shot = await p.screenshot({ encoding: 'base64' });
      if (process.env.BALLMERGE_SHOTS)
        writeFileSync(join(process.env.BALLMERGE_SHOTS, `web-fresh-${width}x${height}.png`), shot, 'base64');
      const differs = await changed(p, readFileSync(desktop).toString('base64'), shot);
      rmSync(desktop, { force: true });
      console.log(`${width}x${height}: ${(100 * differs).toFixed(1)} % of the pixels differ from the desktop's`);
      assert.ok(differs < 0.05, `${width}x${height} differs from the desktop window in ${differs} of its pixels`);
      await p.close();
    }
    assert.deepEqual(errors, []);
  },
};

const name = process.argv[2];
if (!cases[name]) {
  console.error('usage: node page.mjs ' + Object.keys(cases).join('|'));
  process.exit(2);
}
const profile = mkdtempSync(join(tmpdir(), 'ballmerge-web-'));
const log = join(profile, 'devserver.jsonl');
const { server, url } = await startServer(log);
const browser = await openBrowser(profile);
const errors = [];
try {
  await cases[name]({ browser, url, errors, log });

  console.log(name + ': passed');
} finally {
  await browser.close();
  server.kill();
  rmSync(profile, { recursive: true, force: true });
}
