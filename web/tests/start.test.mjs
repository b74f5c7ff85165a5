// The first tickets come inside the page itself (first.js and its small
// module): shown before page.js or the picker's module is asked for, they
// are numbrado-cli's for the seed shown, and the picker, once it has taken
// over, shows the same lists, fields and batch. Each case is a storage as a
// returning visitor (or another program) may have left it.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import * as h from './harness.mjs';

const s = h.session();

// The page opened with `stored` in its storage; what it shows when its
// first ticket row appears, and once the picker takes input.
async function start(stored, query = '') {
  const page = await s.freshTab();
  try {
    await page.goto(`${s.url}manifest.webmanifest`);
    await page.evaluate((values) => {
      for (const [entry, value] of Object.entries(values)) localStorage.setItem(`Numbrado/${entry}`, value);
    }, stored);
    const shows = () => {
      const $ = (id) => document.getElementById(id);
      const list = (id) => ({ items: [...$(id).options].map((o) => o.text), selected: $(id).selectedIndex });
      return {
        rows: [...document.querySelectorAll('#output .row[data-row]')].map((r) => r.textContent),
        lottery: list('lottery'),
        algorithm: list('algorithm'),
        fields: ['picks', 'pool', 'tickets', 'seed'].map((id) => $(id).value),
        odds: $('odds').textContent,
      };
    };
    await page.evaluateOnNewDocument((read) => {
      new MutationObserver((changes, observer) => {
        if (!document.querySelector('#output .row[data-row]')) return;
        observer.disconnect();
        window.first = {
          // eslint-disable-next-line no-new-func
          ...new Function(`return (${read})()`)(),
          fromPage: document.getElementById('output').dataset.seed !== undefined,
          requested: performance.getEntriesByType('resource').map((r) => r.name.split('/').pop()),
        };
      }).observe(document, { childList: true, subtree: true });
    }, shows.toString());
    await page.goto(s.url + query);
    await h.waitIdle(page);
    return { first: await page.evaluate(() => window.first), last: await page.evaluate(shows) };
  } finally {
    await page.browserContext().close();
  }
}

const cliArgs = ({ fields: [picks, pool, tickets, seed], algorithm }) => ['--picks', picks, '--pool', pool,
  '--generator', h.generatorWord[algorithm.items[algorithm.selected]], '--seed', seed, '--tickets', tickets];

describe('the first tickets come with the page', () => {
  const cases = [
    { what: 'nothing stored', stored: {}, tickets: 1 },
    { what: 'a lottery with pools past 64, Standard, more tickets than the output shows',
      stored: { Lottery: '14', Algorithm: '2', Polls: '30' }, tickets: 30 },
    // Read as the picker reads them: past the end is the last lottery, no
    // such generator the default one.
    { what: 'the largest quiet batch, values out of range', stored: { Lottery: '-1', Algorithm: '7', Polls: '250' },
      tickets: 250, lottery: 16 },
    { what: 'values that are no numbers', stored: { Lottery: 'abc', Algorithm: '0', Polls: '4294967296' },
      tickets: 1, lottery: 0 },
    { what: 'a number with many leading zeros, one not in 8 bits', stored: { Lottery: `${'0'.repeat(20)}3`, Polls: '2\u0663' },
      tickets: 1, lottery: 3 },
  ];
  for (const c of cases) {
    it(c.what, async () => {
      const { first, last } = await start(c.stored);
      assert.ok(first.fromPage, 'drawn inside the page');
      for (const name of ['page.js', 'numbrado.js', 'numbrado.wasm']) assert.ok(!first.requested.includes(name), name);
      const cli = String(await h.cliDraw(cliArgs(first))).split('\r\n');
      assert.equal(first.fields[2], String(c.tickets));
      if (c.lottery !== undefined) assert.equal(first.lottery.selected, c.lottery);
      assert.equal(first.rows.length, Math.min(c.tickets, 27));
      assert.deepEqual(first.rows, cli.slice(0, first.rows.length));
      // The picker drew the same start: nothing it shows differs.
      const shown = ({ rows, lottery, algorithm, fields, odds }) => ({ rows: rows.slice(0, 3), lottery, algorithm, fields, odds });
      assert.deepEqual(shown(last), shown(first));
      assert.equal(first.lottery.items.length, 17);
      assert.deepEqual(first.algorithm.items, Object.keys(h.generatorWord).sort());
    });
  }

  // What the small module leaves to the picker: a busy batch, a value longer
  // than any the picker stores, a link.
  for (const [what, stored, query] of [['a busy batch', { Polls: '251' }, ''],
    ['a stored value longer than any number', { Lottery: `${'0'.repeat(40)}3` }, ''],
    ['a link', {}, '?picks=6&pool=49&generator=standard&seed=1&tickets=2']]) {
    it(`${what}: the picker draws the start`, async () => {
      const { first, last } = await start(stored, query);
      assert.ok(!first.fromPage);
      assert.ok(first.requested.includes('numbrado.wasm'));
      assert.deepEqual(last.rows, String(await h.cliDraw(cliArgs(last))).split('\r\n').slice(0, last.rows.length));
      if (stored.Lottery) assert.equal(last.lottery.selected, 3);
      // Without a link the seed is the time, in seconds since 1970.
      if (!query) assert.ok(Math.abs(Number(last.fields[3]) - Date.now() / 1000) < 3600, last.fields[3]);
    });
  }
});
