// SPDX-License-Identifier: GPL-2.0-or-later
// The web page in headless Chromium: served from 127.0.0.1 as any static server would,
// driven by real input events, its canvas compared with the renderer's pictures, in the
// 4:3 look and with square pixels.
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
  assertCanvasIs, assertLargeFilePlays, canvasRgb, differingPixels, fitProblems, keyWaits, LargeFileTimeoutMs, measureFit,
  openPage as openPageIn, pressAndReach, reachKeyWait, waitForEnd, writeLargeFile,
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
// sample: the renderer's 4:3 pictures of the sample; square: with square pixels; chosen:
// the 4:3 pictures of ChosenText.
const pictures = {};

function render(dataFolder, aspect = '4:3') {
  const out = mkdtempSync(path.join(work, 'render-'));
  execFileSync(renderer, ['--data-dir', dataFolder, `--aspect=${aspect}`, out]);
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
  pictures.square = render(path.join(repository, 'assets', 'sample'), 'square');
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
const lastHeard = async (page) => (await heard(page)).at(-1).replace(/\u00a0$/, '');

// The sample's text file, line by line, and what the live region says of line `number`
// (from 1) when a line step brings it into view.
const sampleLines = () => readFileSync(path.join(repository, 'assets/sample/Quorbel.dat'), 'latin1').split('\r\n');
function lineAsSaid(number) {
  const line = sampleLines()[number - 1];
  return /[A-Za-z0-9]/.test(line) ? `${line.trim().replace(/\s+/g, ' ')}\n` : 'blank\n';
}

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
    // The look changes at once, on the screen as it stands, and the address keeps it.
    await page.evaluate("document.getElementById('square-pixels').click()");
    await assertCanvasIs(page, pictures.square.viewer, "viewer's first page with square pixels");
    assert.match(await page.evaluate('location.search'), /pixels=square/);
    await page.evaluate("document.getElementById('square-pixels').click()");
    await assertCanvasIs(page, pictures.sample.viewer, "viewer's first page back in 4:3");
    assert.equal(await page.evaluate('location.search'), '');

    await listenToLiveRegion(page);
    await pressAndReach(page, 'PageDown', 3);
    assert.notEqual(differingPixels(await canvasRgb(page), pictures.sample.viewer).count, 0, 'PgDn turned no page');
    // A line step says the line that came into view (the page showed lines 24 to 46), alone.
    await pressAndReach(page, 'ArrowDown', 4);
    assert.equal(await lastHeard(page), lineAsSaid(47));
    await pressAndReach(page, 'ArrowUp', 5);
    assert.equal(await lastHeard(page), lineAsSaid(24));
    assert.equal((await heard(page)).length, 3, 'said more than the page and the two lines');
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

  test('Ctrl-C ends the show with exit code 255, and "Play again" starts it anew; ?pixels=square asks for square pixels', async () => {
    const page = await openPage(`${await serve(pageFolder)}?pixels=square`);
    assert.equal(await page.evaluate("document.getElementById('square-pixels').checked"), true);
    // Before the show has drawn anything the canvas takes each look's shape.
    const shape = "(() => { const canvas = document.getElementById('screen'); return canvas.height / canvas.width; })()";
    assert.ok(Math.abs(await page.evaluate(shape) - 400 / 720) < 0.01);
    await page.evaluate("document.getElementById('square-pixels').click()");
    assert.ok(Math.abs(await page.evaluate(shape) - 540 / 720) < 0.01);
    await page.evaluate("document.getElementById('square-pixels').click()");
    await page.click(300, 200);  // a click on the screen starts the show too
    await reachKeyWait(page, 1);
    await assertCanvasIs(page, pictures.square.title, 'title with square pixels');
    await page.press('c', { modifiers: CtrlModifier });
    const end = await waitForEnd(page);
    assert.equal(end.exitCode, 255);
    assert.equal(end.report, '');

    await page.evaluate("document.getElementById('play-again').click()");
    await page.waitFor("document.body.dataset.state === 'playing'");
    await reachKeyWait(page, 1);
    await assertCanvasIs(page, pictures.square.title, 'title of the second show');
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
    await page.chooseFile('#file-choice', path.join(work, 'chosen.txt'));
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
    for (const words of ['Quorbel Online Emag....', '....Coming Soon...', 'QUORBEL ONLINE EMAG\n', '\nquorbel\n',
      'Thank you for watching']) {
      assert.ok(said.includes(words), `the live region never said "${words}"`);
    }
    const firstLine = sampleLines().find((line) => /[a-z]{2}/.test(line)).trim().replace(/\s+/g, ' ');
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

// Windows and device-pixel ratios the page must fill (fitProblems says how).
test('the picture fills every tested window in either look, crisp at every pixel ratio', { timeout: 240000 }, async () => {
  const url = await serve(pageFolder);
  const sizes = [[390, 844], [768, 1024], [1280, 800], [1920, 1080]];
  const problems = [];
  for (const look of ['', '?pixels=square']) {
    for (const [width, height] of sizes) {
      for (const ratio of [1, 1.5, 2, 3]) {
        // A page of its own each time: a ratio changed under an open page by the protocol
        // reaches none of the page's events, as a real one does.
        const page = await openPage(url + look, { width, height, deviceScaleFactor: ratio, mobile: width < 768 });
        const seen = await measureFit(page);
        await page.close();
        problems.push(...fitProblems(seen, { where: `${width}x${height} at ${ratio}${look}`, ratio, pictureHeight: look ? 400 : 540 }));
      }
    }
  }
  assert.deepEqual(problems, []);
});

test('at a whole multiple the canvas shows each pixel of the picture as a block of device pixels', async () => {
  const page = await openPage(await serve(pageFolder), { width: 768, height: 1024, deviceScaleFactor: 2, mobile: false });
  await pressAndReach(page, ' ', 1);
  const shown = await page.evaluate(`(() => {
    const canvas = document.getElementById('screen');
    const picture = QuorbelPage.picture();
    const multiple = canvas.width / picture.width;
    const shown = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let differing = 0;
    for (let y = 0; y < canvas.height; ++y) {
      for (let x = 0; x < canvas.width; ++x) {
        const at = (y * canvas.width + x) * 4;
        const from = (Math.floor(y / multiple) * picture.width + Math.floor(x / multiple)) * 4;
        if (shown[at] !== picture.data[from] || shown[at + 1] !== picture.data[from + 1] || shown[at + 2] !== picture.data[from + 2]) ++differing;
      }
    }
    return { multiple, scaling: canvas.dataset.scaling, differing };
  })()`);
  assert.deepEqual(shown, { multiple: 2, scaling: 'whole', differing: 0 });
  await assertCanvasIs(page, pictures.sample.title, 'title');
  await page.close();
});

test('the full-screen button puts the screen alone on the whole screen, and takes it back', async () => {
  const page = await openPage(await serve(pageFolder));
  await pressAndReach(page, ' ', 1);
  await page.evaluate("document.getElementById('full-screen').scrollIntoView()");
  const button = await centreOf(page, '#full-screen');
  await page.click(button.x, button.y);  // a real click: browsers grant full screen only to one
  await page.waitFor("document.fullscreenElement?.id === 'stage-area'", { what: 'full screen' });
  await page.waitFor(`(() => {
    const box = document.getElementById('screen').getBoundingClientRect();
    return Math.max(box.width / innerWidth, box.height / innerHeight) >= 0.99;
  })()`, { what: 'the screen to fill the full screen' });
  assert.equal(await page.evaluate('document.activeElement.id'), 'screen', 'the keys do not go to the show');
  await assertCanvasIs(page, pictures.sample.title, 'title in full screen');
  await page.evaluate('document.exitFullscreen()');
  await page.waitFor("document.fullscreenElement === null && document.getElementById('full-screen').textContent === 'Full screen'");
  // The browser's own full screen (F11) makes the window as large as the screen: the
  // picture follows it.
  await page.send('Emulation.setDeviceMetricsOverride', { width: 1920, height: 1080, deviceScaleFactor: 1, mobile: false });
  await page.waitFor('document.getElementById(\'screen\').getBoundingClientRect().height >= 0.9 * 1080',
    { what: 'the screen to fill the larger window' });
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('over a slow link a progress bar shows the bytes received of the total until the show is ready', async () => {
  const url = await serve(pageFolder);
  const total = ['quorbel.js', 'quorbel.wasm', 'Quorbel.dat'].reduce((sum, name) => sum + statSync(path.join(pageFolder, name)).size, 0);
  const page = await browser.newPage();
  await page.send('Emulation.setDeviceMetricsOverride', { width: 390, height: 844, deviceScaleFactor: 3, mobile: true });
  await page.send('Network.emulateNetworkConditions', { offline: false, latency: 200, downloadThroughput: 64 * 1024, uploadThroughput: -1 });
  await page.goto(url);
  const midway = await page.waitFor(`(() => {
    const bar = document.getElementById('progress');
    return bar && bar.value > 0 && bar.value < bar.max && !document.getElementById('loading').hidden &&
      { value: bar.value, max: bar.max, text: document.getElementById('progress-text').textContent };
  })()`, { what: 'the progress bar part way' });
  assert.equal(midway.max, total);
  assert.match(midway.text, new RegExp(`^Loading the show: \\d+ of ${Math.round(total / 1000)} KB$`));
  await page.waitFor("document.body.dataset.state === 'ready'", { what: 'the page to load' });
  assert.equal(await page.evaluate("document.getElementById('loading').hidden"), true);
  await page.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  await pressAndReach(page, ' ', 1);
  await assertCanvasIs(page, pictures.sample.title, 'title');
  assert.deepEqual(page.errors, []);
  await page.close();
});

// A text file larger than a browser reads in one go (2 GB): sparse, its data where the
// loader meets it first. The show plays it as the other builds do. Reading and loading
// 3 GB takes a busy machine of two processors minutes: the waits are bounded far above.
test('a chosen file of 3 GB plays', { timeout: LargeFileTimeoutMs }, async () => {
  const file = writeLargeFile(work);
  const page = await openPage(await serve(pageFolder));
  await assertLargeFilePlays(page, file);
  await page.close();
});
