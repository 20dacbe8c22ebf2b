// SPDX-License-Identifier: GPL-2.0-or-later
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
import { Chromium, Modifiers } from './chromium.mjs';
import { readPng } from './png.mjs';
import {
  assertCanvasIs, canvasRgb, differingPixels, keyWaits, openPage as openPageIn, pressAndReach, reachKeyWait, waitForEnd, Width,
} from './page_driver.mjs';

const repository = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const pageFolder = process.env.QUORBEL_PAGE_DIR;
const renderer = process.env.QUORBEL_RENDER;
const CtrlModifier = Modifiers.Ctrl;
const Phone = { width: 390, height: 844, deviceScaleFactor: 3, mobile: true };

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
  pictures.sample = render(path.join(repository, 'assets', 'sample'));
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

const openPage = (url, metrics) => openPageIn(browser, url, metrics);

// The centre of an element of the page, in CSS pixels of the viewport.
async function centreOf(page, selector) {
  return page.evaluate(`(() => {
    const box = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
    return { x: box.x + box.width / 2, y: box.y + box.height / 2, width: box.width, height: box.height };
  })()`);
}

async function tap(page, selector) {
  const { x, y } = await centreOf(page, selector);
  await page.touch(x, y);
}

// Everything the live region said, in order, from the moment this is called.
async function listenToLiveRegion(page) {
  await page.evaluate(`(() => {
    window.heard = [];
    new MutationObserver(() => window.heard.push(document.getElementById('spoken').textContent))
      .observe(document.getElementById('spoken'), { childList: true, characterData: true, subtree: true });
  })()`);
}

const heard = (page) => page.evaluate('window.heard');

// axe-core's check of the page as it stands; the rules that fail, with their elements.
async function accessibilityViolations(page) {
  const axe = readFileSync(path.join(repository, 'tests/web/node_modules/axe-core/axe.min.js'), 'utf8');
  await page.evaluate(axe);
  return page.evaluate(`axe.run(document).then((results) => results.violations.map(
    (violation) => violation.id + ': ' + violation.nodes.map((node) => node.target.join(' ')).join(', ')))`);
}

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

  test('on a 390x844 touch screen the whole show plays to its end by taps alone', async () => {
    const page = await openPage(await serve(pageFolder), Phone);
    for (const key of ['ArrowUp', 'ArrowDown', 'PageUp', 'PageDown', 'Escape']) {
      const { width, height } = await centreOf(page, `#touch-keys [data-key=${key}]`);
      assert.ok(width >= 44 && height >= 44, `the ${key} button is ${width}x${height} CSS pixels, too small for a finger`);
    }
    await listenToLiveRegion(page);
    await tap(page, '#start');
    await reachKeyWait(page, 1);
    await assertCanvasIs(page, pictures.sample.title, 'title');
    await tap(page, '#screen');
    await reachKeyWait(page, 2);
    await assertCanvasIs(page, pictures.sample.viewer, "viewer's first page");
    await tap(page, '#touch-keys [data-key=PageDown]');
    await reachKeyWait(page, 3);
    assert.notEqual(differingPixels(await canvasRgb(page), pictures.sample.viewer).count, 0, 'the page button turned no page');
    const screen = await centreOf(page, '#screen');
    await page.touch(screen.x, screen.y - 60, screen.x, screen.y + 60);  // a swipe down: the page before
    await reachKeyWait(page, 4);
    await assertCanvasIs(page, pictures.sample.viewer, "viewer's first page after the swipe");
    await tap(page, '#touch-keys [data-key=ArrowDown]');
    await reachKeyWait(page, 5);
    await tap(page, '#touch-keys [data-key=Escape]');
    await reachKeyWait(page, 6);
    await assertCanvasIs(page, pictures.sample.logo, 'logo');
    await tap(page, '#screen');
    await reachKeyWait(page, 7);
    await assertCanvasIs(page, pictures.sample.info, 'information picture');
    await tap(page, '#screen');
    const end = await waitForEnd(page);
    assert.equal(end.exitCode, 0);

    // What a screen reader heard on the way: the captions, the page of text, the information.
    const said = (await heard(page)).join('\n');
    for (const words of ['Quorbel Online Emag....', '....Coming Soon...', 'Thank you for watching']) {
      assert.ok(said.includes(words), `the live region never said "${words}"`);
    }
    const sample = readFileSync(path.join(repository, 'assets/sample/Quorbel.dat'), 'latin1').split('\r\n');
    const firstLine = sample.find((line) => /[A-Za-z0-9]/.test(line)).trim().replace(/\s+/g, ' ');
    assert.ok(said.includes(firstLine), `the live region never read the text's first line "${firstLine}"`);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('has a visible focus ring, lets Tab leave the screen during the show, and passes the accessibility check', async () => {
    const page = await openPage(await serve(pageFolder));
    assert.deepEqual(await accessibilityViolations(page), [], 'before the show');
    assert.deepEqual(page.failedRequests, [], 'requests that failed (the favicon, for one)');
    await pressAndReach(page, ' ', 1);
    const ring = await page.evaluate(`(() => {
      const style = getComputedStyle(document.activeElement);
      return { id: document.activeElement.id, style: style.outlineStyle, width: parseFloat(style.outlineWidth) };
    })()`);
    assert.equal(ring.id, 'screen');
    assert.ok(ring.style !== 'none' && ring.width >= 2, `the screen's focus ring: ${JSON.stringify(ring)}`);

    await page.press('Tab');
    assert.notEqual(await page.evaluate('document.activeElement.id'), 'screen', 'Tab stayed on the screen');
    assert.equal(await keyWaits(page), 1, 'the show took the Tab');
    await page.press('Tab', { modifiers: Modifiers.Shift });
    assert.equal(await page.evaluate('document.activeElement.id'), 'screen', 'Shift-Tab did not come back to the screen');
    await pressAndReach(page, ' ', 2);
    await pressAndReach(page, 'Escape', 3);
    await pressAndReach(page, ' ', 4);
    await page.press(' ');
    await waitForEnd(page);
    assert.deepEqual(await accessibilityViolations(page), [], 'after the show');
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

// Window widths and device-pixel ratios the page must fit: no sideways scrolling, the screen
// at a whole multiple of its pixels wherever one fits.
test('the screen fits every tested window without a horizontal scroll bar, at whole multiples where one fits', { timeout: 180000 }, async () => {
  const url = await serve(pageFolder);
  const heights = { 390: 844, 768: 1024, 1280: 800, 1920: 1080 };
  const problems = [];
  for (const width of [390, 768, 1280, 1920]) {
    for (const ratio of [1, 1.25, 1.5, 2]) {
      // A page of its own each time: a ratio changed under an open page by the protocol
      // reaches none of the page's events, as a real one does.
      const page = await openPage(url, { width, height: heights[width], deviceScaleFactor: ratio, mobile: width < 768 });
      const seen = await page.evaluate(`(() => {
        const root = document.documentElement;
        const box = document.getElementById('screen').getBoundingClientRect();
        return { scrollWidth: root.scrollWidth, clientWidth: root.clientWidth, left: box.left, right: box.right,
                 scale: box.width * devicePixelRatio / ${Width},
                 stacked: document.getElementById('layout').classList.contains('stacked') };
      })()`);
      await page.close();
      const where = `${width} px wide at ${ratio}`;
      if (seen.scrollWidth > seen.clientWidth) problems.push(`${where}: scrolls sideways (${seen.scrollWidth} > ${seen.clientWidth})`);
      if (seen.left < 0 || seen.right > seen.clientWidth + 0.5) problems.push(`${where}: the screen spans ${seen.left}..${seen.right}`);
      if (seen.scale >= 1 && Math.abs(seen.scale - Math.round(seen.scale)) > 0.01) problems.push(`${where}: scale ${seen.scale}`);
      if (width === 1280 && ratio === 1.25 && !(Math.round(seen.scale) === 2 && seen.stacked)) {
        problems.push(`${where}: scale ${seen.scale}, not 2 with the panel below`);
      }
      if (width === 390 && !(seen.scale < 1)) problems.push(`${where}: scale ${seen.scale}, yet 720 pixels do not fit`);
    }
  }
  assert.deepEqual(problems, []);
});
