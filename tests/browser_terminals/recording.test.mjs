// SPDX-License-Identifier: GPL-2.0-or-later
// The show recorded as people record terminals, with asciinema rec, inside a terminal that
// answers the palette query, and the recording played in asciinema-player in headless
// Chromium: each key wait in the renderer's colours, the title's fade in steps.
// Needs QUORBEL_PROGRAM (quorbel) and QUORBEL_RENDER (quorbel-render); scripts/suites/browser-terminals sets both.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { castEvents, openPlayer } from './player.mjs';
import { uniformCells } from './pictures.mjs';
import { program, renderer, sampleFolder, useShowFixture } from './show_fixture.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const fixture = useShowFixture('recording');

// Records the whole show, every key typed at once (the show keeps them for its waits: Space
// for the title, Esc for the pager, Space for the logo and for the information picture).
function record(name, environment = []) {
  const cast = path.join(fixture.work, `${name}.cast`);
  const status = path.join(fixture.work, `${name}.status`);
  const shown = `${program}; echo $? > ${status}`;
  execFileSync('python3', [
    path.join(here, 'answering_terminal.py'), '--keys', ' \\x1b  ', '--output', path.join(fixture.work, `${name}.out`),
    '--environment', 'TERM=xterm-256color', ...environment.flatMap((setting) => ['--environment', setting]),
    '--', 'asciinema', 'rec', '--quiet', '--overwrite', '--command', shown, cast,
  ], { cwd: sampleFolder, env: { ...process.env, COLORTERM: '' }, stdio: ['ignore', 'ignore', 'inherit'] });
  assert.equal(readFileSync(status, 'utf8').trim(), '0', 'the show ended with exit code 0');
  return readFileSync(cast, 'utf8');
}

test('a recording replays the show in its own colours, without the recording terminal\'s palette', async () => {
  const cast = record('recorded');
  const waits = await assertPlaysTheShow(cast);
  assert.ok(waits.levels >= 16, `the title fades in in steps (${waits.levels} levels)`);

  // Asking for the palette is recorded too, and a player ignores it; setting it, or giving it
  // back, would stay in the terminal of anyone who plays the recording with asciinema play.
  const written = castEvents(cast).filter(([, type]) => type === 'o').map(([, , data]) => data).join('');
  const Esc = '\x1b';
  assert.ok(!new RegExp(`${Esc}\\]4;\\d+;(?!\\?)`).test(written), 'no palette slot is set');
  assert.ok(!written.includes(`${Esc}]104`), 'no palette is given back');
});

// Plays `cast` in asciinema-player and finds each key wait's picture in it, in order: every
// cell that the renderer draws in one colour shows that colour in the player. Returns the
// time of the first frame of each and how many levels the title's brightest cell went
// through on its way there.
async function assertPlaysTheShow(cast) {
  const player = await openPlayer(fixture.browser, cast, fixture.work);
  const frames = await player.frames();
  await player.close();
  let at = 0;
  const waits = {};
  for (const name of ['title', 'viewer', 'logo', 'info']) {
    const cells = uniformCells(fixture.pictures[name]);
    const found = frames.findIndex((frame, index) => index >= at && cells.every(({ cell, rgb }) => frame.cells[cell] === rgb));
    const best = Math.max(...frames.slice(at).map((frame) => cells.filter(({ cell, rgb }) => frame.cells[cell] === rgb).length));
    assert.ok(found >= 0, `the ${name} picture is shown in the renderer's colours (at best ${best} of ${cells.length} cells)`);
    waits[name] = frames[found].time;
    at = found;
  }
  const titleCells = uniformCells(fixture.pictures.title);
  const brightest = titleCells.reduce((best, next) => (brightness(next.rgb) > brightness(best.rgb) ? next : best));
  waits.levels = new Set(frames.filter((frame) => frame.time <= waits.title).map((frame) => frame.cells[brightest.cell])).size;
  return waits;
}

function brightness(rgb) {
  const value = parseInt(rgb, 16);
  return (value >> 16) + ((value >> 8) & 0xff) + (value & 0xff);
}

test('quorbel-render --asciicast writes the show that the player replays, on the virtual clock', async () => {
  const render = (keys) => {
    const cast = path.join(fixture.work, `rendered-${keys.length}.cast`);
    execFileSync(renderer, ['--data-dir', sampleFolder, '--asciicast', cast, ...(keys ? ['--keys', keys] : [])]);
    return readFileSync(cast, 'utf8');
  };
  const cast = render('');
  const waits = await assertPlaysTheShow(cast);
  // Every step of the fade is there, at the machine's own times.
  assert.ok(waits.levels >= 30, `the title fades in in all its steps (${waits.levels} levels)`);
  const events = castEvents(cast);
  const times = events.map(([time]) => time);
  assert.deepEqual(times, [...times].sort((a, b) => a - b), 'the events are in time order');
  // The keys, as a terminal sends them: each after its wait was looked at for 2 s.
  const inputs = events.filter(([, type]) => type === 'i');
  assert.deepEqual(inputs.map(([, , data]) => data), [' ', '\x1b[6~', '\x1b[6~', '\x1b', ' ', ' ']);
  assert.ok(inputs[0][0] - waits.title >= 2, `the title stands 2 s before its key (${inputs[0][0] - waits.title} s)`);
  // The same keys give the same cast: the timing is the virtual clock's, not the machine's.
  assert.equal(render(''), cast, 'a second rendering is the same');
  // --keys answers the waits instead.
  const scripted = castEvents(render('Space Esc Space Space')).filter(([, type]) => type === 'i');
  assert.deepEqual(scripted.map(([, , data]) => data), [' ', '\x1b', ' ', ' ']);
});
