// SPDX-License-Identifier: GPL-2.0-or-later
// What each of the browser terminals' test files sets up once for its tests: the programs
// scripts/suites/browser-terminals names, a work folder of its own, the renderer's pictures
// of the sample's key waits, and one Chromium.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before } from 'node:test';
import { fileURLToPath } from 'node:url';

import { Chromium } from '../web/chromium.mjs';
import { keyWaitPictures } from './pictures.mjs';

export const repository = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const sampleFolder = path.join(repository, 'assets', 'sample');
export const program = process.env.QUORBEL_PROGRAM;
export const renderer = process.env.QUORBEL_RENDER;

// Registers the file's set-up and its tearing down; their work, browser and pictures are
// the returned object's once its tests run.
export function useShowFixture(name) {
  const fixture = { work: null, browser: null, pictures: null };
  before(async () => {
    assert.ok(program && renderer, 'QUORBEL_PROGRAM and QUORBEL_RENDER must be set (scripts/suites/browser-terminals)');
    fixture.work = mkdtempSync(path.join(tmpdir(), `quorbel-${name}-test-`));
    fixture.pictures = keyWaitPictures(renderer, sampleFolder, fixture.work);
    fixture.browser = await Chromium.launch();
  });
  after(async () => {
    await fixture.browser?.close();
    if (fixture.work) rmSync(fixture.work, { recursive: true, force: true });
  });
  return fixture;
}
