// The page's tools as a player meets them: the section opened, values typed
// into its fields found by their labels, a tickets file chosen or tickets
// pasted, the output downloaded; every output, message and exit status
// compared with what numbrado-cli gives for the same command line.
import assert from 'node:assert/strict';
import { readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { before, describe, it } from 'node:test';
import * as h from './harness.mjs';

let page;
const s = h.session(async () => {
  page = await s.open();
  await h.enableDownloads(s.browser, page, s.scratch);
  await page.click('#tools summary');
  await page.waitForSelector('#tools-draw', { timeout: h.NEVER });
});

// numbrado-cli run as a shell runs it, beside the files the tests choose.
const cli = (args, { stdin = null } = {}) => h.cliProcess(args, { stdin, cwd: s.scratch });

// A control of the tools section by its label, as shown now (the picker
// above and the other tools' forms have fields of the same names).
const tool = (name) => h.control(page, name, { within: '#tools' });
const typeInto = (name, text) => h.type(page, name, text, { within: '#tools' });

async function chooseItem(name, value) {
  const list = await tool(name);
  const options = await list.evaluate((l) => [...l.options].map((o) => o.value));
  const target = options.indexOf(value);
  assert.ok(target >= 0, `${name} offers ${value}`);
  await list.focus();
  for (let at = await list.evaluate((l) => l.selectedIndex); at !== target; at += at < target ? 1 : -1) {
    await page.keyboard.press(at < target ? 'ArrowDown' : 'ArrowUp');
  }
  assert.equal(await list.evaluate((l) => l.value), value);
}

async function setFlag(name, on) {
  const box = await tool(name);
  if (await box.evaluate((b) => b.checked) !== on) await box.click();
}

const runs = () => page.$eval('#tools-result', (r) => Number(r.dataset.runs ?? 0));

// Fills the form of `command` ({ label: value }: text typed, true/false a
// check box, { item } a list item), runs it and waits for its end.
async function runTool(command, fields, { button, chosenFile = null, paste = null } = {}) {
  await (await tool(command)).click();
  for (const [name, value] of Object.entries(fields)) {
    if (typeof value === 'boolean') await setFlag(name, value);
    else if (typeof value === 'object') await chooseItem(name, value.item);
    else await typeInto(name, value);
  }
  if (chosenFile !== undefined && command === 'Check') {
    // The file chooser, which the accessibility tree gives as a button.
    const input = await page.$('#tools form:not([hidden]) input[type=file]');
    await input.evaluate((i) => { i.value = ''; });
    if (chosenFile) await input.uploadFile(chosenFile);
  }
  if (paste !== null) {
    // As a paste arrives: the whole text in one input.
    await typeInto('or pasted tickets', '');
    await page.evaluate((text) => document.execCommand('insertText', false, text), paste);
  }
  const before = await runs();
  await (await tool(button)).click();
  await page.waitForFunction((n) => Number(document.getElementById('tools-result').dataset.runs ?? 0) > n,
    { timeout: h.NEVER, polling: 'mutation' }, before);
}

// What the page shows of the run: the output as downloaded, its messages
// and its exit status.
async function shown() {
  const status = await page.$eval('#tools-status', (p) => p.textContent);
  const messages = await page.$eval('#tools-messages', (p) => p.textContent);
  const saveable = await page.$eval('#tools-save', (b) => !b.disabled);
  const stdout = saveable ? (await page.download('Download')).bytes : Buffer.alloc(0);
  const code = /exit status (\d+)/.exec(status);
  const line = await page.$eval('#tools-command', (c) => c.textContent);
  return { stdout, stderr: messages, status: code ? Number(code[1]) : null, text: `${line}: ${status}` };
}

async function sameAsCli(args, fields, options = {}) {
  // The CLI runs while the page does.
  const running = cli(args, options.cli);
  await runTool(options.command, fields, options);
  const got = await shown();
  const expected = await running;
  assert.equal(got.status, expected.status, `exit status (page says: ${got.text})`);
  assert.equal(got.stderr, expected.stderr);
  assert.ok(got.stdout.equals(expected.stdout),
    `output differs: page ${got.stdout.length} bytes, numbrado-cli ${expected.stdout.length}`);
  return got;
}

const emptyDraw = { Lottery: { item: '' }, Picks: '', Pool: '', 'Second pool': '', Generator: { item: 'recommended' },
  Seed: '', Tickets: '', 'No two tickets alike': false, Format: { item: 'text' } };

describe('loading', () => {
  it('fetches the tools\' module only when the section is opened', async () => {
    const fresh = await s.freshTab();
    const ctx = fresh.browserContext();
    try {
      const asked = [];
      fresh.on('request', (r) => asked.push(new URL(r.url()).pathname));
      await fresh.goto(s.url);
      await h.waitIdle(fresh);
      assert.deepEqual(asked.filter((p) => p.includes('numbrado-tools')), []);
      await fresh.click('#tools summary');
      await fresh.waitForSelector('#tools-draw', { timeout: h.NEVER });
      assert.ok(asked.includes('/numbrado-tools.wasm'), asked.join(' '));
    } finally {
      await ctx.close();
    }
  });
});

describe('Draw: two pools, unique batches and every format, as numbrado-cli draws them', () => {
  const cases = [
    { why: 'a second pool', args: ['draw', '--picks=5', '--pool=50', '--bonus=2/10', '--seed=42', '--tickets=5'],
      fields: { Picks: '5', Pool: '50', 'Second pool': '2/10', Seed: '42', Tickets: '5' } },
    { why: 'a built-in lottery, unique, csv', args: ['draw', '--lottery=3', '--generator=standard', '--seed=7', '--tickets=300', '--unique', '--format=csv'],
      fields: { Lottery: { item: '3' }, Generator: { item: 'standard' }, Seed: '7', Tickets: '300', 'No two tickets alike': true, Format: { item: 'csv' } } },
    { why: 'json with a second pool, the largest seed', args: ['draw', '--picks=6', '--pool=49', '--bonus=1/10', '--generator=minimal', '--seed=4294967295', '--tickets=3', '--format=json'],
      fields: { Picks: '6', Pool: '49', 'Second pool': '1/10', Generator: { item: 'minimal' }, Seed: '4294967295', Tickets: '3', Format: { item: 'json' } } },
    // A fresh process each run: the Recommended generator's table, filled by
    // the runs before, must not leak into a high seed's batch.
    { why: 'a seed above 2^31 after other runs', args: ['draw', '--picks=6', '--pool=49', '--seed=3000000000', '--tickets=5'],
      fields: { Picks: '6', Pool: '49', Seed: '3000000000', Tickets: '5' } },
    { why: 'unique, more tickets than there are', args: ['draw', '--picks=2', '--pool=4', '--seed=1', '--tickets=7', '--unique'],
      fields: { Picks: '2', Pool: '4', Seed: '1', Tickets: '7', 'No two tickets alike': true } },
    { why: 'picks above the pool', args: ['draw', '--picks=7', '--pool=5', '--seed=1'],
      fields: { Picks: '7', Pool: '5', Seed: '1', Tickets: '' } },
    { why: 'a malformed second pool', args: ['draw', '--picks=5', '--pool=50', '--bonus=2x10', '--seed=1'],
      fields: { Picks: '5', Pool: '50', 'Second pool': '2x10', Seed: '1' } },
  ];
  for (const c of cases) {
    it(c.why, async () => {
      await sameAsCli(c.args, { ...emptyDraw, ...c.fields }, { command: 'Draw', button: 'Draw tickets' });
    });
  }
});

describe('Odds: second pools and prize tiers, as numbrado-cli states them', () => {
  const blank = { Picks: '', Pool: '', 'Second pool': '', 'Prize tiers': false, Format: { item: 'text' } };
  const cases = [
    { args: ['odds', '6', '49', '--tiers'], fields: { Picks: '6', Pool: '49', 'Prize tiers': true } },
    { args: ['odds', '5', '50', '--bonus=2/12', '--tiers', '--format=json'],
      fields: { Picks: '5', Pool: '50', 'Second pool': '2/12', 'Prize tiers': true, Format: { item: 'json' } } },
    { args: ['odds', '6', '49', '--bonus=1/10'], fields: { Picks: '6', Pool: '49', 'Second pool': '1/10' } },
    { args: ['odds', '90', '4294967295'], fields: { Picks: '90', Pool: '4294967295' } },
    { args: ['odds', '', '49'], fields: { Pool: '49' } },
  ];
  for (const c of cases) {
    it(c.args.join(' '), async () => {
      await sameAsCli(c.args, { ...blank, ...c.fields }, { command: 'Odds', button: 'Work out the odds' });
    });
  }
});

describe('Check: a chosen file or pasted tickets against a draw', () => {
  const blank = { 'Drawn numbers': '', 'Extra balls': '', Lottery: { item: '' }, Picks: '', Pool: '', 'Second pool': '',
    'Each ticket too': false, Format: { item: 'text' } };
  const check = { command: 'Check', button: 'Check the tickets' };
  let plain;
  before(async () => {
    const [one, two] = await Promise.all([
      cli(['draw', '--picks=6', '--pool=49', '--seed=5', '--tickets=200']),
      cli(['draw', '--picks=5', '--pool=50', '--bonus=2/12', '--seed=9', '--tickets=300', '--format=csv'])]);
    plain = one.stdout;
    await Promise.all([
      writeFile(path.join(s.scratch, 'plain.txt'), plain),
      writeFile(path.join(s.scratch, 'two pools.csv'), two.stdout),
      writeFile(path.join(s.scratch, 'bad.txt'), '1\t2\t3\t4\t5\t6\t\r\n1\t2\t3\t4\t5\t50\t\r\n')]);
  });
  const file = (name) => ({ ...check, chosenFile: path.join(s.scratch, name), paste: '' });

  it('pasted tickets, as through a pipe, each ticket too', async () => {
    await sameAsCli(['check', '--draw=3,11,29,42,48,49', '--picks=6', '--pool=49', '--each'],
      { ...blank, 'Drawn numbers': '3,11,29,42,48,49', Picks: '6', Pool: '49', 'Each ticket too': true },
      { ...check, cli: { stdin: plain }, paste: plain.toString('latin1') });
  });

  it('a chosen file of two-pool tickets, json', async () => {
    await sameAsCli(['check', '--draw=1,2,3,4,5+6,7', '--picks=5', '--pool=50', '--bonus=2/12', '--format=json', 'two pools.csv'],
      { ...blank, 'Drawn numbers': '1,2,3,4,5+6,7', Picks: '5', Pool: '50', 'Second pool': '2/12', Format: { item: 'json' } },
      file('two pools.csv'));
  });

  it('a bad ticket is refused by its line, and nothing is printed', async () => {
    const got = await sameAsCli(['check', '--draw=1,2,3,4,5,6', '--picks=6', '--pool=49', 'bad.txt'],
      { ...blank, 'Drawn numbers': '1,2,3,4,5,6', Picks: '6', Pool: '49' }, file('bad.txt'));
    assert.match(got.stderr, /line 2/);
    assert.equal(got.status, 1);
    assert.equal(got.stdout.length, 0);
  });

  // The extra balls are the numbers drawn after the main ones (a bonus ball,
  // supplementaries), typed as the CLI takes them: a list, longer than any
  // count would be.
  describe('with extra balls, counted by main and extra matches', () => {
    const cases = [
      { why: 'a bonus ball, pasted tickets, each ticket too',
        args: ['--draw=3,11,29,42,48,49', '--extra=7', '--picks=6', '--pool=49', '--each'],
        fields: { 'Drawn numbers': '3,11,29,42,48,49', 'Extra balls': '7', Picks: '6', Pool: '49', 'Each ticket too': true },
        paste: true },
      { why: 'six supplementaries, a chosen file, json',
        args: ['--draw=3,11,29,42,48,49', '--extra=1,8,19,22,40,45', '--picks=6', '--pool=49', '--format=json', 'plain.txt'],
        fields: { 'Drawn numbers': '3,11,29,42,48,49', 'Extra balls': '1,8,19,22,40,45', Picks: '6', Pool: '49', Format: { item: 'json' } },
        file: 'plain.txt' },
      { why: 'with a second pool, text',
        args: ['--draw=4,9,17,33,41+3,8', '--extra=2,12,26', '--picks=5', '--pool=50', '--bonus=2/12', 'two pools.csv'],
        fields: { 'Drawn numbers': '4,9,17,33,41+3,8', 'Extra balls': '2,12,26', Picks: '5', Pool: '50', 'Second pool': '2/12' },
        file: 'two pools.csv' },
      { why: 'with a second pool, json, each ticket too',
        args: ['--draw=4,9,17,33,41+3,8', '--extra=2,12,26', '--picks=5', '--pool=50', '--bonus=2/12', '--each', '--format=json', 'two pools.csv'],
        fields: { 'Drawn numbers': '4,9,17,33,41+3,8', 'Extra balls': '2,12,26', Picks: '5', Pool: '50', 'Second pool': '2/12',
          'Each ticket too': true, Format: { item: 'json' } },
        file: 'two pools.csv' },
    ];
    for (const c of cases) {
      it(c.why, async () => {
        const got = await sameAsCli(['check', ...c.args], { ...blank, ...c.fields },
          c.paste ? { ...check, cli: { stdin: plain }, paste: plain.toString('latin1') } : file(c.file));
        assert.equal(got.status, 0, got.text);
        // The counts are the CLI's by main and extra matches.
        assert.match(got.stdout.toString('latin1'), c.args.includes('--format=json') ? /"extra":\[/ : /Match \d+ \+ \d+/);
      });
    }

    // Refused by the CLI with its own message, on the page as in a shell.
    const bad = [
      { extra: '49', says: /--extra: 49 is one of the main numbers drawn/ },
      { extra: '50', says: /--extra: 50 is outside 1\.\.49/ },
      { extra: '7,19,7', says: /--extra: 7 is repeated/ },
      { extra: '7;19', says: /--extra: expected a whole number .* got '7;19'/ },
      // More than the 43 numbers the draw leaves.
      { extra: Array.from({ length: 44 }, (_, i) => i + 1).join(','), says: /--extra: 44 extra numbers cannot be drawn from the 43/ },
    ];
    for (const c of bad) {
      it(`a bad value: ${c.extra.length > 20 ? `${c.extra.slice(0, 20)}…` : c.extra}`, async () => {
        const got = await sameAsCli(['check', '--draw=3,11,29,42,48,49', `--extra=${c.extra}`, '--picks=6', '--pool=49', 'plain.txt'],
          { ...blank, 'Drawn numbers': '3,11,29,42,48,49', 'Extra balls': c.extra, Picks: '6', Pool: '49' }, file('plain.txt'));
        assert.equal(got.status, 2, got.text);
        assert.match(got.stderr, c.says);
        assert.equal(got.stdout.length, 0);
      });
    }

    it('the field says what it takes, to a screen reader too', async () => {
      await (await tool('Check')).click();
      const field = await tool('Extra balls');
      const hint = await field.evaluate((f) => document.getElementById(f.getAttribute('aria-describedby'))?.textContent);
      assert.match(hint, /extra numbers drawn .*e\.g\. 7 or 7,19/);
    });
  });
});

describe('Wheel: the CLI\'s wheels', () => {
  const cases = [
    { args: ['wheel', '--numbers=1-12', '--picks=6', '--guarantee=4'], fields: { 'Your numbers': '1-12', Picks: '6', Guarantee: '4', Format: { item: 'text' } } },
    { args: ['wheel', '--numbers=3,7,11-20', '--picks=5', '--guarantee=3/5', '--format=csv'],
      fields: { 'Your numbers': '3,7,11-20', Picks: '5', Guarantee: '3/5', Format: { item: 'csv' } } },
    { args: ['wheel', '--numbers=1-8', '--picks=3', '--guarantee=3', '--format=json'],
      fields: { 'Your numbers': '1-8', Picks: '3', Guarantee: '3', Format: { item: 'json' } } },
    { args: ['wheel', '--numbers=1-30', '--picks=6', '--guarantee=4/6'],
      fields: { 'Your numbers': '1-30', Picks: '6', Guarantee: '4/6', Format: { item: 'text' } } },
  ];
  for (const c of cases) {
    it(c.args.slice(1).join(' '), async () => {
      await sameAsCli(c.args, c.fields, { command: 'Wheel', button: 'Build the wheel' });
    });
  }
});

describe('extra balls, where this numbrado-cli has them', () => {
  it('offers the field exactly when the CLI takes --extra, and gives its odds', async () => {
    const help = (await cli(['odds', '--help'])).stdout.toString('latin1');
    await (await tool('Odds')).click();
    const offered = (await page.$$('#tools-odds ::-p-aria("Extra balls")')).length > 0;
    assert.equal(offered, help.includes('--extra'));
    if (!offered) return;
    await sameAsCli(['odds', '6', '49', '--extra=1', '--tiers'],
      { Picks: '6', Pool: '49', 'Second pool': '', 'Extra balls': '1', 'Prize tiers': true, Format: { item: 'text' } },
      { command: 'Odds', button: 'Work out the odds' });
  });
});

describe('a long run', () => {
  it('shows the CLI\'s progress and stops at Cancel; the next run is whole', async () => {
    // The worker is held (by the debugger, as a slow machine would hold it)
    // just after its first report of progress, so Cancel comes while the
    // wheel is built, however fast the machine builds it. The worker is
    // there before the run, from a small wheel, so nothing runs before the
    // breakpoint is set.
    await runTool('Wheel', { 'Your numbers': '1-8', Picks: '3', Guarantee: '3' }, { button: 'Build the wheel' });
    const worker = page.workers().find((w) => w.url().endsWith('/tools-worker.js'));
    const source = await readFile(new URL('../page/tools-worker.js', import.meta.url), 'utf8');
    const reports = source.split('\n').findIndex((line) => line.includes('if (progress) postMessage'));
    assert.ok(reports >= 0, 'tools-worker.js reports progress where the test holds it');
    const debug = worker.client;
    const paused = () => new Promise((held) => debug.once('Debugger.paused', held));
    await debug.send('Debugger.enable');
    await debug.send('Debugger.setBreakpointByUrl', { urlRegex: 'tools-worker\\.js$', lineNumber: reports });
    await typeInto('Your numbers', '1-24');
    await typeInto('Picks', '6');
    await typeInto('Guarantee', '4/6');
    const before = await runs();
    // A run that ends without stopping there fails the test rather than hang it.
    const held = (pause, ended) => Promise.race([pause, ended.then(() => {
      throw new Error('the wheel was built without the worker being held at its progress');
    })]);
    const first = paused();
    await (await tool('Build the wheel')).click();
    const ended = page.waitForFunction((n) => Number(document.getElementById('tools-result').dataset.runs) > n,
      { timeout: 0, polling: 'mutation' }, before);
    await held(first, ended);
    const second = paused();
    await debug.send('Debugger.resume');
    await held(second, ended);
    await page.waitForFunction(() => /\d+%/.test(document.getElementById('tools-progress-text').textContent),
      { timeout: h.NEVER, polling: 'mutation' });
    assert.equal(await runs(), before, 'the wheel was still being built');
    const progress = await page.$eval('#tools-progress', (p) => ({ hidden: p.hidden, text: p.getAttribute('aria-valuetext') }));
    assert.equal(progress.hidden, false);
    assert.match(progress.text, /^\d+%/);
    await (await tool('Cancel')).click();
    await page.waitForFunction((n) => Number(document.getElementById('tools-result').dataset.runs) > n,
      { timeout: h.NEVER, polling: 'mutation' }, before);
    assert.match(await page.$eval('#tools-status', (p) => p.textContent), /Cancelled/);
    assert.equal(await (await tool('Build the wheel')).evaluate((b) => b.disabled), false);
    // The worker was stopped; the next run starts another and is right.
    await sameAsCli(['wheel', '--numbers=1-10', '--picks=5', '--guarantee=3'],
      { 'Your numbers': '1-10', Picks: '5', Guarantee: '3' }, { command: 'Wheel', button: 'Build the wheel' });
  });
});

describe('output past the page\'s limit', () => {
  it('stops the run and says why, keeping what it holds for Download', async () => {
    await runTool('Draw', { ...emptyDraw, Picks: '6', Pool: '49', Seed: '1', Tickets: '4294967295' }, { button: 'Draw tickets' });
    const status = await page.$eval('#tools-status', (p) => p.textContent);
    assert.match(status, /Stopped: the output passed the page's limit of 64 MiB/);
    assert.equal(await page.$eval('#tools-messages', (m) => m.hidden), true);
    // What it holds is the start of numbrado-cli's batch.
    const { bytes } = await page.download('Download');
    assert.equal(bytes.length, 64 * 1024 * 1024);
    const head = await cli(['draw', '--picks=6', '--pool=49', '--seed=1', '--tickets=1000']);
    assert.ok(bytes.subarray(0, head.stdout.length).equals(head.stdout));
  });
});

describe('the section reads well', () => {
  it('has no accessibility violation that axe-core finds', async () => {
    for (const command of ['Draw', 'Odds', 'Check', 'Wheel']) {
      await (await tool(command)).click();
      assert.deepEqual(await h.axe(page, '#tools'), [], command);
    }
  });

  it('holds on a 320 px phone without sideways scrolling', async () => {
    await page.setViewport({ width: 320, height: 700 });
    try {
      for (const command of ['Draw', 'Odds', 'Check', 'Wheel']) {
        await (await tool(command)).click();
        assert.equal(await page.evaluate(() => document.documentElement.scrollWidth), 320, command);
      }
    } finally {
      await page.setViewport({ width: 1000, height: 800 });
    }
  });

  it('left the page without errors', () => {
    assert.deepEqual(page.errors, []);
  });
});
