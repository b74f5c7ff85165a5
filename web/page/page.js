// The page's side of the picker: its controls, the output area, and the view
// that the controller (numbrado.wasm, through WebPickerView) drives. Every
// rule of the picker is in the WebAssembly; this file only shows and asks.
// All the page holds is inside startPage(): no global changes after load.
// first.js (inside index.html) loads this file, asks for the module
// (numbrado.js, numbrado.wasm) beside it and may have shown the first
// tickets already; the module is taken in by import() once the controls
// are wired, so no start-up step holds the page for long.
import { Announcer, TicketReader } from './reader.js';

import { setUpPrintAndShare } from './printshare.js';

const latin1 = new TextDecoder('latin1');

// The output area. The text stays in the WebAssembly's memory, with the
// offset of each line, and only the rows in view are decoded into the page:
// a million tickets show at once. `wasm()` is the module, once started.
class OutputArea {
  constructor(box, wasm) {
    this.box = box;
    this.wasm = wasm;
    this.rows = box.firstElementChild;
    // The rows first.js showed stay until the module shows its own.
    this.view = this.rows.querySelector('.view') ?? document.createElement('div');
    this.view.className = 'view';
    this.rows.append(this.view);
    this.shown = false;
    this.text = 0;    // where the text is in the module's memory
    this.size = 0;    // its bytes
    this.lines = 0;   // where its line offsets are (32-bit each)
    this.count = 0;   // its lines
    this.rowHeight = 0;
    this.position = 0;  // the row at the top of the view, with its fraction
    this.reader = null;
    this.allSelected = false;
    this.drawn = -1;
    box.addEventListener('scroll', () => this.render());
    new ResizeObserver(() => { this.rowHeight = 0; this.render(); }).observe(box);
    box.addEventListener('keydown', (e) => this.onKey(e));
    box.addEventListener('mousedown', () => { this.allSelected = false; });
    box.addEventListener('copy', (e) => this.onCopy(e));
  }

  show(text, size, lines, count) {
    Object.assign(this, { text, size, lines, count });
    this.shown = true;
    this.allSelected = false;
    this.box.scrollTop = 0;
    this.box.scrollLeft = 0;
    this.drawn = -1;
    this.render();
  }

  start(i) { return i < this.count ? this.wasm().HEAPU32[(this.lines >>> 2) + i] : this.size; }

  // The bytes from..to of the text, as the 8-bit characters they are.
  slice(from, to) { return latin1.decode(this.wasm().HEAPU8.subarray(this.text + from, this.text + to)); }

  line(i) {
    const heap = this.wasm().HEAPU8;
    const start = this.start(i);
    let end = this.start(i + 1);
    if (end > start && heap[this.text + end - 1] === 10) end--;
    if (end > start && heap[this.text + end - 1] === 13) end--;
    return this.slice(start, end);
  }

  all() { return this.slice(0, this.size); }

  measure() {
    const probe = document.createElement('div');
    probe.className = 'row';
    probe.textContent = '0';
    this.view.append(probe);
    this.rowHeight = probe.getBoundingClientRect().height || 20;
    probe.remove();
    this.drawn = -1;
  }

  render() {
    if (!this.shown) return;
    if (!this.rowHeight) this.measure();
    const rowHeight = this.rowHeight;
    // Browsers cap an element's height; past that, the scroll bar stands
    // for the rows in proportion.
    const total = this.count * rowHeight;
    const height = Math.min(total, 4e6);
    this.rows.style.height = `${height}px`;
    const viewHeight = this.box.clientHeight;
    const visible = Math.ceil(viewHeight / rowHeight) + 1;
    let first;
    let top;
    const scroll = this.box.scrollTop;
    if (total === height || height <= viewHeight) {
      first = Math.floor(scroll / rowHeight);
      top = first * rowHeight;
      this.position = scroll / rowHeight;
    } else {
      const exact = (scroll / (height - viewHeight)) * Math.max(0, this.count - viewHeight / rowHeight);
      first = Math.floor(exact);
      top = scroll - (exact - first) * rowHeight;
      this.position = exact;
    }
    first = Math.max(0, Math.min(first, this.count - 1));
    const shown = Math.max(0, Math.min(visible, this.count - first));
    this.view.style.transform = `translateY(${top}px)`;
    if (first === this.drawn && this.view.childElementCount === shown) {
      this.reader?.rendered();
      return;
    }
    this.drawn = first;
    while (this.view.childElementCount > shown) this.view.lastElementChild.remove();
    while (this.view.childElementCount < shown) {
      const row = document.createElement('div');
      row.className = 'row';
      this.view.append(row);
    }
    let row = this.view.firstElementChild;
    for (let i = first; i < first + shown; i++, row = row.nextElementSibling) {
      row.textContent = this.line(i);
      row.dataset.row = String(i);
    }
    this.reader?.rendered();
  }

  // Scrolls so that row `position` (fractional) is at the top: render's
  // mapping read backwards, rounded up or down to a whole pixel.
  scrollToRow(position, roundUp) {
    const rowHeight = this.rowHeight;
    const height = Math.min(this.count * rowHeight, 4e6);
    const viewHeight = this.box.clientHeight;
    const rows = Math.max(0, this.count - viewHeight / rowHeight);
    const scroll = height === this.count * rowHeight || height <= viewHeight || rows === 0
      ? position * rowHeight : (position / rows) * (height - viewHeight);
    this.box.scrollTop = Math.max(0, roundUp ? Math.ceil(scroll) : Math.floor(scroll));
  }

  onKey(e) {
    if ((e.ctrlKey || e.metaKey) && !e.altKey && e.key.toLowerCase() === 'a') {
      // Select All takes the whole batch, not only the rows in view.
      e.preventDefault();
      const range = document.createRange();
      range.selectNodeContents(this.view);
      const selection = getSelection();
      selection.removeAllRanges();
      selection.addRange(range);
      this.allSelected = true;
    }
  }

  // The text selected, exactly as drawn (tabs, CR LF); null when the
  // selection is not in this area.
  selectedText() {
    if (this.allSelected) return this.all();
    const selection = getSelection();
    if (!selection.rangeCount || selection.isCollapsed) return null;
    const range = selection.getRangeAt(0);
    const at = (node, offset) => {
      const row = (node.nodeType === 1 ? node : node.parentElement)?.closest('.row');
      if (!row || !this.view.contains(row)) return null;
      const i = Number(row.dataset.row);
      const inRow = node.nodeType === 3 ? offset : (offset > 0 ? row.textContent.length : 0);
      return this.start(i) + inRow;
    };
    const start = at(range.startContainer, range.startOffset);
    const end = at(range.endContainer, range.endOffset);
    return start === null || end === null ? null : this.slice(start, end);
  }

  onCopy(e) {
    const text = this.selectedText();
    if (text === null) return;
    e.clipboardData.setData('text/plain', text);
    e.preventDefault();
  }
}

// The page: its controls, the view the module drives, and what the page
// holds while it runs, all inside this one closure.
function startPage() {
  const $ = (id) => document.getElementById(id);
  const ui = {
    form: $('picker'), lottery: $('lottery'), picks: $('picks'), pool: $('pool'), doit: $('doit'),
    tickets: $('tickets'), algorithm: $('algorithm'), seed: $('seed'), apply: $('apply'),
    close: $('close'), odds: $('odds'), output: $('output'), copy: $('copy'),
    saveTxt: $('save-txt'), saveCsv: $('save-csv'), print: $('print'), share: $('share'),
    link: $('link'), status: $('status'),
    warning: $('warning'), warningText: $('warning-text'),
  };
  // What a busy batch disables, in the dialog's order; Close stays usable.
  const inputs = [ui.algorithm, ui.lottery, ui.pool, ui.picks, ui.seed, ui.tickets, ui.apply, ui.doit];
  const batchActions = [ui.copy, ui.saveTxt, ui.saveCsv, ui.print, ui.share];

  // What changes while the page runs.
  const state = {
    numbrado: null,  // the WebAssembly instance, once started
    running: false,  // an event of the picker is being handled
    showsBatch: false,
    focusBeforeBusy: null,
    // The fields by the numbers WebPickerView gives them, and the lists: their
    // element ids come from the module.
    fields: [],
    lists: [],
    pendingYield: null,
  };
  const output = new OutputArea(ui.output, () => state.numbrado);
  output.reader = new TicketReader(output, { description: $('output-count'), goTo: $('goto') });
  const announcer = new Announcer($('announcements'));

  const view = {
    // A text field holds a value; the odds are the text of a paragraph.
    fieldText(field) {
      const element = state.fields[field];
      return element instanceof HTMLInputElement ? element.value : element.textContent;
    },
    setFieldText(field, text) {
      const element = state.fields[field];
      const key = element instanceof HTMLInputElement ? 'value' : 'textContent';
      if (element[key] !== text) element[key] = text;
    },
    focusField(field) {
      state.fields[field].focus();
      state.fields[field].select();
    },
    setOutput(text, size, lines, count, isBatch) {
      output.show(text, size, lines, count);
      output.reader.shown(isBatch);
      state.showsBatch = isBatch;
      ui.output.setAttribute('aria-busy', String(!isBatch));
      for (const button of batchActions) button.disabled = !isBatch;
    },
    announce(text) { announcer.say(text); },
    enableInputs(enable) {
      if (!enable && inputs.includes(document.activeElement)) state.focusBeforeBusy = document.activeElement;
      for (const element of inputs) element.disabled = !enable;
      if (enable && state.focusBeforeBusy) {
        // Disabling took the focus away; give it back where it was.
        if (document.activeElement === document.body || document.activeElement === null) state.focusBeforeBusy.focus();
        state.focusBeforeBusy = null;
      }
    },
    insertItem(list, position, text) { state.lists[list].add(new Option(text), position); },
    selectItem(list, position) { state.lists[list].selectedIndex = position; },
    selectedItem(list) { return state.lists[list].selectedIndex; },
    showWarning(text, done) {
      ui.warningText.textContent = text;
      ui.warning.addEventListener('close', () => done(), { once: true });
      ui.warning.showModal();
    },
    // One turn of the event loop: a message to ourselves comes back after the
    // input and painting that wait, and, unlike a timer, is never slowed down
    // in a background tab.
    yieldToBrowser(done) {
      state.pendingYield = done;
      yieldChannel.port2.postMessage(0);
    },
    storageGet(key) {
      try { return localStorage.getItem(key); } catch { return null; }
    },
    storageSet(key, text) {
      try { localStorage.setItem(key, text); return true; } catch { return false; }
    },
  };

  const yieldChannel = new MessageChannel();
  yieldChannel.port1.onmessage = () => {
    const done = state.pendingYield;
    state.pendingYield = null;
    done();
  };

  function say(text) { ui.status.textContent = text; }

  function updateLink() {
    const query = state.numbrado.UTF8ToString(state.numbrado._numbrado_link());
    if (!query) return;
    ui.link.href = `${location.pathname}?${query}`;
    const seed = new URLSearchParams(query).get('seed');
    ui.link.textContent = state.numbrado._numbrado_link_exact()
      ? 'Link to these tickets' : `Link to the first tickets of seed ${seed}`;
    ui.link.hidden = false;
  }

  // Runs one event of the picker; events that come while one runs are dropped
  // (a busy batch has disabled their controls anyway).
  function run(name, args = []) {
    if (!state.numbrado || state.running) return Promise.resolve();
    state.running = true;
    say('');
    const types = args.map(() => 'string');
    return state.numbrado.ccall(name, null, types, args, { async: true }).then(() => {
      state.running = false;
      updateLink();
    }, (error) => {
      state.running = false;
      say(`Numbrado stopped: ${error}. Reload the page to go on.`);
    });
  }

  ui.form.addEventListener('submit', (e) => { e.preventDefault(); run('numbrado_do_it_now'); });
  ui.apply.addEventListener('click', () => run('numbrado_apply'));
  ui.lottery.addEventListener('change', () => run('numbrado_selchange_lottery'));
  ui.algorithm.addEventListener('change', () => run('numbrado_selchange_algorithm'));
  ui.close.addEventListener('click', () => {
    if (!state.numbrado) return;
    const stopping = state.numbrado._numbrado_drawing() !== 0;
    state.numbrado._numbrado_close();
    say(stopping ? 'Stopped. Lottery, algorithm and ticket count saved.'
      : 'Lottery, algorithm and ticket count saved.');
  });

  // The dialog's access keys, Alt and the underlined letter: a field or list
  // gets the focus, a button is pressed.
  const accessKeys = new Map([...document.querySelectorAll('[aria-keyshortcuts]')]
    .map((element) => [element.getAttribute('aria-keyshortcuts').slice(-1).toLowerCase(), element]));
  document.addEventListener('keydown', (e) => {
    if (!e.altKey || e.ctrlKey || e.metaKey || ui.warning.open) return;
    const element = accessKeys.get(e.key.toLowerCase());
    if (!element || element.disabled) return;
    e.preventDefault();
    if (element.tagName === 'BUTTON') element.click();
    else element.focus();
  });

  // The number fields take digits as typed, as the dialog's do; pasted text is
  // read by the fields' own rule when it is used.
  for (const field of [ui.picks, ui.pool, ui.seed, ui.tickets]) {
    // As long as the desktops' edit controls take: a paste of any size is
    // cut here, and only the first 31 characters are read anyway.
    field.maxLength = 32767;
    field.addEventListener('beforeinput', (e) => {
      if (e.inputType === 'insertText' && e.data && /[^0-9]/.test(e.data)) e.preventDefault();
    });
  }

  function batchBytes(pointer, size) {
    return state.numbrado.HEAPU8.slice(pointer, pointer + size);
  }

  function ticketCount() {
    return output.count.toLocaleString('en-US') + (output.count === 1 ? ' ticket' : ' tickets');
  }

  ui.copy.addEventListener('click', () => {
    if (!state.showsBatch) return;
    navigator.clipboard.writeText(output.all()).then(
      () => say(`Copied ${ticketCount()}.`),
      () => say('The browser did not allow copying. Select the output with Ctrl+A and copy with Ctrl+C.'));
  });

  function download(bytes, name, type) {
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    const anchor = document.createElement('a');
    anchor.href = url;
    anchor.download = name;
    document.body.append(anchor);
    anchor.click();
    anchor.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  ui.saveTxt.addEventListener('click', () => {
    download(batchBytes(state.numbrado._numbrado_batch(), state.numbrado._numbrado_batch_size()),
      'numbrado-tickets.txt', 'text/plain');
    say(`Downloaded ${ticketCount()} as text.`);
  });
  ui.saveCsv.addEventListener('click', () => {
    const csv = state.numbrado._numbrado_csv();
    download(batchBytes(csv, state.numbrado._numbrado_csv_size()), 'numbrado-tickets.csv', 'text/csv');
    say(`Downloaded ${ticketCount()} as CSV.`);
  });

  setUpPrintAndShare({ ui, output, showsBatch: () => state.showsBatch, say });

  function start() {
    for (const element of inputs) element.disabled = false;
    // first.js showed a start from this seed: the picker starts from it too,
    // gives the same lists and batch, and replaces them in this same task.
    const seed = ui.output.dataset.seed;
    if (seed !== undefined) state.numbrado._numbrado_first_seed(Number(seed));
    for (const list of state.lists) list.length = 0;
    // Decoded by the browser's own rules and encoded again, so the picker
    // reads each value exactly as the browser sees it.
    return run('numbrado_start', [new URLSearchParams(location.search).toString()]);
  }

  // Start-up in short steps, each in a task of its own, so that input and
  // painting get their turn between them even on a slow phone.
  (async () => {
    await nextTask();
    // The browser opens the page's storage on its first use and waits for it:
    // a step of its own, while the module is still on its way.
    view.storageGet('');
    await nextTask();
    const { default: createNumbrado } = await import('./numbrado.js');
    await nextTask();
    const instance = await createNumbrado({
      view,
      onAbort(what) { say(`Numbrado stopped: ${what}. Reload the page to go on.`); },
    });
    await nextTask();
    state.numbrado = instance;
    const ids = (list) => instance.UTF8ToString(list).split(' ').map((id) => $(id));
    state.fields = ids(instance._numbrado_field_ids());
    state.lists = ids(instance._numbrado_list_ids());
    await start();
    // Nothing of the first tickets needs the tools' forms or the offline
    // copy: both come once the tickets are on the screen.
    await nextFrame();
    await nextFrame();
    import('./tools.js').catch((error) => say(`The tools could not load: ${error}`));
    registerWorker();
  })().catch((error) => say(`Numbrado could not start: ${error}`));
}

// Resolves in a later task: the browser handles input and paints first.
function nextTask() {
  if (globalThis.scheduler?.yield) return globalThis.scheduler.yield();
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => resolve();
    channel.port2.postMessage(0);
  });
}

// Resolves after the next frame is drawn (two in a row: the first tickets
// are then on the screen); a hidden tab draws none, so a timer stands in.
function nextFrame() {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => resolve();
    requestAnimationFrame(() => channel.port2.postMessage(0));
    setTimeout(resolve, 1000);
  });
}

// After the first tickets: the worker's own downloads of the page's files
// then take nothing from the start.
function registerWorker() {
  if ('serviceWorker' in navigator) {
    navigator.serviceWorker.register('sw.js').catch(() => {
      // Without it the page still works; it only needs the network to load.
    });
  }
}

startPage();
