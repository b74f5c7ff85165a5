// How the page starts, as Lighthouse judges it on a phone and on a desktop,
// served as the README serves it. Judged on processor time (see
// lighthouse.mjs), so that a busy machine does not decide the result: the
// start-up tasks block the page for at most 50 ms in all, nothing moves once
// shown, and the score (without the speed index, which is read from
// screenshots by the wall clock) stays within a few points of its goal. The
// wall-clock figures, which do follow the machine's load, are printed beside
// them and measured over several runs by bench/web_startup.mjs.
// Beside it: what the first tickets wait for, and the README's server.
import assert from 'node:assert/strict';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { gunzipSync } from 'node:zlib';
import * as h from './harness.mjs';
import { audit } from './lighthouse.mjs';

let server;
let browser;

before(async () => {
  [server, browser] = await Promise.all([h.serve(), h.launch()]);
});
after(async () => {
  await browser?.close();
  await server?.stop();
});

const show = (f) => `score ${f.score}, blocking ${Math.round(f.tbt)} ms, first paint ${Math.round(f.fcp)} ms, ` +
  `largest paint ${Math.round(f.lcp)} ms, speed index ${Math.round(f.speedIndex)} ms, layout shift ${f.cls.toFixed(3)}, long tasks ${JSON.stringify(f.longTasks)}`;

describe('Lighthouse', () => {
  // The goals, and how far below them a run may fall: processor time
  // itself still varies a little beside other work.
  for (const [device, goal, margin] of [['phone', 95, 5], ['desktop', 100, 5]]) {
    it(`${device}: blocking time at most 50 ms, nothing moves, score at least ${goal - margin}`, async (t) => {
      let result = await audit(browser, server.url, device);
      t.diagnostic(`as measured: ${show(result.measured)}`);
      t.diagnostic(`on processor time: ${show(result.onProcessor)}`);
      if (result.onProcessor.tbt > 50) {
        // Other work on the machine stretches processor time a little too
        // (caches, a shared core), now and then; a long task of the page's
        // own comes back in a second run.
        result = await audit(browser, server.url, device);
        t.diagnostic(`again, on processor time: ${show(result.onProcessor)}`);
      }
      const f = result.onProcessor;
      assert.ok(f.tbt <= 50, `total blocking time ${f.tbt} ms: ${JSON.stringify(f.longTasks)}`);
      assert.ok(result.measured.cls < 0.001, `layout shift ${result.measured.cls}`);
      assert.ok(f.score >= goal - margin, `performance score ${f.score}`);
    });
  }
});

describe('what the first tickets wait for', () => {
  it('nothing but the page itself: page.js, the picker\'s module, the tools\' code and the offline copy come after the first tickets', async () => {
    const ctx = await browser.createBrowserContext();
    try {
      const page = await ctx.newPage();
      await page.evaluateOnNewDocument(() => {
        new MutationObserver((changes, observer) => {
          if (!document.querySelector('#output .row[data-row]')) return;
          observer.disconnect();
          window.firstTickets = performance.now();
        }).observe(document, { childList: true, subtree: true });
        const register = navigator.serviceWorker.register.bind(navigator.serviceWorker);
        navigator.serviceWorker.register = (...args) => {
          window.registered = performance.now();
          return register(...args);
        };
      });
      await page.goto(server.url);
      await page.waitForFunction(() => window.registered !== undefined &&
        performance.getEntriesByType('resource').some((r) => r.name.endsWith('/tools.js')), { timeout: h.NEVER });
      const got = await page.evaluate(() => ({
        firstTickets: window.firstTickets,
        registered: window.registered,
        resources: performance.getEntriesByType('resource').map((r) => ({ name: r.name.split('/').pop(), at: r.startTime })),
      }));
      const at = (name) => got.resources.find((r) => r.name === name)?.at;
      assert.ok(got.firstTickets !== undefined);
      assert.ok(got.registered > got.firstTickets, JSON.stringify(got));
      for (const name of ['page.js', 'numbrado.js', 'numbrado.wasm', 'tools.js']) {
        assert.ok(at(name) > got.firstTickets, `${name}: ${JSON.stringify(got)}`);
      }
      // page.js holds its two modules; the tools' module waits for its section.
      for (const name of ['reader.js', 'printshare.js', 'numbrado-tools.js']) assert.equal(at(name), undefined, name);
    } finally {
      await ctx.close();
    }
  });
});

describe('the page\'s own response', () => {
  // A new connection sends 10 segments of 1460 bytes before it waits for an
  // answer (as Lighthouse's phone simulates it too): the page, headers and
  // all, fits in them, or the first tickets wait one more round trip.
  it('fits in the first round trip of its connection, gzipped as the README serves it', async () => {
    const answer = await rawGet(server.url);
    const headers = Object.entries(answer.headers).reduce((sum, [name, value]) => sum + name.length + String(value).length + 4, 0);
    const bytes = answer.body.length + headers + 'HTTP/1.0 200 OK\r\n\r\n'.length;
    assert.equal(answer.headers['content-encoding'], 'gzip');
    assert.ok(bytes <= 10 * 1460, `${bytes} bytes`);
  });
});

// The README's server: what the phone waits for goes out gzipped, typed as
// the browser needs it, and never reused without asking, so a rebuild is
// never mixed with the files of the build before.
describe('scripts/serve-web', () => {
  const get = (url, headers = {}) => fetch(url, { headers: { 'accept-encoding': 'gzip', ...headers } });

  it('sends text and WebAssembly gzipped, with their types', async () => {
    for (const [file, type] of [['', 'text/html'], ['page.js', 'text/javascript'], ['numbrado.js', 'text/javascript'],
      ['numbrado.wasm', 'application/wasm'], ['manifest.webmanifest', 'application/manifest+json'],
      ['numbrado-tools.wasm', 'application/wasm']]) {
      // Node's fetch would unpack it: the raw answer is read instead.
      const answer = await rawGet(server.url + file);
      assert.equal(answer.headers['content-encoding'], 'gzip', file);
      assert.ok(answer.headers['content-type'].startsWith(type), `${file}: ${answer.headers['content-type']}`);
      assert.equal(answer.headers['cache-control'], 'no-cache', file);
      const bytes = gunzipSync(answer.body);
      assert.ok(bytes.length > answer.body.length, file);
    }
    // A client that takes no gzip gets the plain bytes.
    const plain = await rawGet(server.url + 'numbrado.wasm', { 'accept-encoding': 'identity' });
    assert.equal(plain.headers['content-encoding'], undefined);
    assert.equal(plain.body.subarray(0, 4).toString('latin1'), '\0asm');
  });

  it('answers a revalidation with 304 only while the bytes are the same', async () => {
    const dir = await mkdtemp(path.join(tmpdir(), 'numbrado-serve-'));
    const own = await h.serve(dir).catch((e) => e);
    // A folder without a page is refused with a message.
    assert.match(String(own), /holds no index\.html/);
    await writeFile(path.join(dir, 'index.html'), 'one');
    await writeFile(path.join(dir, 'page.js'), 'let build = 1;'.repeat(50));
    const served = await h.serve(dir);
    try {
      const first = await get(served.url + 'page.js');
      const tag = first.headers.get('etag');
      assert.equal(await first.text(), 'let build = 1;'.repeat(50));
      assert.equal((await get(served.url + 'page.js', { 'if-none-match': tag })).status, 304);
      // The same size and, on a coarse clock, the same time: only the bytes differ.
      await writeFile(path.join(dir, 'page.js'), 'let build = 2;'.repeat(50));
      const again = await get(served.url + 'page.js', { 'if-none-match': tag });
      assert.equal(again.status, 200);
      assert.equal(await again.text(), 'let build = 2;'.repeat(50));
      for (const bad of ['../../etc/passwd', '%2e%2e/%2e%2e/etc/passwd', 'nothing.js']) {
        assert.equal((await rawGet(served.url + bad)).status, 404, bad);
      }
    } finally {
      await served.stop();
      await rm(dir, { recursive: true, force: true });
    }
  });
});

// One GET as the bytes came, with no decoding and no path clean-up.
async function rawGet(url, headers = { 'accept-encoding': 'gzip' }) {
  const http = await import('node:http');
  const { host, port, pathname } = new URL(url);
  const rawPath = url.slice(url.indexOf('/', 'http://'.length)) || pathname;
  return new Promise((resolve, reject) => {
    http.get({ host: host.split(':')[0], port, path: rawPath, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}
