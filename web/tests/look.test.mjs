// How the page looks and reads: no accessibility violation that axe-core
// finds, light and dark; a 360 px phone holds it without sideways
// scrolling; and, once loaded, it works with the server gone.
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import { createRequire } from 'node:module';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import * as h from './harness.mjs';

const axePath = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
const shots = path.join(h.repo, 'build/web-test');
let server;
let browser;

before(async () => {
  [server, browser] = await Promise.all([h.serve(), h.launch()]);
  await mkdir(shots, { recursive: true });
});
after(async () => {
  await browser?.close();
  await server?.stop();
});

async function axe(page) {
  await page.addScriptTag({ path: axePath });
  const result = await page.evaluate(() => window.axe.run(document));
  assert.ok(result.passes.length > 10, 'axe-core ran its rules');
  return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

for (const scheme of ['light', 'dark']) {
  describe(`${scheme} colours`, () => {
    let ctx;
    let page;
    before(async () => {
      ctx = await browser.createBrowserContext();
      page = await ctx.newPage();
      await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
    });
    after(() => ctx.close());

    it('fits a 360 px phone', async () => {
      await page.setViewport({ width: 360, height: 740, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
      await page.goto(`${server.url}?lottery=11&generator=standard&seed=1&tickets=40`);
      await h.waitIdle(page);
      const layout = await page.evaluate(() => ({
        width: document.documentElement.scrollWidth,
        outside: [...document.querySelectorAll('select, input, button, label, #output, #odds')]
          .filter((e) => { const r = e.getBoundingClientRect(); return r.left < 0 || r.right > 360; })
          .map((e) => e.id || e.textContent),
      }));
      assert.equal(layout.width, 360, 'no sideways scrolling');
      assert.deepEqual(layout.outside, []);
      await page.screenshot({ path: path.join(shots, `phone-${scheme}.png`), fullPage: true });
    });

    it('axe-core finds no violation, on the phone and the desktop, also with a warning up', async () => {
      assert.deepEqual(await axe(page), []);
      await page.setViewport({ width: 1000, height: 800 });
      assert.deepEqual(await axe(page), []);
      await h.type(page, 'Choose', '9');
      await h.type(page, 'of', '8');
      await h.click(page, 'Do it now!');
      await h.warningText(page);
      assert.deepEqual(await axe(page), []);
    });
  });
}

describe('offline', () => {
  it('reloads and draws with the server gone, once the service worker has the files', async () => {
    const own = await h.serve();
    const ctx = await browser.createBrowserContext();
    const page = await ctx.newPage();
    await page.goto(own.url);
    await h.waitIdle(page);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: h.NEVER });
    await own.stop();
    await assert.rejects(fetch(own.url), 'the server is gone');

    await page.goto(`${own.url}?picks=6&pool=49&generator=recommended&seed=2024&tickets=5`);
    await h.waitIdle(page);
    const rows = await page.$$eval('#output .row', (r) => r.map((e) => e.textContent));
    const text = await h.cliDraw(['-k6', '-n49', '-grecommended', '-s2024', '-t5']);
    assert.deepEqual(rows, text.toString().split('\r\n').slice(0, 5));
    await ctx.close();
  });
});
