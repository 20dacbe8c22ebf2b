// SPDX-License-Identifier: GPL-2.0-or-later
// Serves one folder over HTTP on 127.0.0.1, as any static web server would serve the page:
// for a person (scripts/serve-web) and for the browser tests. Not part of the page.
//   node static_server.mjs FOLDER [PORT [HOST]]   (port 0 or none: any free port;
//                                                  host 127.0.0.1 unless given)
import { open, realpath, stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import path from 'node:path';
import { pipeline } from 'node:stream/promises';
import { fileURLToPath } from 'node:url';

const ContentTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.css': 'text/css; charset=utf-8',
};

function refuse(response, status) {
  if (response.headersSent) {
    response.destroy();  // mid-file: only the cut connection can tell the client
    return;
  }
  response.writeHead(status, { 'Content-Type': 'text/plain' }).end(status === 404 ? 'not found\n' : 'cannot read\n');
}

// The regular file that `name` (a decoded URL path) names inside `root` (a real path),
// opened, or the status that refuses it. Symbolic links are followed, and a file whose
// real path lies outside the folder is refused as missing. Nothing but a regular file is
// opened: a named pipe would hold the open until a writer came.
async function find(root, name) {
  const real = await realpath(path.join(root, path.normalize(name))).catch(() => null);
  if (real === null || !real.startsWith(root + path.sep)) return { status: 404 };
  const stats = await stat(real).catch(() => null);
  if (stats === null || !stats.isFile()) return { status: 404 };
  const file = await open(real, 'r').catch(() => null);
  if (file === null) return { status: 500 };
  return { status: 200, file, real, size: stats.size };
}

// A static folder is only read: every other method is refused, saying which ones it takes.
const AllowedMethods = ['GET', 'HEAD'];

async function answer(root, request, response) {
  if (!AllowedMethods.includes(request.method)) {
    response.writeHead(405, { Allow: AllowedMethods.join(', '), 'Content-Type': 'text/plain' }).end('method not allowed\n');
    return;
  }
  let name;
  try {
    name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
  } catch {
    response.writeHead(400).end();
    return;
  }
  if (name.endsWith('/')) name += 'index.html';
  const found = await find(root, name);
  if (found.status !== 200) {
    refuse(response, found.status);
    return;
  }
  response.writeHead(200, {
    'Content-Type': ContentTypes[path.extname(found.real)] ?? 'application/octet-stream',
    'Content-Length': found.size,
    'Cache-Control': 'no-cache',
  });
  if (request.method === 'HEAD') {
    await found.file.close();
    response.end();
    return;
  }
  // The file closes when it has been sent, and as soon as the client goes away before
  // that: pipeline ends the read stream, which closes its file, on either side's end.
  await pipeline(found.file.createReadStream(), response).catch(() => refuse(response, 500));
}

// Resolves with the listening server and its address. Only regular files whose real path
// lies inside `folder` are served; an error on any file gives 404 or 500 and the server
// goes on. It listens on `host`: 127.0.0.1 unless told otherwise.
export async function serveFolder(folder, port = 0, host = '127.0.0.1') {
  const root = await realpath(path.resolve(folder));
  const server = createServer((request, response) => {
    answer(root, request, response).catch(() => refuse(response, 500));
  });
  server.on('clientError', (error, socket) => socket.destroy());
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      const address = server.address();
      const shown = address.family === 'IPv6' ? `[${address.address}]` : address.address;
      resolve({ server, url: `http://${shown}:${address.port}/` });
    });
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [folder, port, host] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: node static_server.mjs FOLDER [PORT [HOST]]');
    process.exit(2);
  }
  const { url } = await serveFolder(folder, Number(port ?? 0), host ?? '127.0.0.1');
  console.log(`Serving ${path.resolve(folder)} at ${url} (Ctrl-C stops)`);
}
