// Load to first frame of the page in headless chromium on a fresh profile: milliseconds from the start of
// the navigation to the end of the game's first frame. Usage: node bench/web-load.mjs URL
import { mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const require = createRequire(new URL('../tests/web/', import.meta.url));
const puppeteer = require('puppeteer-core');
const profile = mkdtempSync(join(tmpdir(), 'ballmerge-load-'));
const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--user-data-dir=' + profile];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args });
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 720 });
  await page.goto(process.argv[2]);
  await page.waitForFunction(() => Module.firstFrameAt > 0, { timeout: 60000 });
  console.log(await page.evaluate(() => Module.firstFrameAt.toFixed(0)));
} finally {
  await browser.close();
  rmSync(profile, { recursive: true, force: true });
}
