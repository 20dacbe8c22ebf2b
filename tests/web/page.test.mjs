// The web page in headless Chromium: served from 127.0.0.1 as any static server would,
// driven by real input events, its canvas compared with the renderer's pictures.
// Needs QUORBEL_PAGE_DIR (the built page) and QUORBEL_RENDER (quorbel-render); scripts/suites/web sets both.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { serveFolder } from '../../frontends/web/static_server.mjs';
import { Chromium } from './chromium.mjs';
import { readPng } from './png.mjs';
import { assertCanvasIs, canvasRgb, differingPixels, keyWaits, openPage as openPageIn, pressAndReach, reachKeyWait, waitForEnd } from './page_driver.mjs';

const repository = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const pageFolder = process.env.QUORBEL_PAGE_DIR;
const renderer = process.env.QUORBEL_RENDER;
const CtrlModifier = 2;  // the protocol's bit for Ctrl

// A text of its own for the file-choice tests: a page the sample does not have.
const ChosenText = 'A file of our own\r\n\r\nchosen on the page: \xe9t\xe9, 10\xb0C, \x1b\r\n';

let work;
let browser;
let servers = [];
const pictures = {};  // sample: the renderer's pictures of the sample; chosen: of ChosenText

function render(dataFolder) {
  const out = mkdtempSync(path.join(work, 'render-'));
  execFileSync(renderer, ['--data-dir', dataFolder, out]);
  const read = (name) => readPng(readFileSync(path.join(out, `${name}.png`)));
  return { title: read('title'), viewer: read('viewer'), logo: read('logo'), info: read('info') };
}

async function serve(folder) {
  const served = await serveFolder(folder);
  servers.push(served.server);
  return served.url;
}

before(async () => {
  assert.ok(pageFolder && renderer, 'QUORBEL_PAGE_DIR and QUORBEL_RENDER must be set (scripts/suites/web)');
  work = mkdtempSync(path.join(tmpdir(), 'quorbel-web-test-'));
  pictures.sample = render(path.join(repository, 'sample'));
  const chosenFolder = path.join(work, 'chosen');
  cpSync(pageFolder, path.join(work, 'page-without-file'), { recursive: true });
  rmSync(path.join(work, 'page-without-file', 'Quorbel.dat'));
  writeFileSync(path.join(work, 'chosen.txt'), Buffer.from(ChosenText, 'latin1'));
  cpSync(path.join(work, 'chosen.txt'), path.join(chosenFolder, 'Quorbel.dat'));
  pictures.chosen = render(chosenFolder);
  browser = await Chromium.launch();
});

after(async () => {
  await browser?.close();
  for (const server of servers) server.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

const openPage = (url) => openPageIn(browser, url);

test('the page is one folder of at most 250 KB: its HTML file, the loader and the WebAssembly', () => {
  const sizes = ['index.html', 'quorbel.js', 'quorbel.wasm'].map((name) => statSync(path.join(pageFolder, name)).size);
  const total = sizes.reduce((sum, size) => sum + size, 0);
  assert.ok(total <= 250 * 1000, `the page takes ${total} bytes`);
});

describe('the show on the web page', { concurrency: true, timeout: 240000 }, () => {
  test('plays the sample as the renderer draws it, pages with real keys and ends with exit code 0', async () => {
    const page = await openPage(await serve(pageFolder));
    await page.press(' ');  // starts the show, and only that
    await reachKeyWait(page, 1);
    await assertCanvasIs(page, pictures.sample.title, 'title');

    await pressAndReach(page, ' ', 2);
    await assertCanvasIs(page, pictures.sample.viewer, "viewer's first page");
    await pressAndReach(page, 'PageDown', 3);
    assert.notEqual(differingPixels(await canvasRgb(page), pictures.sample.viewer).count, 0, 'PgDn turned no page');
    await pressAndReach(page, 'ArrowDown', 4);
    await pressAndReach(page, 'ArrowUp', 5);
    await pressAndReach(page, 'PageUp', 6);
    await assertCanvasIs(page, pictures.sample.viewer, "viewer's first page after PgUp");

    await pressAndReach(page, 'Escape', 7);
    await assertCanvasIs(page, pictures.sample.logo, 'logo');
    await pressAndReach(page, 'Enter', 8);
    await assertCanvasIs(page, pictures.sample.info, 'information picture');
    await page.press('x');
    const end = await waitForEnd(page);
    assert.equal(end.exitCode, 0);
    assert.equal(end.report, '');
    assert.match(end.status, /exit code 0/);
    assert.ok(end.playAgainShown, 'no "Play again" at the end');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('Ctrl-C ends the show with exit code 255, and "Play again" starts it anew', async () => {
    const page = await openPage(await serve(pageFolder));
    await page.click(300, 200);  // a click on the screen starts the show too
    await reachKeyWait(page, 1);
    await page.press('c', { modifiers: CtrlModifier });
    const end = await waitForEnd(page);
    assert.equal(end.exitCode, 255);
    assert.equal(end.report, '');

    await page.evaluate("document.getElementById('play-again').click()");
    await page.waitFor("document.body.dataset.state === 'playing'");
    await reachKeyWait(page, 1);
    await assertCanvasIs(page, pictures.sample.title, 'title of the second show');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('without Quorbel.dat the report is drawn on the screen and shown beside it; a chosen file then plays', async () => {
    const page = await openPage(await serve(path.join(work, 'page-without-file')));
    await pressAndReach(page, 'Enter', 1);
    const before = await canvasRgb(page);
    await page.press(' ');
    const end = await waitForEnd(page);
    assert.equal(end.exitCode, 2);
    assert.match(end.report, /^Runtime error 002 at [0-9A-F]{4}:[0-9A-F]{4}\.?$/);
    assert.ok(end.playAgainShown);
    const after = await canvasRgb(page);
    assert.ok(!after.equals(before), 'the report is not on the screen');

    // The file button: choosing a file after the end plays it at once.
    const { root } = await page.send('DOM.getDocument');
    const { nodeId } = await page.send('DOM.querySelector', { nodeId: root.nodeId, selector: '#file-choice' });
    await page.send('DOM.setFileInputFiles', { nodeId, files: [path.join(work, 'chosen.txt')] });
    await page.waitFor("document.body.dataset.state === 'playing'");
    await reachKeyWait(page, 1);
    await pressAndReach(page, ' ', 2);
    await assertCanvasIs(page, pictures.chosen.viewer, 'viewer showing the chosen file');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('a text file dropped on the page during the show plays instead, from the start', async () => {
    const page = await openPage(await serve(pageFolder));
    await pressAndReach(page, ' ', 1);
    const drag = { items: [], files: [path.join(work, 'chosen.txt')], dragOperationsMask: 1 };
    for (const type of ['dragEnter', 'dragOver', 'drop']) {
      await page.send('Input.dispatchDragEvent', { type, x: 300, y: 200, data: drag });
    }
    await page.waitFor('QuorbelPage.keyWaits() === 0', { what: 'the show to start again' });
    await reachKeyWait(page, 1);
    await assertCanvasIs(page, pictures.chosen.title, 'title');
    await pressAndReach(page, ' ', 2);
    await assertCanvasIs(page, pictures.chosen.viewer, 'viewer showing the dropped file');
    assert.equal(await keyWaits(page), 2);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});
