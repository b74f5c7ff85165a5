// What page.js takes from the module is what the build exports by name:
// runtime members listed in EXPORTED_RUNTIME_METHODS (newer emscripten
// releases export none by default) and C functions the binding keeps alive.
// And page.js is a module that holds nothing at its top level that changes.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { it } from 'node:test';
import { repo } from './harness.mjs';

const read = (file) => readFile(path.join(repo, file), 'utf8');

it('every module member page.js reads is exported by name', async () => {
  const page = await read('web/page/page.js');
  const cmake = await read('web/CMakeLists.txt');
  const binding = await read('web/Binding.cpp');
  const runtime = JSON.parse(/"-sEXPORTED_RUNTIME_METHODS=(\[.*?\])"/.exec(cmake)[1].replaceAll('\\"', '"'));
  const kept = new Set([...binding.matchAll(/EMSCRIPTEN_KEEPALIVE [\w:* ]*?\b(numbrado_\w+)\(/g)].map((m) => m[1]));

  const members = new Set([...page.matchAll(/(?:wasm\(\)|state\.numbrado|instance)\.(\w+)/g)].map((m) => m[1]));
  const called = [...page.matchAll(/run\('(\w+)'/g)].map((m) => m[1]);
  assert.ok(members.has('HEAPU8') && members.has('ccall') && called.includes('numbrado_start'), 'the patterns find the uses');
  for (const member of members) {
    if (member.startsWith('_')) assert.ok(kept.has(member.slice(1)), `${member} is not an exported C function`);
    else assert.ok(runtime.includes(member), `${member} is not in EXPORTED_RUNTIME_METHODS`);
  }
  for (const name of called) assert.ok(kept.has(name), `${name} is not an exported C function`);
});

it('the small module of the first tickets exports what first.js reads', async () => {
  const first = await read('web/page/first.js');
  const cmake = await read('web/CMakeLists.txt');
  const exported = /-sEXPORTED_FUNCTIONS=\[(_first_[\w,]*)\]/.exec(cmake)[1].split(',').map((name) => name.slice(1));
  const members = new Set([...first.matchAll(/\bwasm\.(\w+)/g)].map((m) => m[1]));
  assert.ok(members.has('first_batch') && members.has('memory'), 'the pattern finds the uses');
  // The memory and the start of a module without a main are always there.
  for (const member of members) assert.ok(['memory', '_initialize', ...exported].includes(member), member);
});

it('page.js is an ES module with no mutable state at its top level', async () => {
  const page = await read('web/page/page.js');
  const first = await read('web/page/first.js');
  const html = await read('web/page/index.html');
  // The page loads first.js, which loads page.js; first.js keeps all it
  // holds inside one function.
  assert.match(html, /<script src="first.js"><\/script>/);
  assert.match(first, /\bimport\('\.\/page\.js'\)/);
  assert.match(first.replace(/^\/\/.*\n/gm, ''), /^\(\(\) => \{\n[^]*\n\}\)\(\);\n$/);
  assert.match(page, /\bimport\('\.\/numbrado\.js'\)/);
  assert.deepEqual(page.match(/^(let|var)\b.*$/gm), null, 'no let or var at the top level');
  assert.deepEqual(page.match(/^(globalThis|window)\.\w+\s*=.*$/gm), null, 'nothing put on the global object');
});
