// SPDX-License-Identifier: GPL-2.0-or-later
// Reads a file the person chose or dropped (a Blob) into one array, a piece at a time:
// browsers refuse to read a file of 2 GB or more in one go (Blob.arrayBuffer), while the
// show, as on every other host, takes any file its loader takes. Pieces of zero bytes are
// not copied, since the array starts as zeros: a sparse file costs no more than its data.
// Appended before page.js to the module's loader; tests/web loads it on its own.
function readInPieces(blob, pieceBytes) {
  // The array first: where the browser cannot hold the file, the promise says so at once.
  return Promise.resolve().then(function () {
    var bytes = new Uint8Array(blob.size);
    var offset = 0;
    function isZero(piece) {
      var words = piece.byteLength % 4 === 0 ? new Uint32Array(piece.buffer, piece.byteOffset, piece.byteLength / 4) : piece;
      for (var i = 0; i < words.length; ++i) {
        if (words[i] !== 0) return false;
      }
      return true;
    }
    function next() {
      if (offset >= bytes.length) return bytes;
      var end = Math.min(offset + pieceBytes, bytes.length);
      return blob.slice(offset, end).arrayBuffer().then(function (buffer) {
        // A file that shrank while it was read is not the file that was chosen.
        if (buffer.byteLength !== end - offset) throw new Error('the file changed while it was read');
        var piece = new Uint8Array(buffer);
        if (!isZero(piece)) bytes.set(piece, offset);
        offset = end;
        return next();
      });
    }
    return next();
  });
}
