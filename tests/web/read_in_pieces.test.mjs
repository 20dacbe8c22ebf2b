// SPDX-License-Identifier: GPL-2.0-or-later
// The page's reader of chosen files on its own (frontends/web/read_in_pieces.js): the whole
// file, piece by piece, never more than a piece at once, and a failed piece fails it all.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

const source = readFileSync(
  path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../frontends/web/read_in_pieces.js'), 'utf8');
// The page's script is no module: it is loaded as the page's loader holds it, in one scope.
const readInPieces = new Function(`${source}\nreturn readInPieces;`)();

// A Blob that remembers the size of every piece read of it, and may fail or shrink one.
function watchedBlob(bytes, { failAt = -1, shortAt = -1 } = {}) {
  const blob = new Blob([bytes]);
  const pieces = [];
  const watch = (from, start, end) => ({
    size: end - start,
    slice(a, b) { return watch(from, start + a, start + Math.min(b, end - start)); },
    arrayBuffer() {
      pieces.push(end - start);
      if (pieces.length - 1 === failAt) return Promise.reject(new DOMException('could not be read', 'NotReadableError'));
      const cut = pieces.length - 1 === shortAt ? 1 : 0;
      return from.slice(start, end - cut).arrayBuffer();
    },
  });
  return { blob: watch(blob, 0, bytes.length), pieces };
}

function patterned(length) {
  const bytes = new Uint8Array(length);
  for (let i = 0; i < length; ++i) bytes[i] = (i * 7 + (i >> 8)) & 0xFF;
  return bytes;
}

describe('reading a chosen file in pieces', () => {
  const cases = [
    { what: 'a file of several pieces and a part', bytes: patterned(10 * 1000 + 123), piece: 1000, pieces: 11 },
    { what: 'a file of exactly one piece', bytes: patterned(4096), piece: 4096, pieces: 1 },
    { what: 'an empty file', bytes: new Uint8Array(0), piece: 64, pieces: 0 },
    { what: 'zeros between data, as a sparse file reads', bytes: (() => {
      const bytes = new Uint8Array(5000);
      bytes[3] = 1;
      bytes[4999] = 0x1A;
      return bytes;
    })(), piece: 1024, pieces: 5 },
  ];
  for (const row of cases) {
    test(row.what, async () => {
      const { blob, pieces } = watchedBlob(row.bytes);
      const read = await readInPieces(blob, row.piece);
      assert.deepEqual(read, row.bytes);
      assert.equal(pieces.length, row.pieces);
      assert.ok(pieces.every((size) => size <= row.piece), `pieces of ${pieces.join(', ')} bytes`);
    });
  }

  test('fails as a whole when a piece cannot be read, or comes back shorter', async () => {
    await assert.rejects(readInPieces(watchedBlob(patterned(3000), { failAt: 1 }).blob, 1000), /could not be read/);
    await assert.rejects(readInPieces(watchedBlob(patterned(3000), { shortAt: 2 }).blob, 1000), /changed while it was read/);
  });

  test('fails, and reads nothing, where the file is larger than an array can hold', async () => {
    let read = false;
    const huge = { size: 2 ** 53, slice() { read = true; return this; } };
    await assert.rejects(readInPieces(huge, 1000), RangeError);
    assert.equal(read, false);
  });
});
