// How fast the web page draws and shows 1,000,000 tickets of 6 of 49, and
// how soon Close stops such a batch: headless chromium on this machine,
// driven as the browser tests drive it (real typing and clicks). Also checks
// once that the million tickets are numbrado-cli's, byte for byte.
//   node bench/web_million.mjs [runs]     (after make web and the release build)
// NUMBRADO_WEB_DIR=dir runs it on another build of the page (a copy of an
// older build/web, say); on a busy machine, run the two in turns and compare
// the fastest runs.
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import * as h from '../web/tests/harness.mjs';

const runs = Number(process.argv[2] ?? 5);
const server = await h.serve();
const browser = await h.launch();
const downloads = await mkdtemp(path.join(tmpdir(), 'numbrado-bench-'));
const painted = (page) => page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));
const summary = (times) => {
  const sorted = [...times].sort((a, b) => a - b);
  return `min ${sorted[0].toFixed(0)} ms, median ${sorted[sorted.length >> 1].toFixed(0)} ms, max ${sorted.at(-1).toFixed(0)} ms`;
};

try {
  const page = await h.openPage(browser, `${server.url}?lottery=11&generator=recommended&seed=1&tickets=1`);
  await h.enableDownloads(browser, page, downloads);
  await h.type(page, 'Tickets', '1000000');
  // Inside the page: when a button's click arrives, and when the picker takes
  // input again (its default button enabled), apart from the driver's own delays.
  await page.evaluate(() => {
    window.marks = {};
    for (const id of ['apply', 'close']) {
      document.getElementById(id).addEventListener('click', () => { window.marks[id] = performance.now(); }, true);
    }
    const doit = document.getElementById('doit');
    new MutationObserver(() => {
      if (!doit.disabled) requestAnimationFrame(() => { window.marks.idle = performance.now(); });
    }).observe(doit, { attributes: true });
  });
  const inPage = (from) => page.evaluate((f) => window.marks.idle - window.marks[f], from);

  const draw = [];
  const drawInPage = [];
  for (let i = 0; i < runs; i++) {
    const start = performance.now();
    await h.click(page, 'Apply');
    await h.waitIdle(page);
    await painted(page);
    draw.push(performance.now() - start);
    drawInPage.push(await inPage('apply'));
  }
  console.log(`Apply to 1,000,000 tickets of 6 of 49 drawn and shown: ${summary(draw)}`);
  console.log(`  the same inside the page, click to the next frame: ${summary(drawInPage)}`);

  const text = await h.cliDraw(['--lottery', '11', '--generator', 'recommended', '--seed', '1', '--tickets', '1000000']);
  const got = await page.download('Download .txt');
  console.log(`the page's ${got.bytes.length} bytes are numbrado-cli's: ${got.bytes.equals(text)}`);

  const close = [];
  const closeInPage = [];
  for (let i = 0; i < runs; i++) {
    await h.click(page, 'Apply');
    await page.waitForFunction(() => document.getElementById('doit').disabled, { polling: 'mutation' });
    await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 20 + Math.random() * 150)));
    if (await page.$eval('#doit', (b) => !b.disabled)) continue;  // ended before Close came
    const start = performance.now();
    await h.click(page, 'Close');
    await h.waitIdle(page);
    const took = performance.now() - start;
    const inside = await inPage('close');
    if (inside < 0) continue;  // the batch ended between the look and the click
    close.push(took);
    closeInPage.push(inside);
  }
  console.log(`Close during that batch to the page taking input again: ${close.length ? summary(close) : 'the batch always ended first'} (${close.length} of ${runs})`);
  if (close.length) console.log(`  the same inside the page, click to the next frame: ${summary(closeInPage)}`);
} finally {
  await browser.close();
  await server.stop();
  await rm(downloads, { recursive: true, force: true });
}
