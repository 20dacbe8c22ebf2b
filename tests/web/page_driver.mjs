// SPDX-License-Identifier: GPL-2.0-or-later
// Driving the web page in a headless browser, for the browser tests: open it, press keys and
// wait for the show's key waits, read its canvas and how the show ended.
import assert from 'node:assert/strict';
import { closeSync, openSync, truncateSync, writeSync } from 'node:fs';
import path from 'node:path';

export const Width = 720;

export const Desktop = { width: 1280, height: 800, deviceScaleFactor: 1, mobile: false };

// A page of its own, its viewport as `metrics` say; a mobile one takes touches.
export async function openPage(browser, url, metrics = Desktop) {
  const page = await browser.newPage();
  await page.send('Emulation.setDeviceMetricsOverride', metrics);
  if (metrics.mobile) await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  await page.goto(url);
  // Until the new document has its body, there is nothing to read the state from.
  await page.waitFor("document.body?.dataset.state === 'ready'", { what: 'the page to load' });
  return page;
}

export const keyWaits = (page) => page.evaluate('QuorbelPage.keyWaits()');

export async function reachKeyWait(page, count) {
  await page.waitFor(`QuorbelPage.keyWaits() >= ${count}`, { what: `key wait ${count}` });
}

// A key, then the show's next key wait: the screen that key led to is on the canvas.
export async function pressAndReach(page, key, count, options = {}) {
  await page.press(key, options);
  await reachKeyWait(page, count);
}

// The picture the show drew on the canvas (720x540 in the 4:3 look, 720x400 with square
// pixels) as red, green, blue bytes, row by row; the page's canvas shows it scaled.
export async function canvasRgb(page) {
  const base64 = await page.evaluate(`(() => {
    const data = QuorbelPage.picture().data;
    const rgb = new Uint8Array(data.length / 4 * 3);
    for (let i = 0, j = 0; i < data.length; i += 4) { rgb[j++] = data[i]; rgb[j++] = data[i + 1]; rgb[j++] = data[i + 2]; }
    let text = '';
    for (let i = 0; i < rgb.length; i += 0x8000) text += String.fromCharCode.apply(null, rgb.subarray(i, i + 0x8000));
    return btoa(text);
  })()`);
  return Buffer.from(base64, 'base64');
}

export function differingPixels(rgb, picture) {
  assert.equal(picture.width, Width);
  assert.equal(rgb.length / 3 / Width, picture.height, 'the canvas and the picture differ in height');
  let count = 0;
  let first = null;
  for (let pixel = 0; pixel < Width * picture.height; ++pixel) {
    const at = pixel * 3;
    if (rgb[at] !== picture.rgb[at] || rgb[at + 1] !== picture.rgb[at + 1] || rgb[at + 2] !== picture.rgb[at + 2]) {
      first ??= { x: pixel % Width, y: Math.floor(pixel / Width) };
      ++count;
    }
  }
  return { count, first };
}

export async function assertCanvasIs(page, picture, name) {
  const { count, first } = differingPixels(await canvasRgb(page), picture);
  assert.equal(count, 0, `the canvas differs from the renderer's ${name} in ${count} pixels, first at ${JSON.stringify(first)}`);
}

export async function waitForEnd(page) {
  await page.waitFor("document.body.dataset.state === 'ended'", { what: 'the end of the show' });
  return {
    exitCode: Number(await page.evaluate('document.body.dataset.exitCode')),
    report: await page.evaluate("document.getElementById('report').hidden ? '' : document.getElementById('report').textContent"),
    status: await page.evaluate("document.getElementById('status').textContent"),
    playAgainShown: await page.evaluate("!document.getElementById('play-again').hidden"),
  };
}

// How the page fits its window: the canvas's box in CSS pixels, its own size in pixels and
// how it scales, the window's and the document's widths.
export function measureFit(page) {
  return page.evaluate(`(() => {
    const root = document.documentElement;
    const canvas = document.getElementById('screen');
    const box = canvas.getBoundingClientRect();
    return { scrollWidth: root.scrollWidth, clientWidth: root.clientWidth, innerWidth, innerHeight, left: box.left,
             right: box.right, width: box.width, height: box.height, canvasWidth: canvas.width,
             canvasHeight: canvas.height, scaling: canvas.dataset.scaling };
  })()`);
}

// What is wrong with a fit that measureFit saw at device-pixel ratio `ratio` in a look whose
// picture is `pictureHeight` high: sideways scrolling, a picture under 90 % of the width or
// the height, a canvas pixel that is not a device pixel, a picture pixel not a whole block of
// them where that comes near enough (sharp between, smoothed below).
export function fitProblems(seen, { where, ratio, pictureHeight }) {
  const problems = [];
  const share = Math.max(seen.width / seen.clientWidth, seen.height / seen.innerHeight);
  const multiple = seen.canvasWidth / Width;
  if (seen.scrollWidth > seen.clientWidth) problems.push(`${where}: scrolls sideways (${seen.scrollWidth} > ${seen.clientWidth})`);
  if (seen.left < 0 || seen.right > seen.clientWidth + 0.5) problems.push(`${where}: the screen spans ${seen.left}..${seen.right}`);
  if (share < 0.9) problems.push(`${where}: the picture is ${seen.width}x${seen.height} CSS pixels, ${(share * 100).toFixed(1)} %`);
  if (Math.abs(seen.width * ratio - seen.canvasWidth) > 1) problems.push(`${where}: ${seen.canvasWidth} canvas pixels on ${seen.width * ratio} device pixels`);
  if (Math.abs(seen.canvasHeight / seen.canvasWidth - pictureHeight / Width) > 0.01) problems.push(`${where}: ${seen.canvasWidth}x${seen.canvasHeight} is not the look's shape`);
  if (seen.scaling === 'whole' && (!Number.isInteger(multiple) || seen.canvasHeight !== pictureHeight * multiple)) problems.push(`${where}: ${seen.canvasWidth}x${seen.canvasHeight} is no whole multiple`);
  if (seen.scaling === 'smooth' && multiple >= 1) problems.push(`${where}: smoothed at ${multiple}`);
  return problems;
}

// A text file of 3 GB, larger than a browser reads in one go or may hold in one array: two
// lines, then zeros to its end (sparse, so it costs the disk nothing).
export function writeLargeFile(folder) {
  const file = path.join(folder, 'large.txt');
  const descriptor = openSync(file, 'w');
  writeSync(descriptor, Buffer.from('A file of 3 GB\r\n\r\nmostly nothing at all.\r\n', 'latin1'));
  closeSync(descriptor);
  truncateSync(file, 3 * 1000 ** 3);
  return file;
}

// Reading 3 GB takes a busy machine of two processors minutes: the waits are bounded far
// above, and the test's own bound above them.
const LargeFileWaitMs = 600000;
export const LargeFileTimeoutMs = 2 * LargeFileWaitMs + 100000;

// Chooses writeLargeFile's file on a ready page and plays it to the viewer, whose words
// must be the file's first lines.
export async function assertLargeFilePlays(page, file) {
  await page.chooseFile('#file-choice', file);
  await page.waitFor("document.getElementById('file-name').textContent === 'Text file: large.txt'", { timeoutMs: LargeFileWaitMs, what: 'the file to be read' });
  await pressAndReach(page, ' ', 1);
  await page.press(' ');
  await page.waitFor('QuorbelPage.keyWaits() >= 2', { timeoutMs: LargeFileWaitMs, what: 'the viewer' });
  const said = await page.evaluate("document.getElementById('spoken').textContent");
  assert.match(said, /^A file of 3 GB\nmostly nothing at all\.\n/);
  await page.press('Escape');
  assert.deepEqual(page.errors, []);
}
