// SPDX-License-Identifier: GPL-2.0-or-later
// A program on a real pseudo-terminal (node-pty) bridged by a WebSocket (ws) to an 80x25
// xterm.js terminal in a page of headless Chromium, as web consoles run terminal programs:
// xterm.js with its default options, drawn by its DOM renderer or by its WebGL addon. The
// packages come from the npm registry, at the versions the lock file names.
import { copyFileSync, mkdtempSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import pty from 'node-pty';
import { WebSocketServer } from 'ws';

import { serveFolder } from '../../frontends/web/static_server.mjs';
import { readPng } from '../web/png.mjs';
import { Columns, Rows } from './pictures.mjs';

const modules = path.join(path.dirname(fileURLToPath(import.meta.url)), 'node_modules');
const Files = {
  'xterm.js': '@xterm/xterm/lib/xterm.js',
  'xterm.css': '@xterm/xterm/css/xterm.css',
  'addon-webgl.js': '@xterm/addon-webgl/lib/addon-webgl.js',
};

// What the terminal sends (its answers and the keys typed) goes to the socket once it is
// open, and is kept for paletteAnswers() as well.
const page = (renderer) => `<!DOCTYPE html>
<html><head><meta charset="utf-8"><link rel="stylesheet" href="xterm.css"></head>
<body style="margin: 0"><div id="terminal"></div>
<script src="xterm.js"></script><script src="addon-webgl.js"></script>
<script>
  const terminal = new Terminal({ cols: ${Columns}, rows: ${Rows} });
  terminal.open(document.getElementById('terminal'));
  if (${JSON.stringify(renderer)} === 'webgl') terminal.loadAddon(new WebglAddon.WebglAddon());
  let socket = null;
  let sent = '';
  terminal.onData((data) => {
    sent += data;
    if (socket?.readyState === WebSocket.OPEN) socket.send(data);
  });
  window.connect = (url) => new Promise((resolve, reject) => {
    socket = new WebSocket(url);
    socket.onmessage = (event) => terminal.write(event.data);
    socket.onopen = resolve;
    socket.onerror = () => reject(new Error('the WebSocket did not open'));
  });
  // The 16 slots' colours as the terminal answers OSC 4 queries, one answer each.
  window.paletteAnswers = () => new Promise((resolve) => {
    sent = '';
    let queries = '';
    for (let slot = 0; slot < 16; ++slot) queries += '\\x1b]4;' + slot + ';?\\x1b\\\\';
    terminal.write(queries, () => setTimeout(() => resolve(sent.split('\\x1b\\\\').filter(Boolean)), 0));
  });
  window.screenBox = () => {
    const box = document.querySelector('.xterm-screen').getBoundingClientRect();
    return { x: box.x, y: box.y, width: box.width, height: box.height };
  };
  terminal.focus();
  document.body.dataset.state = 'ready';
</script></body></html>`;

// Opens the page, then, once it is connected, starts `program` in `directory` on an 80x25
// pseudo-terminal. exited resolves with the program's exit code.
export async function openXterm(browser, { renderer, program, directory, work }) {
  const folder = mkdtempSync(path.join(work, `xterm-${renderer}-`));
  for (const [name, file] of Object.entries(Files)) copyFileSync(path.join(modules, file), path.join(folder, name));
  writeFileSync(path.join(folder, 'index.html'), page(renderer));
  const { server, url } = await serveFolder(folder);
  const sockets = new WebSocketServer({ host: '127.0.0.1', port: 0 });
  await new Promise((resolve) => sockets.once('listening', resolve));
  let child = null;
  const exited = new Promise((resolve) => {
    sockets.once('connection', (socket) => {
      const environment = { ...process.env, TERM: 'xterm-256color' };
      for (const name of ['COLORTERM', 'ASCIINEMA_REC', 'TMUX', 'STY']) delete environment[name];
      child = pty.spawn(program, [], { name: 'xterm-256color', cols: Columns, rows: Rows, cwd: directory, env: environment });
      child.onData((data) => socket.send(data));
      socket.on('message', (data) => child.write(data.toString()));
      child.onExit(({ exitCode }) => resolve(exitCode));
    });
  });
  const browserPage = await browser.newPage();
  await browserPage.send('Emulation.setDeviceMetricsOverride', { width: 1024, height: 768, deviceScaleFactor: 1, mobile: false });
  await browserPage.goto(url);
  await browserPage.waitFor("document.body?.dataset.state === 'ready'", { what: 'xterm.js to load' });
  const ownPalette = await browserPage.evaluate('paletteAnswers()');
  await browserPage.evaluate(`connect('ws://127.0.0.1:${sockets.address().port}')`);
  return {
    page: browserPage,
    ownPalette,
    exited,
    // The colour shown at the centre of each cell, as 'rrggbb', from a screenshot.
    async cells() {
      const box = await browserPage.evaluate('screenBox()');
      const shot = readPng(await browserPage.screenshot());
      const cells = [];
      for (let row = 0; row < Rows; ++row) {
        for (let column = 0; column < Columns; ++column) {
          const x = Math.floor(box.x + ((column + 0.5) * box.width) / Columns);
          const y = Math.floor(box.y + ((row + 0.5) * box.height) / Rows);
          const offset = (y * shot.width + x) * 3;
          const rgb = (shot.rgb[offset] << 16) | (shot.rgb[offset + 1] << 8) | shot.rgb[offset + 2];
          cells.push(rgb.toString(16).padStart(6, '0'));
        }
      }
      return cells;
    },
    paletteAnswers: () => browserPage.evaluate('paletteAnswers()'),
    async close() {
      child?.kill();
      await browserPage.close();
      sockets.close();
      server.close();
    },
  };
}
