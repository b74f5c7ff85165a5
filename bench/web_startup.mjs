// How fast the web page starts, beside a trivial static page (a title and a
// heading) served the same way and loaded in turns with it, so that both
// meet the same load:
// - in headless chromium, unthrottled and throttled as a phone: the trivial
//   page's first paint, the page's first paint, the frame that shows its
//   first tickets and when its controls take input, and the ratio of first
//   tickets to the trivial page's first paint;
// - Lighthouse, phone and desktop: score, blocking time, first and largest
//   paint, as measured and on processor time (web/tests/lighthouse.mjs), and
//   the page's largest paint (its tickets) over the trivial page's first.
//   node bench/web_startup.mjs [runs]     (after make web)
// Wall-clock figures follow the machine's load: compare the fastest runs.
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import * as h from '../web/tests/harness.mjs';
import { audit } from '../web/tests/lighthouse.mjs';

const runs = Number(process.argv[2] ?? 5);
const trivialDir = await mkdtemp(path.join(tmpdir(), 'numbrado-trivial-'));
await writeFile(path.join(trivialDir, 'index.html'), '<!doctype html>\n<html lang="en"><head><meta charset="utf-8">' +
  '<meta name="viewport" content="width=device-width, initial-scale=1"><title>Numbrado</title></head>' +
  '<body><h1>Numbrado</h1></body></html>\n');
const [server, trivial, browser] = await Promise.all([h.serve(), h.serve(trivialDir), h.launch()]);

const stats = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return { min: sorted[0], median: sorted[sorted.length >> 1], max: sorted.at(-1) };
};
const line = (name, values, unit = ' ms', digits = 0) => {
  const s = stats(values);
  console.log(`  ${name}: min ${s.min.toFixed(digits)}${unit}, median ${s.median.toFixed(digits)}${unit}, max ${s.max.toFixed(digits)}${unit}`);
};

// One load in a fresh context: the first paint and, on the page, the frame
// that shows the first row of tickets and the moment its controls take
// input ("Do it now!" enabled), in ms after navigation started.
async function load(url, tickets, phone = false) {
  const ctx = await browser.createBrowserContext();
  try {
    const page = await ctx.newPage();
    if (phone) {
      // As Chrome's own "Slow 4G" and a processor four times slower.
      await page.emulateNetworkConditions({ download: 1.6e6 / 8 * 0.9, upload: 750e3 / 8 * 0.9, latency: 150 * 3.75 });
      await page.emulateCPUThrottling(4);
    }
    await page.setViewport({ width: 412, height: 823, deviceScaleFactor: 1.75, isMobile: true, hasTouch: true });
    await page.evaluateOnNewDocument(() => {
      new MutationObserver((changes, observer) => {
        if (!document.querySelector('#output .row[data-row]')) return;
        observer.disconnect();
        requestAnimationFrame((frame) => { window.firstTickets = frame; });
      }).observe(document, { childList: true, subtree: true });
      new MutationObserver((changes, observer) => {
        if (document.getElementById('doit')?.disabled !== false) return;
        observer.disconnect();
        window.usable = performance.now();
      }).observe(document, { attributes: true, attributeFilter: ['disabled'], subtree: true });
    });
    await page.goto(url);
    await page.waitForFunction((wait) => performance.getEntriesByName('first-contentful-paint').length &&
      (!wait || (window.firstTickets !== undefined && window.usable !== undefined)), { timeout: h.NEVER }, tickets);
    return await page.evaluate(() => ({
      paint: performance.getEntriesByName('first-contentful-paint')[0].startTime,
      tickets: window.firstTickets,
      usable: window.usable,
    }));
  } finally {
    await ctx.close();
  }
}

try {
  const plain = [];
  const ours = [];
  const shown = [];
  const usable = [];
  for (let i = 0; i < runs; i++) {
    plain.push((await load(trivial.url, false)).paint);
    const got = await load(server.url, true);
    ours.push(got.paint);
    shown.push(got.tickets);
    usable.push(got.usable);
  }
  console.log(`Unthrottled, ${runs} loads each, in turns:`);
  line('trivial page, first paint', plain);
  line('the page, first paint', ours);
  line('the page, first tickets shown', shown);
  line('the page, controls take input', usable);
  line('first tickets / trivial first paint (run by run)', shown.map((s, i) => s / plain[i]), '', 2);

  // The same, throttled in the browser as a phone: each request waits the
  // network's round trip, each task takes four times as long.
  const phonePlain = [];
  const phonePaint = [];
  const phoneShown = [];
  const phoneUsable = [];
  for (let i = 0; i < runs; i++) {
    phonePlain.push((await load(trivial.url, false, true)).paint);
    const got = await load(server.url, true, true);
    phonePaint.push(got.paint);
    phoneShown.push(got.tickets);
    phoneUsable.push(got.usable);
  }
  console.log(`Throttled as a phone (Slow 4G, processor 4x slower), ${runs} loads each, in turns:`);
  line('trivial page, first paint', phonePlain);
  line('the page, first paint', phonePaint);
  line('the page, first tickets shown', phoneShown);
  line('the page, controls take input', phoneUsable);
  line('first tickets / trivial first paint (run by run)', phoneShown.map((s, i) => s / phonePlain[i]), '', 2);

  for (const device of ['phone', 'desktop']) {
    const figures = { measured: [], onProcessor: [], control: [] };
    for (let i = 0; i < Math.min(runs, 3); i++) {
      figures.control.push((await audit(browser, trivial.url, device)).measured);
      const result = await audit(browser, server.url, device);
      figures.measured.push(result.measured);
      figures.onProcessor.push(result.onProcessor);
    }
    console.log(`Lighthouse, ${device}, ${figures.measured.length} runs:`);
    for (const view of ['measured', 'onProcessor']) {
      const f = figures[view];
      console.log(` ${view === 'measured' ? 'as measured' : 'on processor time (score without the speed index)'}:`);
      line('score', f.map((x) => x.score), '');
      line('total blocking time', f.map((x) => x.tbt));
      line('first contentful paint', f.map((x) => x.fcp));
      line('largest contentful paint', f.map((x) => x.lcp));
      line('speed index', f.map((x) => x.speedIndex));
    }
    line('trivial page: score', figures.control.map((x) => x.score), '');
    line('trivial page: first contentful paint', figures.control.map((x) => x.fcp));
    line('largest paint (the tickets) / trivial first paint', figures.measured.map((x, i) => x.lcp / figures.control[i].fcp), '', 2);
    line('the same, the page on processor time', figures.onProcessor.map((x, i) => x.lcp / figures.control[i].fcp), '', 2);
    line('first paint / trivial first paint', figures.measured.map((x, i) => x.fcp / figures.control[i].fcp), '', 2);
  }
} finally {
  await browser.close();
  await Promise.all([server.stop(), trivial.stop()]);
  await rm(trivialDir, { recursive: true, force: true });
}
