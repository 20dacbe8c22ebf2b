// SPDX-License-Identifier: GPL-2.0-or-later
// Drives Debian's chromium, headless, over the DevTools protocol on a pipe
// (--remote-debugging-pipe: NUL-separated JSON on file descriptors 3 and 4), so the tests
// need no package beyond the browser and node itself.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

import { waitForExpression } from './wait_for_expression.mjs';

export const ChromiumPath = process.env.QUORBEL_CHROMIUM ?? 'chromium';

export class Chromium {
  // Starts chromium with its sandbox where it has one. Where the sandbox cannot work (a
  // container without user namespaces, no chromium-sandbox helper) it says so and ends
  // at once: the tests then say what it said and run it without.
  static async launch() {
    try {
      return await Chromium.start({ sandbox: process.getuid?.() !== 0 });
    } catch (error) {
      if (!/No usable sandbox/.test(error.message)) throw error;
      const said = error.message.split('\n').find((line) => /No usable sandbox/.test(line));
      console.error(`chromium has no usable sandbox here; running it without. It said:\n${said}`);
      return Chromium.start({ sandbox: false });
    }
  }

  static async start({ sandbox }) {
    const profile = mkdtempSync(path.join(tmpdir(), 'quorbel-chromium-'));
    const args = [
      '--headless',
      '--disable-gpu',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--disable-renderer-backgrounding',
      '--disable-background-timer-throttling',
      '--disable-dev-shm-usage',
      '--mute-audio',
      '--remote-debugging-pipe',
      `--user-data-dir=${profile}`,
      'about:blank',
    ];
    // Chromium will not start as root with its sandbox (CI runs as root); people keep it.
    if (!sandbox) args.unshift('--no-sandbox');
    const child = spawn(ChromiumPath, args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    const browser = new Chromium(child, profile);
    try {
      await browser.send('Target.getTargets');
    } catch (error) {
      await browser.close();
      throw error;
    }
    return browser;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = new Set();
    this.stderr = '';
    this.ended = null;  // why chromium can take no more messages, once it cannot
    this.exited = new Promise((resolve) => child.once('close', resolve));
    child.stderr.on('data', (data) => {
      this.stderr = (this.stderr + data.toString()).slice(-4000);
    });
    let buffered = '';
    child.stdio[4].on('data', (data) => {
      buffered += data.toString();
      for (let end = buffered.indexOf('\0'); end >= 0; end = buffered.indexOf('\0')) {
        this.receive(JSON.parse(buffered.slice(0, end)));
        buffered = buffered.slice(end + 1);
      }
    });
    // A browser that could not start or died fails every message with its own words. They
    // are complete only once its standard error has closed ('close', not 'exit'); the pipes'
    // own errors (EPIPE, ECONNRESET) say nothing of why, so they wait for that.
    const end = (why) => {
      this.ended ??= `chromium ${why}:\n${this.stderr}`;
      for (const { reject } of this.pending.values()) reject(new Error(this.ended));
      this.pending.clear();
    };
    child.once('error', (error) => end(`could not be started as '${ChromiumPath}' (${error.message})`));
    child.once('close', (code, signal) => end(`ended (${signal ?? `exit code ${code}`})`));
    child.stdio[3].on('error', () => {});
    child.stdio[4].on('error', () => {});
  }

  receive(message) {
    if (message.id !== undefined && this.pending.has(message.id)) {
      const { resolve, reject, method } = this.pending.get(message.id);
      this.pending.delete(message.id);
      if (message.error) reject(new Error(`${method}: ${message.error.message}`));
      else resolve(message.result);
    } else if (message.method) {
      for (const listener of this.listeners) listener(message);
    }
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = { id, method, params, ...(sessionId ? { sessionId } : {}) };
    return new Promise((resolve, reject) => {
      if (this.ended) {
        reject(new Error(this.ended));
        return;
      }
      this.pending.set(id, { resolve, reject, method });
      this.child.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  async newPage() {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank', newWindow: true });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this, targetId, sessionId);
    this.listeners.add((message) => page.receive(message));
    await page.send('Runtime.enable');
    await page.send('Page.enable');
    await page.send('Network.enable');
    return page;
  }

  async close() {
    if (this.child.exitCode === null && this.child.signalCode === null && !this.ended) {
      this.send('Browser.close').catch(() => {});
      const timeout = setTimeout(() => this.child.kill('SIGKILL'), 5000);
      await this.exited;
      clearTimeout(timeout);
    }
    rmSync(this.profile, { recursive: true, force: true });
  }
}

// The Windows virtual key codes the protocol wants beside `key` and `code`.
const VirtualKeys = {
  Escape: 27, Enter: 13, ArrowLeft: 37, ArrowUp: 38, ArrowRight: 39, ArrowDown: 40,
  PageUp: 33, PageDown: 34, Home: 36, End: 35, ' ': 32, Tab: 9,
};

// The protocol's modifier bits.
export const Modifiers = { Alt: 1, Ctrl: 2, Meta: 4, Shift: 8 };

export class Page {
  constructor(browser, targetId, sessionId) {
    this.browser = browser;
    this.targetId = targetId;
    this.sessionId = sessionId;
    this.errors = [];
    this.failedRequests = [];
  }

  receive(message) {
    if (message.sessionId !== this.sessionId) return;
    if (message.method === 'Runtime.exceptionThrown') {
      this.errors.push(message.params.exceptionDetails.exception?.description ?? message.params.exceptionDetails.text);
    } else if (message.method === 'Network.responseReceived' && message.params.response.status >= 400) {
      this.failedRequests.push(`${message.params.response.status} ${message.params.response.url}`);
    }
  }

  send(method, params = {}) {
    return this.browser.send(method, params, this.sessionId);
  }

  async goto(url) {
    await this.send('Page.navigate', { url });
  }

  async evaluate(expression) {
    const { result, exceptionDetails } = await this.send('Runtime.evaluate', {
      expression,
      awaitPromise: true,
      returnByValue: true,
    });
    if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
    return result.value;
  }

  // Polls `expression` until it is truthy; a bounded wait, never a fixed sleep.
  waitFor(expression, options) { return waitForExpression(this, expression, options); }

  // A real key press through the browser's input pipeline: keydown (with its character) and keyup.
  async press(key, { code = undefined, modifiers = 0 } = {}) {
    const text = key.length === 1 && modifiers === 0 ? key : undefined;
    const keyCode = VirtualKeys[key] ?? (key.length === 1 ? key.toUpperCase().charCodeAt(0) : 0);
    const common = { key, code: code ?? codeOf(key), modifiers, windowsVirtualKeyCode: keyCode };
    await this.send('Input.dispatchKeyEvent', { type: text ? 'keyDown' : 'rawKeyDown', text, ...common });
    await this.send('Input.dispatchKeyEvent', { type: 'keyUp', ...common });
  }

  async click(x, y) {
    for (const type of ['mousePressed', 'mouseReleased']) {
      await this.send('Input.dispatchMouseEvent', { type, x, y, button: 'left', clickCount: 1 });
    }
  }

  // A finger on the touch screen (Emulation.setTouchEmulationEnabled), put down at x, y and
  // lifted at toX, toY: a tap where both are the same, a swipe otherwise.
  async touch(x, y, toX = x, toY = y) {
    const point = (px, py) => [{ x: px, y: py, radiusX: 4, radiusY: 4, force: 1, id: 1 }];
    await this.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(x, y) });
    const steps = toX === x && toY === y ? 0 : 5;
    for (let step = 1; step <= steps; ++step) {
      await this.send('Input.dispatchTouchEvent', {
        type: 'touchMove', touchPoints: point(x + ((toX - x) * step) / steps, y + ((toY - y) * step) / steps),
      });
    }
    await this.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }

  // Chooses `file` in the file input that `selector` names, as a person's file dialog would.
  async chooseFile(selector, file) {
    const { root } = await this.send('DOM.getDocument');
    const { nodeId } = await this.send('DOM.querySelector', { nodeId: root.nodeId, selector });
    await this.send('DOM.setFileInputFiles', { nodeId, files: [file] });
  }

  async screenshot() {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    return Buffer.from(data, 'base64');
  }

  async close() {
    await this.browser.send('Target.closeTarget', { targetId: this.targetId });
  }
}

function codeOf(key) {
  if (/^[a-z]$/i.test(key)) return `Key${key.toUpperCase()}`;
  if (/^[0-9]$/.test(key)) return `Digit${key}`;
  if (key === ' ') return 'Space';
  return key;
}
