// SPDX-License-Identifier: GPL-2.0-or-later
// The web page's CPU time per whole show in headless Chromium: scripts/measure-web.
//   node tests/benchmarks/web_show_figures.mjs PAGE_FOLDER RUNS [PORT]   (port 0 or none: any free one)
// Each run starts a Chromium of its own, opens the page from the local server and waits until
// it is up (the sample loaded, the start overlay shown). From there on it counts: the key that
// starts the show, the show's four keys typed ahead (the type-ahead buffer answers each wait
// as it comes), and the show's end, which the page marks on its body (data-state "ended").
// CPU is user + system time from /proc/PID/stat of the browser process and every process
// under it (zygotes, renderers, GPU process, utilities), with the time of children they have
// reaped meanwhile, read just before the start key and just after the end. Chromium's crash
// handlers leave the tree as they start (their own session, under init) and sleep: they are
// not counted. DevTools' own count (SystemInfo.getProcessInfo, browser, renderers, GPU and
// utilities only) is printed beside it as a check.
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';

import { serveFolder } from '../frontends/web/static_server.mjs';
import { Chromium } from '../tests/web/chromium.mjs';
import { openPage, waitForEnd } from '../tests/web/page_driver.mjs';

const ShowKeys = [' ', 'Escape', ' ', ' '];
const ShowTimeoutMs = 120000;
const ClockTicksPerSecond = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }));

// Fields of /proc/PID/stat after the command's name in parentheses (which may hold spaces):
// proc(5) numbers them from 1 with pid, so field n is at n - 3 here.
function statFields(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
  return stat.slice(stat.lastIndexOf(')') + 2).split(' ');
}

// Chromium's processes say what they are in --type= (a utility also which service it runs,
// as --utility-sub-type=audio.mojom.AudioService); the browser says nothing.
function processType(pid) {
  const words = readFileSync(`/proc/${pid}/cmdline`, 'utf8').split(/[\0 ]/);
  const value = (name) => words.find((word) => word.startsWith(`--${name}=`))?.slice(name.length + 3);
  const type = value('type') ?? 'browser';
  const service = value('utility-sub-type');
  return service ? `${type} (${service.split('.')[0]})` : type;
}

// Every process under `rootPid` and itself: pid -> { type, ticks } with ticks its utime +
// stime + cutime + cstime. A process gone between two reads of /proc is left out.
function processTree(rootPid) {
  const parents = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      parents.set(Number(name), Number(statFields(name)[1]));
    } catch {
      // it ended meanwhile
    }
  }
  const inTree = new Set([rootPid]);
  for (let grown = true; grown;) {
    grown = false;
    for (const [pid, parent] of parents) {
      if (!inTree.has(pid) && inTree.has(parent)) {
        inTree.add(pid);
        grown = true;
      }
    }
  }
  const tree = new Map();
  for (const pid of inTree) {
    try {
      const fields = statFields(pid);
      const ticks = [11, 12, 13, 14].reduce((sum, field) => sum + Number(fields[field]), 0);
      tree.set(pid, { type: processType(pid), ticks });
    } catch {
      // it ended meanwhile
    }
  }
  return tree;
}

// The CPU seconds each type of process took between two reads of the tree; a process that
// started in between counts from nothing.
function cpuByType(before, after) {
  const seconds = {};
  for (const [pid, { type, ticks }] of after) {
    const spent = (ticks - (before.get(pid)?.ticks ?? 0)) / ClockTicksPerSecond;
    seconds[type] = (seconds[type] ?? 0) + spent;
  }
  return seconds;
}

async function devToolsCpu(browser) {
  const { processInfo } = await browser.send('SystemInfo.getProcessInfo');
  return new Map(processInfo.map(({ id, cpuTime }) => [id, cpuTime]));
}

function devToolsSpent(before, after) {
  let seconds = 0;
  for (const [pid, cpu] of after) seconds += cpu - (before.get(pid) ?? 0);
  return seconds;
}

// What draws the page: the GPU device Chromium found and how it runs the 2D canvas and the
// compositor ("software" for both without a GPU).
async function graphics(browser) {
  const { gpu } = await browser.send('SystemInfo.getInfo');
  const device = gpu.devices.map((each) => each.deviceString).join(', ') || 'none';
  const swiftShader = /swiftshader/i.test(device + (gpu.auxAttributes?.displayType ?? ''));
  return [
    `GPU device: ${device}${swiftShader ? ' (SwiftShader: a GPU emulated in software, on the CPU)' : ''}`,
    `2D canvas: ${gpu.featureStatus['2d_canvas']}, compositing: ${gpu.featureStatus.gpu_compositing}, ` +
      `rasterization: ${gpu.featureStatus.rasterization}`,
  ];
}

// Resolves once the page's body says the show ended, without polling it.
function showEnded(page) {
  const ended = page.evaluate(`new Promise((resolve) => {
    const over = () => document.body.dataset.state === 'ended';
    if (over()) { resolve(true); return; }
    new MutationObserver((changes, observer) => {
      if (over()) { observer.disconnect(); resolve(true); }
    }).observe(document.body, { attributes: true, attributeFilter: ['data-state'] });
  })`);
  let timer;
  const timeout = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new Error(`the show did not end within ${ShowTimeoutMs / 1000} s`)), ShowTimeoutMs);
  });
  return Promise.race([ended, timeout]).finally(() => clearTimeout(timer));
}

// The Chromium of the run under way, closed (its profile removed) on an interrupt too.
let running = null;
for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) {
  process.once(signal, () => {
    const closed = running ? running.close() : Promise.resolve();
    closed.finally(() => process.exit(128 + (signal === 'SIGINT' ? 2 : signal === 'SIGTERM' ? 15 : 1)));
  });
}

async function oneShow(url, run) {
  const browser = await Chromium.launch();
  running = browser;
  try {
    if (run === 1) {
      const { product } = await browser.send('Browser.getVersion');
      console.log(`${product}, headless, ${browser.child.spawnargs.includes('--no-sandbox') ? 'without' : 'with'} its sandbox`);
      for (const line of await graphics(browser)) console.log(line);
    }
    const page = await openPage(browser, url);
    const treeBefore = processTree(browser.child.pid);
    const devToolsBefore = await devToolsCpu(browser);
    const start = performance.now();
    const ended = showEnded(page);
    await page.press(' ');  // starts the show, and only that
    for (const key of ShowKeys) await page.press(key);
    await ended;
    const wall = (performance.now() - start) / 1000;
    const treeAfter = processTree(browser.child.pid);
    const devToolsAfter = await devToolsCpu(browser);

    const { exitCode } = await waitForEnd(page);
    if (exitCode !== 0) throw new Error(`the show ended with exit code ${exitCode}`);
    if (page.errors.length > 0) throw new Error(`the page failed: ${page.errors.join('\n')}`);
    const byType = cpuByType(treeBefore, treeAfter);
    const cpu = Object.values(byType).reduce((sum, seconds) => sum + seconds, 0);
    const parts = Object.entries(byType).sort(([, a], [, b]) => b - a)
      .map(([type, seconds]) => `${type} ${seconds.toFixed(2)}`).join(', ');
    console.log(`run ${run}: ${cpu.toFixed(2)} s CPU in ${wall.toFixed(2)} s, ${(100 * cpu / wall).toFixed(1)} % of a core ` +
      `(${parts}; ${treeBefore.size} processes, then ${treeAfter.size}); ` +
      `DevTools' count: ${devToolsSpent(devToolsBefore, devToolsAfter).toFixed(2)} s`);
    return { cpu, wall };
  } finally {
    running = null;
    await browser.close();
  }
}

const [folder, runsArgument, portArgument] = process.argv.slice(2);
const runs = Number(runsArgument);
if (!folder || !(runs >= 1)) {
  console.error('usage: node tests/benchmarks/web_show_figures.mjs PAGE_FOLDER RUNS [PORT]');
  process.exit(2);
}
const port = Number(portArgument ?? 0);
const { server, url } = await serveFolder(folder, port).catch((error) => {
  console.error(`web_show_figures: cannot serve the page on port ${port}: ${error.message}`);
  process.exit(1);
});
try {
  console.log(`served at ${url}`);
  const shows = [];
  for (let run = 1; run <= runs; ++run) shows.push(await oneShow(url, run));
  const cpu = shows.map((show) => show.cpu).sort((a, b) => a - b);
  const middle = Math.floor(cpu.length / 2);
  const median = cpu.length % 2 ? cpu[middle] : (cpu[middle - 1] + cpu[middle]) / 2;
  const wall = shows.reduce((sum, show) => sum + show.wall, 0) / shows.length;
  console.log(`CPU per show: ${cpu[0].toFixed(2)} / ${median.toFixed(2)} / ${cpu.at(-1).toFixed(2)} s (min / median / max), ` +
    `wall ${wall.toFixed(1)} s, ${(100 * median / wall).toFixed(1)} % of a core`);
} catch (error) {
  console.error(`web_show_figures: ${error.message}`);
  process.exitCode = 1;
} finally {
  server.close();
}
