// SPDX-License-Identifier: GPL-2.0-or-later
// The page's static server on its own, run as a person runs it: it serves the folder's
// regular files, refuses what lies outside it (symbolic links included) and keeps serving
// after a file it cannot read, takes only GET and HEAD, and closes a file whose download was
// cut off. Root reads every file, so as root the server runs as nobody.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import {
  chmodSync, copyFileSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readlinkSync, rmSync, symlinkSync, truncateSync,
  writeFileSync,
} from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

const serverScript = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../frontends/web/static_server.mjs');

const LargeFileBytes = 64 * 1024 * 1024;

let work;
let server;
let serverErrors = '';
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
  server = spawn(command[0], command.slice(1), { cwd: work, stdio: ['ignore', 'pipe', 'pipe'] });
  server.stderr.on('data', (bytes) => { serverErrors += bytes; });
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
  // Larger than a socket's buffers take, so that a cut-off download has the file open.
  writeFileSync(path.join(folder, 'large.bin'), '');
  truncateSync(path.join(folder, 'large.bin'), LargeFileBytes);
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

// One request by node's own client (fetch refuses TRACE): its status, headers and body.
function send(method, name) {
  return new Promise((resolve, reject) => {
    const outgoing = request(new URL(name, url), { method, agent: false }, (response) => {
      let body = '';
      response.setEncoding('latin1');
      response.on('data', (chunk) => { body += chunk; });
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body }));
    });
    outgoing.on('error', reject);
    outgoing.end();
  });
}

// Starts a download of `name` and cuts it off once its first bytes came.
function abortedDownload(name) {
  return new Promise((resolve, reject) => {
    const outgoing = request(new URL(name, url), { agent: false }, (response) => {
      response.once('data', () => {
        outgoing.destroy();
        resolve();
      });
    });
    outgoing.on('error', (error) => (outgoing.destroyed ? resolve() : reject(error)));
    outgoing.end();
  });
}

// The server's open files, as its process's /proc entry lists them (sockets aside).
function openFiles() {
  const fds = path.join('/proc', String(server.pid), 'fd');
  return readdirSync(fds).filter((fd) => {
    try {
      return readlinkSync(path.join(fds, fd)).startsWith(work);
    } catch {
      return false;  // closed while it was listed
    }
  }).length;
}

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

  test('answers HEAD with the headers alone, and any other method with 405 and the ones it takes', async () => {
    const head = await send('HEAD', '/index.html');
    assert.equal(head.status, 200);
    assert.equal(head.headers['content-length'], '11');
    assert.equal(head.body, '');
    for (const method of ['POST', 'PUT', 'DELETE', 'TRACE', 'OPTIONS', 'PATCH']) {
      const got = await send(method, '/index.html');
      assert.equal(got.status, 405, method);
      assert.equal(got.headers.allow, 'GET, HEAD', method);
    }
  });

  test('closes the file of every download its client cut off', { skip: !existsSync('/proc/self/fd') && 'no /proc' }, async () => {
    const Downloads = 200;
    for (let started = 0; started < Downloads; started += 20) {
      await Promise.all(Array.from({ length: 20 }, () => abortedDownload('/large.bin')));
    }
    // A bounded poll: the server closes each file once it has seen its client go, itself;
    // node closes a forgotten one only when it collects it, and says so on standard error.
    const deadline = Date.now() + 20000;
    while (openFiles() > 0 && Date.now() < deadline) await new Promise((resolve) => setTimeout(resolve, 50));
    assert.equal(openFiles(), 0, 'files the server still holds open');
    assert.equal((await get('/')).status, 200);
    assert.doesNotMatch(serverErrors, /garbage collection/);
  });

  test('a file it cannot read gives 500 and the server goes on', async () => {
    assert.equal((await get('/unreadable.js')).status, 500);
    assert.equal((await get('/')).status, 200);
  });
});
