// SPDX-License-Identifier: GPL-2.0-or-later
// A browser that cannot start fails the tests with its own words, never with only the
// pipe's error: stand-ins for chromium that end at once, or are not there.
import assert from 'node:assert/strict';
import { chmodSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, test } from 'node:test';

const work = mkdtempSync(path.join(tmpdir(), 'quorbel-chromium-test-'));
after(() => rmSync(work, { recursive: true, force: true }));

async function launchAs(program) {
  process.env.QUORBEL_CHROMIUM = program;
  // A fresh module each time: it reads QUORBEL_CHROMIUM when it loads.
  const { Chromium } = await import(`./chromium.mjs?${encodeURIComponent(program)}`);
  return Chromium.launch();
}

test('a browser that ends at once is reported with what it said and its exit code', async () => {
  const fake = path.join(work, 'ends-at-once');
  writeFileSync(fake, '#!/bin/sh\necho "[1:1:FATAL:fake.cc(1)] this browser cannot start here" >&2\nexit 3\n');
  chmodSync(fake, 0o755);
  await assert.rejects(launchAs(fake), (error) => {
    assert.match(error.message, /this browser cannot start here/);
    assert.match(error.message, /exit code 3/);
    return true;
  });
});

test('a browser that is not installed is reported by the name it was looked for as', async () => {
  const missing = path.join(work, 'no-such-browser');
  await assert.rejects(launchAs(missing), new RegExp(`could not be started as '${missing}'`));
});
