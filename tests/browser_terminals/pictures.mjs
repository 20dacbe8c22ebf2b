// SPDX-License-Identifier: GPL-2.0-or-later
// The renderer's pictures of the show's key waits, as the cells a terminal's player can be
// held to: those the VGA draws in one colour, whatever their glyph.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync } from 'node:fs';
import path from 'node:path';

import { readPng } from '../web/png.mjs';

export const Columns = 80;
export const Rows = 25;
const CellWidth = 9;
const CellHeight = 16;

// title, viewer, logo and info: the renderer's 720x400 pictures of the sample text's show.
export function keyWaitPictures(renderer, dataFolder, work) {
  const out = mkdtempSync(path.join(work, 'render-'));
  execFileSync(renderer, ['--data-dir', dataFolder, out]);
  const read = (name) => readPng(readFileSync(path.join(out, `${name}.png`)));
  return { title: read('title'), viewer: read('viewer'), logo: read('logo'), info: read('info') };
}

const hex = (rgb, offset) =>
  ((rgb[offset] << 16) | (rgb[offset + 1] << 8) | rgb[offset + 2]).toString(16).padStart(6, '0');

// Every cell whose 9x16 pixels are all one colour, as { cell: row * 80 + column, rgb: 'rrggbb' }:
// a blank, a full block, or a glyph in its background's colour. A player draws those the
// same however its font shapes glyphs.
export function uniformCells(picture) {
  const cells = [];
  for (let row = 0; row < Rows; ++row) {
    for (let column = 0; column < Columns; ++column) {
      const first = hex(picture.rgb, ((row * CellHeight) * picture.width + column * CellWidth) * 3);
      let uniform = true;
      for (let y = 0; y < CellHeight && uniform; ++y) {
        for (let x = 0; x < CellWidth && uniform; ++x) {
          const offset = ((row * CellHeight + y) * picture.width + column * CellWidth + x) * 3;
          uniform = hex(picture.rgb, offset) === first;
        }
      }
      if (uniform) cells.push({ cell: row * Columns + column, rgb: first });
    }
  }
  return cells;
}
