// SPDX-License-Identifier: GPL-2.0-or-later
// The show in xterm.js, through a real pseudo-terminal and a WebSocket, in headless
// Chromium, with both of its renderers: played by real key events to its end, each key
// wait compared with the renderer's pictures, the title's fade seen in many levels, and
// the terminal left with the last picture standing and its own palette.
// Needs QUORBEL_PROGRAM (quorbel) and QUORBEL_RENDER (quorbel-render); scripts/suites/browser-terminals sets both.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { uniformCells } from './pictures.mjs';
import { program, sampleFolder, useShowFixture } from './show_fixture.mjs';
import { openXterm } from './xterm_bridge.mjs';

const WaitLimitMs = 90000;
const fixture = useShowFixture('xtermjs');

const matching = (cells, wanted) => wanted.filter(({ cell, rgb }) => cells[cell] === rgb).length;

// Polls the screen until every cell that the renderer draws in one colour shows it, a
// bounded wait; `seen` is given each screen on the way.
async function reach(terminal, name, seen = () => {}) {
  const wanted = uniformCells(fixture.pictures[name]);
  const deadline = Date.now() + WaitLimitMs;
  let best = 0;
  for (;;) {
    const cells = await terminal.cells();
    seen(cells);
    const matched = matching(cells, wanted);
    if (matched === wanted.length) return;
    best = Math.max(best, matched);
    if (Date.now() > deadline) {
      assert.fail(`the ${name} picture was not shown in the renderer's colours (at best ${best} of ${wanted.length} cells)`);
    }
  }
}

function brightness(rgb) {
  const value = parseInt(rgb, 16);
  return (value >> 16) + ((value >> 8) & 0xff) + (value & 0xff);
}

describe('the show in xterm.js through a real pty', () => {
  for (const rendererName of ['dom', 'webgl']) {
    test(`with the ${rendererName} renderer`, async () => {
      const terminal = await openXterm(fixture.browser, { renderer: rendererName, program, directory: sampleFolder, work: fixture.work });
      try {
        // The title's fade-in, as the screenshots on the way catch it: its brightest cell
        // passes through many levels (the show's 50 steps; screenshots see a share of them).
        const titleCells = uniformCells(fixture.pictures.title);
        const brightest = titleCells.reduce((best, next) => (brightness(next.rgb) > brightness(best.rgb) ? next : best));
        const levels = new Set();
        await reach(terminal, 'title', (cells) => levels.add(cells[brightest.cell]));
        assert.ok(levels.size >= 8, `the title fades in in steps (${levels.size} levels of ${brightest.rgb} seen)`);
        await terminal.page.press(' ');
        await reach(terminal, 'viewer');
        await terminal.page.press('Escape');
        await reach(terminal, 'logo');
        await terminal.page.press(' ');
        await reach(terminal, 'info');
        await terminal.page.press(' ');
        assert.equal(await terminal.exited, 0, 'the show ends with exit code 0');
        // The last picture stays as it was, on black, under the terminal's own cursor, and
        // the palette is xterm.js's own again. The program's last output may reach the page
        // after its exit is known: a bounded poll waits for it.
        const wanted = uniformCells(fixture.pictures.info);
        const deadline = Date.now() + 10000;
        for (;;) {
          const cursor = await terminal.page.evaluate('terminal.buffer.active.cursorY * 80 + terminal.buffer.active.cursorX');
          const standing = await terminal.cells();
          const palette = await terminal.paletteAnswers();
          const off = wanted.filter(({ cell, rgb }) => cell !== cursor && standing[cell] !== rgb);
          const paletteBack = JSON.stringify(palette) === JSON.stringify(terminal.ownPalette);
          if ((off.length === 0 && paletteBack) || Date.now() > deadline) {
            assert.equal(off.length, 0, `the information picture stays in its colours, on black (${off.length} cells differ${off.length > 0 ? `, the first shows #${standing[off[0].cell]}` : ''})`);
            assert.deepEqual(palette, terminal.ownPalette, 'the palette is given back');
            break;
          }
        }
      } finally {
        await terminal.close();
      }
    });
  }
});
