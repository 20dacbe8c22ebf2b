// SPDX-License-Identifier: GPL-2.0-or-later
// The page's static server on its own, run as a person runs it: it serves the folder's
// regular files, refuses what lies outside it (symbolic links included) and keeps serving
// after a file it cannot read. Root reads every file, so as root the server runs as nobody.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { chmodSync, copyFileSync, mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

const serverScript = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../frontends/web/static_server.mjs');

let work;
let server;
let url;

// Starts the server on `folder` and resolves with the address it prints.
function startServer(folder) {
  let command = ['node', serverScript, folder, '0'];
  if (process.getuid?.() === 0) {
    // nobody may be shut out of the source tree (root's home is closed to others, and a
    // clone there is where root's CI runs): it runs a copy of the server from `work`.
    const copy = path.join(work, 'static_server.mjs');
    copyFileSync(serverScript, copy);
    chmodSync(copy, 0o644);
    command = ['setpriv', '--reuid=65534', '--regid=65534', '--clear-groups', 'node', copy, folder, '0'];
  }
  server = spawn(command[0], command.slice(1), { cwd: work, stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    let printed = '';
    server.stdout.on('data', (bytes) => {
      printed += bytes;
      const address = printed.match(/at (http:\/\/\S+)/);
      if (address) resolve(address[1]);
    });
    server.once('exit', (code) => reject(new Error(`the server ended with ${code}: ${printed}`)));
  });
}

before(async () => {
  work = mkdtempSync(path.join(tmpdir(), 'quorbel-static-'));
  chmodSync(work, 0o755);
  const folder = path.join(work, 'page');
  mkdirSync(path.join(folder, 'sub'), { recursive: true });
  writeFileSync(path.join(folder, 'index.html'), '<p>page</p>');
  writeFileSync(path.join(folder, 'sub', 'data.wasm'), 'wasm');
  writeFileSync(path.join(folder, 'unreadable.js'), 'secret');
  chmodSync(path.join(folder, 'unreadable.js'), 0);
  writeFileSync(path.join(work, 'outside.txt'), 'outside');
  symlinkSync(path.join(work, 'outside.txt'), path.join(folder, 'leads-out.txt'));
  symlinkSync(work, path.join(folder, 'parent'));
  symlinkSync(path.join(folder, 'index.html'), path.join(folder, 'inside.html'));
  url = await startServer(folder);
});

after(() => {
  server?.kill();
  rmSync(work, { recursive: true, force: true });
});

async function get(name) {
  const response = await fetch(new URL(name, url));
  return { status: response.status, type: response.headers.get('content-type'), body: await response.text() };
}

describe('the static server', () => {
  test('listens on 127.0.0.1 only', () => {
    assert.equal(new URL(url).hostname, '127.0.0.1');
  });

  const cases = [
    { name: '/', status: 200, body: '<p>page</p>', type: 'text/html; charset=utf-8' },
    { name: '/sub/data.wasm', status: 200, body: 'wasm', type: 'application/wasm' },
    { name: '/inside.html', status: 200, body: '<p>page</p>' },
    { name: '/missing.html', status: 404 },
    { name: '/sub', status: 404 },
    { name: '/leads-out.txt', status: 404 },
    { name: '/parent/outside.txt', status: 404 },
    { name: '/%2e%2e/outside.txt', status: 404 },
    { name: '/%E0%A4%A', status: 400 },
  ];
  for (const row of cases) {
    test(`${row.name} answers ${row.status}`, async () => {
      const got = await get(row.name);
      assert.equal(got.status, row.status);
      if (row.body !== undefined) assert.equal(got.body, row.body);
      if (row.type !== undefined) assert.equal(got.type, row.type);
    });
  }

  test('a file it cannot read gives 500 and the server goes on', async () => {
    assert.equal((await get('/unreadable.js')).status, 500);
    assert.equal((await get('/')).status, 200);
  });
});
