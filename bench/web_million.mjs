// How fast the web page draws and shows 1,000,000 tickets of 6 of 49, and
// how soon Close stops such a batch: headless chromium on this machine,
// driven as the browser tests drive it (real typing and clicks). Also checks
// once that the million tickets are numbrado-cli's, byte for byte.
//   node bench/web_million.mjs [runs]     (after make web and the release build)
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

  const draw = [];
  for (let i = 0; i < runs; i++) {
    const start = performance.now();
    await h.click(page, 'Apply');
    await h.waitIdle(page);
    await painted(page);
    draw.push(performance.now() - start);
  }
  console.log(`Apply to 1,000,000 tickets of 6 of 49 drawn and shown: ${summary(draw)}`);

  const text = await h.cliDraw(['--lottery', '11', '--generator', 'recommended', '--seed', '1', '--tickets', '1000000']);
  const got = await page.download('Download .txt');
  console.log(`the page's ${got.bytes.length} bytes are numbrado-cli's: ${got.bytes.equals(text)}`);

  const close = [];
  for (let i = 0; i < runs; i++) {
    await h.click(page, 'Apply');
    await page.waitForFunction(() => document.getElementById('doit').disabled, { polling: 'mutation' });
    await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 20 + Math.random() * 150)));
    if (await page.$eval('#doit', (b) => !b.disabled)) continue;  // ended before Close came
    const start = performance.now();
    await h.click(page, 'Close');
    await h.waitIdle(page);
    close.push(performance.now() - start);
  }
  console.log(`Close during that batch to the page taking input again: ${close.length ? summary(close) : 'the batch always ended first'} (${close.length} of ${runs})`);
} finally {
  await browser.close();
  await server.stop();
  await rm(downloads, { recursive: true, force: true });
}
