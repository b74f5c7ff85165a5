// The first tickets before the page's own module has come. When the site is
// staged (StageSite.cmake), this script goes into index.html with a small
// module (FirstBatch.cpp) in the string below: on a phone the tickets then
// come with the page's first response. It draws the start of a page without
// a link; page.js, loaded once these tickets are on the screen, starts the
// picker again from the same seed, which gives the same batch, and takes
// over. With a link, or where the small module leaves the start to the
// full one, page.js comes at once.
(() => {
  const code = '(the first module)';
  const $ = (id) => document.getElementById(id);
  const output = $('output');
  const latin1 = new TextDecoder('latin1');

  // In two short tasks of their own after the one that parses the page,
  // none of them long enough to keep a phone from answering input; they
  // come before the first paint, or just after it. The module is small
  // enough to compile at once.
  const nextTask = () => new Promise((go) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = go;
    channel.port2.postMessage(0);
  });
  const draw = async () => {
    if (location.search || code.length < 99) return false;
    await nextTask();
    const bytes = new Uint8Array(code.length);
    for (let i = 0; i < code.length; i++) bytes[i] = code.charCodeAt(i);
    const heap = () => new Uint8Array(wasm.memory.buffer);
    // The stored text under a key, as LocalStorageProfile reads it; a text
    // that is not 8-bit cannot be a number, and 'x' stays one that is not.
    const stored = (key, out, capacity) => {
      let text = null;
      try {
        text = localStorage.getItem(latin1.decode(heap().subarray(key, heap().indexOf(0, key))));
      } catch { /* none stored */ }
      if (text === null) return -1;
      heap().set([...text.slice(0, capacity)].map((c) => (c < '\u0100' ? c.charCodeAt(0) : 120)), out);
      return text.length;
    };
    const wasm = new WebAssembly.Instance(new WebAssembly.Module(bytes), {
      env: { stored },
      wasi_snapshot_preview1: { proc_exit() { throw 0; } },
    }).exports;
    wasm._initialize();
    await nextTask();
    const seed = Math.floor(Date.now() / 1000) >>> 0;
    let at = wasm.first_batch(seed);
    if (!at) return false;
    const lines = latin1.decode(heap().subarray(at, heap().indexOf(0, at))).split('\n');
    at = 1;
    lines[0].split(' ').forEach((count, list) => {
      const items = document.createDocumentFragment();
      for (let i = 0; i < count; i++) items.append(new Option(lines[at++]));
      $(['lottery', 'algorithm'][list]).append(items);
    });
    const [lottery, algorithm, ...fields] = lines.slice(at, at + 6);
    $('lottery').selectedIndex = lottery;
    $('algorithm').selectedIndex = algorithm;
    ['picks', 'pool', 'tickets', 'seed'].forEach((id, i) => { $(id).value = fields[i]; });
    $('odds').textContent = lines[at + 6];
    // The rows as page.js shows them, as many as the tallest output shows
    // (36rem, 1.425rem a row), and room for all of them.
    const tickets = lines.slice(at + 7, -1);
    const rows = output.firstElementChild;
    const view = document.createElement('div');
    view.className = 'view';
    tickets.slice(0, 27).forEach((ticket, i) => {
      const row = document.createElement('div');
      row.className = 'row';
      row.dataset.row = i;
      row.textContent = ticket.slice(0, -1);
      view.append(row);
    });
    rows.style.height = `${1.5 * tickets.length}em`;
    rows.append(view);
    output.dataset.seed = seed;
    return true;
  };

  // page.js once the tickets are on the screen: two frames on and, when the
  // page's first paint is still to come, once the browser has told of it (a
  // frame drawn is not yet a frame shown). A hidden tab paints nothing: a
  // second then.
  draw().catch(() => false).then((drawn) => new Promise((shown) => {
    if (!drawn) shown();
    const painted = new Promise((told) => new PerformanceObserver(told).observe({ type: 'paint', buffered: true }));
    requestAnimationFrame(() => requestAnimationFrame(() => painted.then(() => setTimeout(shown))));
    setTimeout(shown, 1000);
  })).then(() => {
    // Asked for together: each would otherwise wait for the one before.
    for (const [href, rel, as] of [['numbrado.wasm', 'preload', 'fetch'], ['numbrado.js', 'modulepreload', 'script'],
      ['page.js', 'modulepreload', 'script']]) {
      document.head.append(Object.assign(document.createElement('link'), { href, rel, as, crossOrigin: '' }));
    }
    import('./page.js');
  });
})();
