// Serves one folder over HTTP on 127.0.0.1, as any static web server would serve the page:
// for a person (scripts/serve-web) and for the browser tests. Not part of the page.
//   node static_server.mjs FOLDER [PORT]     (port 0 or none: any free port)
import { createReadStream, statSync } from 'node:fs';
import { createServer } from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const ContentTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.css': 'text/css; charset=utf-8',
};

// Resolves with the listening server and its address; files outside `folder` are never served.
export function serveFolder(folder, port = 0) {
  const root = path.resolve(folder);
  const server = createServer((request, response) => {
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(root, path.normalize(name));
    let stats = null;
    try {
      stats = statSync(file);
    } catch {
      stats = null;
    }
    if ((file !== root && !file.startsWith(root + path.sep)) || stats === null || !stats.isFile()) {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    response.writeHead(200, {
      'Content-Type': ContentTypes[path.extname(file)] ?? 'application/octet-stream',
      'Content-Length': stats.size,
      'Cache-Control': 'no-cache',
    });
    createReadStream(file).pipe(response);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve({ server, url: `http://127.0.0.1:${server.address().port}/` }));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [folder, port] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: node static_server.mjs FOLDER [PORT]');
    process.exit(2);
  }
  const { url } = await serveFolder(folder, Number(port ?? 0));
  console.log(`Serving ${path.resolve(folder)} at ${url} (Ctrl-C stops)`);
}
