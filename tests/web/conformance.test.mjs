// SPDX-License-Identifier: GPL-2.0-or-later
// The web page against the table of cases that every build plays (tests/conformance): at
// every key wait and at the end the canvas, in the page's own 4:3 look, is quorbel-render's
// 4:3 picture of the same case and keys, and the exit code and the report are the renderer's. Needs QUORBEL_PAGE_DIR,
// QUORBEL_RENDER and QUORBEL_CONFORMANCE_CASES (the table as quorbel-conformance-cases
// writes it); scripts/suites/web sets them.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { cpSync, existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { serveFolder } from '../../frontends/web/static_server.mjs';
import { Chromium } from './chromium.mjs';
import { readPng } from './png.mjs';
import { Width, canvasRgb, differingPixels, openPage, reachKeyWait, waitForEnd } from './page_driver.mjs';

const pageFolder = process.env.QUORBEL_PAGE_DIR;
const renderer = process.env.QUORBEL_RENDER;
const casesFolder = process.env.QUORBEL_CONFORMANCE_CASES;
const CtrlModifier = 2;  // the protocol's bit for Ctrl

// The browser's key for each name of the scripts (Break: the Ctrl-C the show takes as it).
const BrowserKeys = {
  Space: [' '], Enter: ['Enter'], Esc: ['Escape'], Up: ['ArrowUp'], Down: ['ArrowDown'],
  PgUp: ['PageUp'], PgDn: ['PageDown'], Home: ['Home'], End: ['End'], Break: ['c', { modifiers: CtrlModifier }],
};

// A web server has no directory to hand the page in the text file's place: it answers 404,
// which the page takes as a missing file (error 2, where a file system gives 5).
const NotForAWebServer = new Set(['DirectoryInItsPlace']);

const cases = casesFolder ? readdirSync(casesFolder).sort() : [];
let work;
let browser;
const servers = [];

before(async () => {
  assert.ok(pageFolder && renderer && casesFolder,
    'QUORBEL_PAGE_DIR, QUORBEL_RENDER and QUORBEL_CONFORMANCE_CASES must be set (scripts/suites/web)');
  assert.ok(cases.length > 0, 'no cases in QUORBEL_CONFORMANCE_CASES');
  work = mkdtempSync(path.join(tmpdir(), 'quorbel-web-conformance-'));
  browser = await Chromium.launch();
});

after(async () => {
  await browser?.close();
  for (const server of servers) server.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

const shellQuoted = (word) => `'${word.replaceAll("'", "'\\''")}'`;

// The renderer's run of the case: its pictures in order, the end's, its exit code and report.
// It runs on a terminal (script(1)'s pseudo-terminal), where it draws a failure's report on
// its end picture as the page does on its screen; the terminal ends each line CR CR LF.
function rendered(name, data, keys) {
  const out = path.join(work, `${name}-render`);
  const command = [renderer, '--data-dir', data, '--keys', keys, '--aspect=4:3', out].map(shellQuoted).join(' ');
  const run = spawnSync('script', ['--quiet', '--return', '--command', command, '/dev/null'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const waits = readdirSync(out).filter((file) => file.startsWith('wait-')).sort();
  return {
    waits: waits.map((file) => readPng(readFileSync(path.join(out, file)))),
    end: readPng(readFileSync(path.join(out, 'end.png'))),
    exitCode: run.status,
    report: run.stdout.toString('latin1').replace(/\r+\n/g, '\r\n').replace(/\r\n$/, ''),
  };
}

// The page with the case's text file in place of the sample's, or with none.
function pageWith(name, data) {
  const folder = path.join(work, `${name}-page`);
  cpSync(pageFolder, folder, { recursive: true });
  rmSync(path.join(folder, 'Quorbel.dat'), { force: true });
  const file = path.join(data, 'Quorbel.dat');
  if (existsSync(file) && statSync(file).isFile()) cpSync(file, path.join(folder, 'Quorbel.dat'));
  return folder;
}

// Pixels that differ outside the one cell of the cursor, which blinks at the end of the show.
// In the 4:3 look a cell is 21.6 rows of the picture, and the rows at its edges mix it with
// the cells above and below: the cell spans the rows it touches.
function differingOutsideOneCell(rgb, picture) {
  const { count, first } = differingPixels(rgb, picture);
  if (count === 0) return 0;
  const cellHeight = picture.height / 25;
  const cellX = Math.floor(first.x / 9);
  const cellY = Math.floor(first.y / cellHeight);
  const top = Math.floor(cellY * cellHeight) - 1;
  const bottom = Math.ceil((cellY + 1) * cellHeight);
  let outside = 0;
  for (let y = 0; y < picture.height; ++y) {
    for (let x = 0; x < Width; ++x) {
      const at = (y * Width + x) * 3;
      const same = rgb[at] === picture.rgb[at] && rgb[at + 1] === picture.rgb[at + 1] && rgb[at + 2] === picture.rgb[at + 2];
      if (!same && (Math.floor(x / 9) !== cellX || y < top || y > bottom)) ++outside;
    }
  }
  return outside;
}

describe('the table of cases on the web page', { concurrency: 4, timeout: 240000 }, () => {
  for (const name of cases) {
    test(name, { skip: NotForAWebServer.has(name) && 'a web server serves no directory' }, async () => {
      const data = path.join(casesFolder, name, 'data');
      const keys = readFileSync(path.join(casesFolder, name, 'keys.txt'), 'latin1').trim().split(/ +/);
      const expected = rendered(name, data, keys.join(' '));
      for (const picture of [...expected.waits, expected.end]) {
        assert.equal(picture.height, 540, `quorbel-render wrote ${picture.width}x${picture.height} pictures for --aspect=4:3`);
      }
      const served = await serveFolder(pageWith(name, data));
      servers.push(served.server);
      const page = await openPage(browser, served.url);
      await page.click(300, 200);  // starts the show, and only that
      for (let wait = 0; wait < expected.waits.length; ++wait) {
        await reachKeyWait(page, wait + 1);
        const { count, first } = differingPixels(await canvasRgb(page), expected.waits[wait]);
        assert.equal(count, 0, `key wait ${wait + 1}: ${count} pixels differ, first at ${JSON.stringify(first)}`);
        await page.press(...BrowserKeys[keys[wait]]);
      }
      const end = await waitForEnd(page);
      assert.equal(end.exitCode, expected.exitCode);
      assert.equal(end.report, expected.report);
      assert.equal(differingOutsideOneCell(await canvasRgb(page), expected.end), 0, 'the end screen');
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }
});
