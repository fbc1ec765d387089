// Drives the page in Debian's headless chromium (software WebGL 2) against the development server, which
// serves build-web/ and the SDK's endpoints from one origin. One case per run: node page.mjs CASE.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import puppeteer from 'puppeteer-core';

const root = new URL('../../', import.meta.url).pathname;
const build = process.env.BALLMERGE_BUILD || join(root, 'build');
const web = process.env.BALLMERGE_WEB || join(root, 'build-web');

function startServer() {
  return new Promise((resolve, reject) => {
    const server = spawn(join(build, 'ballmerge-devserver'), ['--port', '0', '--web-root', web]);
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
  // A fresh board fills the window at both shapes with the board, the HUD and the prop buttons drawn.
  async freshBoard({ browser, url, errors }) {
    for (const [width, height, touch] of [[1280, 720, false], [720, 1280, true]]) {
      const p = await page(browser, errors, width, height, touch);
      await p.goto(url + 'play/?seed=3');
      await p.waitForFunction(() => !document.getElementById('loading'), { timeout: 60000 });
      await new Promise((r) => setTimeout(r, 3000));
      const file = join(process.env.BALLMERGE_SHOTS || tmpdir(), `web-fresh-${width}x${height}.png`);
      await p.screenshot({ path: file });
      console.log('screenshot ' + file);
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
const { server, url } = await startServer();
const browser = await openBrowser(profile);
const errors = [];
try {
  await cases[name]({ browser, url, errors, profile });
  console.log(name + ': passed');
} finally {
  await browser.close();
  server.kill();
  rmSync(profile, { recursive: true, force: true });
}
