// SPDX-License-Identifier: GPL-2.0-or-later
// The page's reader of chosen files on its own (frontends/web/read_in_pieces.js): the whole
// file, piece by piece, never more than a piece at once, kept as its pieces with no bytes for
// a piece of zeros, read back at any place, and a failed piece fails it all.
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

// The whole file as the show's reads see it: a read at a time of `step` bytes.
function readAll(pieced, step) {
  const bytes = new Uint8Array(pieced.size);
  for (let position = 0; position < pieced.size; position += step) {
    assert.equal(pieced.read(bytes, position, step, position), Math.min(step, pieced.size - position));
  }
  return bytes;
}

describe('reading a chosen file in pieces', () => {
  const sparse = new Uint8Array(5000);
  sparse[3] = 1;
  sparse[4999] = 0x1A;
  const cases = [
    { what: 'a file of several pieces and a part', bytes: patterned(10 * 1000 + 123), piece: 1000, pieces: 11, kept: 11 },
    { what: 'a file of exactly one piece', bytes: patterned(4096), piece: 4096, pieces: 1, kept: 1 },
    { what: 'an empty file', bytes: new Uint8Array(0), piece: 64, pieces: 0, kept: 0 },
    { what: 'zeros between data, as a sparse file reads', bytes: sparse, piece: 1024, pieces: 5, kept: 2 },
  ];
  for (const row of cases) {
    test(row.what, async () => {
      const { blob, pieces } = watchedBlob(row.bytes);
      const pieced = await readInPieces(blob, row.piece);
      assert.equal(pieced.size, row.bytes.length);
      assert.equal(pieces.length, row.pieces);
      assert.ok(pieces.every((size) => size <= row.piece), `pieces of ${pieces.join(', ')} bytes`);
      // Pieces of zeros hold no bytes.
      assert.equal(pieced.pieces.filter((piece) => piece !== null).length, row.kept);
      // Reads that end inside a piece, span two, and match the pieces.
      for (const step of [1, 333, row.piece, 2 * row.piece + 7]) {
        assert.deepEqual(readAll(pieced, step), row.bytes, `read ${step} bytes at a time`);
      }
    });
  }

  test('reads at any place of the file into any place of the target, and nothing past its end', async () => {
    const bytes = patterned(2500);
    const pieced = await readInPieces(watchedBlob(bytes).blob, 1000);
    const target = new Uint8Array(1700).fill(0xEE);
    assert.equal(pieced.read(target, 100, 1500, 900), 1500);
    assert.deepEqual(target.subarray(100, 1600), bytes.subarray(900, 2400));
    assert.ok(target.subarray(0, 100).every((byte) => byte === 0xEE) && target.subarray(1600).every((byte) => byte === 0xEE));
    assert.equal(pieced.read(target, 0, 1000, 2400), 100);
    assert.deepEqual(target.subarray(0, 100), bytes.subarray(2400));
    assert.equal(pieced.read(target, 0, 10, 2500), 0);
    assert.equal(pieced.read(target, 0, 10, 9000), 0);
  });

  test('fails as a whole when a piece cannot be read, or comes back shorter', async () => {
    await assert.rejects(readInPieces(watchedBlob(patterned(3000), { failAt: 1 }).blob, 1000), /could not be read/);
    await assert.rejects(readInPieces(watchedBlob(patterned(3000), { shortAt: 2 }).blob, 1000), /changed while it was read/);
  });

  test('holds a file larger than one array may be, at the cost of its data only', async () => {
    // 3 GB of which one piece holds data: no array of the file's size is ever made.
    const size = 3 * 1000 ** 3;
    const piece = 16 * 1024 * 1024;
    const data = patterned(piece);
    const huge = (start, end) => ({
      size: end - start,
      slice(a, b) { return huge(start + a, start + Math.min(b, end - start)); },
      arrayBuffer() {
        return Promise.resolve(start === piece ? data.slice(0, end - start).buffer : new ArrayBuffer(end - start));
      },
    });
    const pieced = await readInPieces(huge(0, size), piece);
    assert.equal(pieced.size, size);
    assert.equal(pieced.pieces.filter((kept) => kept !== null).length, 1);
    const target = new Uint8Array(8);
    assert.equal(pieced.read(target, 0, 8, piece + 3), 8);
    assert.deepEqual(target, data.subarray(3, 11));
    assert.equal(pieced.read(target, 0, 8, size - 4), 4);
    assert.deepEqual(target.subarray(0, 4), new Uint8Array(4));
  });
});
