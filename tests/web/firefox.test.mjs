// SPDX-License-Identifier: GPL-2.0-or-later
// The web page in headless Firefox ESR, driven over WebDriver BiDi: it fills the window at
// each tested device-pixel ratio, shows the 4:3 look as the renderer draws it and plays to
// its end by keys, and plays a chosen file of 3 GB. A Firefox that is missing or cannot
// start fails, with its own words.
// Needs QUORBEL_PAGE_DIR (the built page) and QUORBEL_RENDER (quorbel-render); scripts/suites/web sets both.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { chmodSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { serveFolder } from '../../frontends/web/static_server.mjs';
import { Firefox } from './firefox.mjs';
import { readPng } from './png.mjs';
import {
  assertCanvasIs, assertLargeFilePlays, fitProblems, LargeFileTimeoutMs, measureFit, pressAndReach, reachKeyWait, waitForEnd, Width,
  writeLargeFile,
} from './page_driver.mjs';

const repository = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const pageFolder = process.env.QUORBEL_PAGE_DIR;
const renderer = process.env.QUORBEL_RENDER;
const Desktop = { width: 1280, height: 800, deviceScaleFactor: 1 };

let work;
let url;
let server;
const pictures = {};

async function launchAs(program) {
  process.env.QUORBEL_FIREFOX = program;
  // A fresh module each time: it reads QUORBEL_FIREFOX when it loads.
  const { Firefox: Launched } = await import(`./firefox.mjs?${encodeURIComponent(program)}`);
  return Launched.launch();
}

before(async () => {
  work = mkdtempSync(path.join(tmpdir(), 'quorbel-firefox-test-'));
  if (!pageFolder || !renderer) return;
  const out = mkdtempSync(path.join(work, 'render-'));
  execFileSync(renderer, ['--data-dir', path.join(repository, 'assets', 'sample'), '--aspect=4:3', out]);
  for (const name of ['title', 'viewer', 'logo', 'info']) pictures[name] = readPng(readFileSync(path.join(out, `${name}.png`)));
  ({ server, url } = await serveFolder(pageFolder));
});

after(() => {
  server?.close();
  rmSync(work, { recursive: true, force: true });
});

test('a Firefox that cannot start fails with what it said, or with the name it was looked for as', async () => {
  const endsAtOnce = path.join(work, 'ends-at-once');
  writeFileSync(endsAtOnce, '#!/bin/sh\necho "Error: this browser cannot start here" >&2\nexit 3\n');
  chmodSync(endsAtOnce, 0o755);
  const missing = path.join(work, 'no-such-firefox');
  const cases = [
    { program: endsAtOnce, said: [/this browser cannot start here/, /exit code 3/] },
    { program: missing, said: [new RegExp(`could not be started as '${missing}'`)] },
  ];
  try {
    for (const { program, said } of cases) {
      await assert.rejects(launchAs(program), (error) => {
        for (const words of said) assert.match(error.message, words);
        return true;
      }, program);
    }
  } finally {
    delete process.env.QUORBEL_FIREFOX;
  }
});

// Each test its own Firefox, with its own profile and port.
async function withFirefox(run) {
  assert.ok(pageFolder && renderer, 'QUORBEL_PAGE_DIR and QUORBEL_RENDER must be set (scripts/suites/web)');
  const browser = await Firefox.launch();
  try {
    await run(browser);
  } finally {
    await browser.close();
  }
}

async function openPage(browser, address, metrics = Desktop) {
  const page = await browser.newPage(metrics);
  await page.goto(address);
  await page.waitFor("document.body?.dataset.state === 'ready'", { what: 'the page to load' });
  return page;
}

describe('the page in Firefox', { concurrency: true, timeout: 240000 }, () => {
  test('the picture fills the phone, the tablet and the desktop at their pixel ratios, crisp', async () => {
    await withFirefox(async (browser) => {
      const windows = [[390, 844, 3], [768, 1024, 1.5], [1280, 800, 2], [1920, 1080, 1]];
      const problems = [];
      for (const look of ['', '?pixels=square']) {
        for (const [width, height, ratio] of windows) {
          const page = await openPage(browser, url + look, { width, height, deviceScaleFactor: ratio });
          const where = `${width}x${height} at ${ratio}${look}`;
          const seen = await measureFit(page);
          const reported = await page.evaluate('[innerWidth, innerHeight, devicePixelRatio]');
          await page.close();
          // The window is the one asked for, or nothing here measures what a person sees.
          assert.deepEqual(reported, [width, height, ratio], `${where}: Firefox made the window ${reported}`);
          problems.push(...fitProblems(seen, { where, ratio, pictureHeight: look ? 400 : 540 }));
          // The whole window's width counts, scroll bar and all: 351 of a phone's 390.
          const share = Math.max(seen.width / width, seen.height / height);
          if (share < 0.9) problems.push(`${where}: the picture is ${seen.width}x${seen.height} in a ${width}x${height} window`);
        }
      }
      assert.deepEqual(problems, []);
    });
  });

  test('shows the 4:3 look by default as the renderer draws it, and plays to its end by keys with exit code 0', async () => {
    await withFirefox(async (browser) => {
      const page = await openPage(browser, url);
      assert.equal(await page.evaluate("document.getElementById('square-pixels').checked"), false, 'square pixels by default');
      const shape = await page.evaluate("(() => { const canvas = document.getElementById('screen'); return canvas.height / canvas.width; })()");
      assert.ok(Math.abs(shape - 540 / Width) < 0.01, `the canvas is ${shape} as high as wide before the show`);
      await page.press(' ');  // starts the show, and only that
      await reachKeyWait(page, 1);
      assert.deepEqual(await page.evaluate('[QuorbelPage.picture().width, QuorbelPage.picture().height]'), [720, 540]);
      await assertCanvasIs(page, pictures.title, 'title');
      await pressAndReach(page, ' ', 2);
      await assertCanvasIs(page, pictures.viewer, "viewer's first page");
      await pressAndReach(page, 'PageDown', 3);
      await pressAndReach(page, 'ArrowDown', 4);
      await pressAndReach(page, 'ArrowUp', 5);
      await pressAndReach(page, 'PageUp', 6);
      await assertCanvasIs(page, pictures.viewer, "viewer's first page after PgUp");
      await pressAndReach(page, 'Escape', 7);
      await assertCanvasIs(page, pictures.logo, 'logo');
      await pressAndReach(page, 'Enter', 8);
      await assertCanvasIs(page, pictures.info, 'information picture');
      await page.press('x');
      const end = await waitForEnd(page);
      assert.equal(end.exitCode, 0);
      assert.equal(end.report, '');
      assert.match(end.status, /exit code 0/);
      assert.deepEqual(page.errors, []);
    });
  });
});

// Outside the suite above, which is bounded for pictures and keys: reading 3 GB takes longer.
test('a chosen file of 3 GB plays', { timeout: LargeFileTimeoutMs }, async () => {
  const file = writeLargeFile(work);
  await withFirefox(async (browser) => {
    const page = await openPage(browser, url);
    await assertLargeFilePlays(page, file);
    await page.close();
  });
});
