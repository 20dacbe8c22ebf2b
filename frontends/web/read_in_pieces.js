// SPDX-License-Identifier: GPL-2.0-or-later
// Reads a file the person chose or dropped (a Blob) a piece at a time, and keeps it as
// those pieces: browsers refuse to read a file of 2 GB or more in one go (Blob.arrayBuffer),
// and some cannot hold one in one array, while the show, as on every other host, takes any
// file its loader takes. A piece of zeros is kept as nothing at all, since it reads as
// zeros: a sparse file costs no more than its data.
// Appended before page.js to the module's loader; tests/web loads it on its own.
function readInPieces(blob, pieceBytes) {
  var size = blob.size;
  var pieces = [];

  function isZero(piece) {
    var words = piece.byteLength % 4 === 0 ? new Uint32Array(piece.buffer, piece.byteOffset, piece.byteLength / 4) : piece;
    for (var i = 0; i < words.length; ++i) {
      if (words[i] !== 0) return false;
    }
    return true;
  }

  // Copies up to `length` bytes from `position` of the file into `target` at `targetOffset`;
  // returns how many there were, 0 at or past the end.
  function read(target, targetOffset, length, position) {
    var count = Math.max(0, Math.min(length, size - position));
    var copied = 0;
    while (copied < count) {
      var at = position + copied;
      var piece = pieces[Math.floor(at / pieceBytes)];
      var inPiece = at % pieceBytes;
      var step = Math.min(count - copied, pieceBytes - inPiece);
      if (piece === null) target.fill(0, targetOffset + copied, targetOffset + copied + step);
      else target.set(piece.subarray(inPiece, inPiece + step), targetOffset + copied);
      copied += step;
    }
    return count;
  }

  function next(offset) {
    if (offset >= size) return { size: size, pieces: pieces, read: read };
    var end = Math.min(offset + pieceBytes, size);
    return blob.slice(offset, end).arrayBuffer().then(function (buffer) {
      // A file that shrank while it was read is not the file that was chosen.
      if (buffer.byteLength !== end - offset) throw new Error('the file changed while it was read');
      var piece = new Uint8Array(buffer);
      pieces.push(isZero(piece) ? null : piece);
      return next(end);
    });
  }
  return Promise.resolve(0).then(next);
}
