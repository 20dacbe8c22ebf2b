// SPDX-License-Identifier: GPL-2.0-or-later
// asciinema-player (from the npm registry, at the version the lock file names) in headless
// Chromium, showing a recording frame by frame: the colour it paints at the centre of each
// cell, at the time of each output event.
import { copyFileSync, mkdtempSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { serveFolder } from '../../frontends/web/static_server.mjs';
import { Columns, Rows } from './pictures.mjs';

const bundle = path.join(path.dirname(fileURLToPath(import.meta.url)), 'node_modules/asciinema-player/dist/bundle');

// An asciicast v2's events: [time, type, data] each, after its header line.
export function castEvents(cast) {
  return cast.split('\n').slice(1).filter((line) => line.trim() !== '').map((line) => JSON.parse(line));
}

// The player draws each cell's background, and block glyphs, on its canvas at 8x24 pixels a
// cell inside a margin of 10 and 14 (BLOCK_H_RES, BLOCK_V_RES, PADDING_X and PADDING_Y in its
// terminal view); the text of other glyphs lies above it in the page.
const PlayerPage = `<!DOCTYPE html>
<html><head><meta charset="utf-8"><link rel="stylesheet" href="asciinema-player.css"></head>
<body><div id="player"></div>
<script src="asciinema-player.min.js"></script>
<script>
  const player = AsciinemaPlayer.create('show.cast', document.getElementById('player'),
                                        { cols: ${Columns}, rows: ${Rows}, preload: true });
  const painted = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  window.cellsAt = async (time) => {
    await player.seek(time);
    await painted();
    const canvas = document.querySelector('.ap-term canvas');
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const cells = [];
    for (let row = 0; row < ${Rows}; ++row) {
      for (let column = 0; column < ${Columns}; ++column) {
        const offset = ((14 + row * 24 + 12) * canvas.width + 10 + column * 8 + 4) * 4;
        cells.push(((pixels[offset] << 16) | (pixels[offset + 1] << 8) | pixels[offset + 2]).toString(16).padStart(6, '0'));
      }
    }
    return cells;
  };
  document.body.dataset.state = 'ready';
</script></body></html>`;

export async function openPlayer(browser, cast, work) {
  const folder = mkdtempSync(path.join(work, 'player-'));
  for (const file of ['asciinema-player.min.js', 'asciinema-player.css']) {
    copyFileSync(path.join(bundle, file), path.join(folder, file));
  }
  writeFileSync(path.join(folder, 'index.html'), PlayerPage);
  writeFileSync(path.join(folder, 'show.cast'), cast);
  const { server, url } = await serveFolder(folder);
  const page = await browser.newPage();
  await page.goto(url);
  await page.waitFor("document.body?.dataset.state === 'ready'", { what: 'the player to load' });
  return {

    // Each output event's picture, in order: { time, cells: ['rrggbb', ...] }.
    async frames() {
      const times = [...new Set(castEvents(cast).filter(([, type]) => type === 'o').map(([time]) => time))];
      const frames = [];
      for (const time of times) frames.push({ time, cells: await page.evaluate(`cellsAt(${time})`) });
      return frames;
    },
    async close() {
      await page.close();
      server.close();
    },
  };
}
