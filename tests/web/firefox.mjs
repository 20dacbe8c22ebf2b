// SPDX-License-Identifier: GPL-2.0-or-later
// Drives Debian's firefox-esr, headless, over WebDriver BiDi (the W3C protocol Firefox serves
// on a WebSocket: https://w3c.github.io/webdriver-bidi/), with the same calls on its pages as
// chromium.mjs has (evaluate, waitFor, press, chooseFile), so page_driver.mjs serves both
// browsers.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

import WebSocket from 'ws';

import { waitForExpression } from './wait_for_expression.mjs';

export const FirefoxPath = process.env.QUORBEL_FIREFOX ?? 'firefox-esr';

// How long Firefox may take to say where it listens; on a loaded machine it starts slowly.
const StartTimeoutMs = 90000;

// A new profile's chores that would only reach for the network or slow the start.
const Preferences = {
  'browser.shell.checkDefaultBrowser': false,
  'browser.startup.homepage_override.mstone': 'ignore',
  'browser.aboutwelcome.enabled': false,
  'datareporting.policy.dataSubmissionEnabled': false,
  'toolkit.telemetry.reportingpolicy.firstRun': false,
  'app.update.disabledForTesting': true,
  'app.normandy.enabled': false,
  'browser.safebrowsing.update.enabled': false,
  'extensions.update.enabled': false,
  'media.autoplay.default': 0,
};

export class Firefox {
  // Starts Firefox with a profile of its own on a port of its own: port 0 lets the system
  // choose a free one, which Firefox then names on its standard error.
  static async launch() {
    const profile = mkdtempSync(path.join(tmpdir(), 'quorbel-firefox-'));
    const prefs = Object.entries(Preferences).map(([name, value]) => `user_pref(${JSON.stringify(name)}, ${JSON.stringify(value)});\n`);
    writeFileSync(path.join(profile, 'user.js'), prefs.join(''));
    const args = ['--headless', '--no-remote', '--profile', profile, '--remote-debugging-port=0', 'about:blank'];
    const child = spawn(FirefoxPath, args, { stdio: ['ignore', 'ignore', 'pipe'] });
    const browser = new Firefox(child, profile);
    try {
      await browser.connect(await browser.listening);
      await browser.send('session.new', { capabilities: {} });
      await browser.send('session.subscribe', { events: ['log.entryAdded'] });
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
    this.pages = new Map();
    this.stderr = '';
    this.ended = null;  // why Firefox can take no more messages, once it cannot
    this.socket = null;
    this.exited = new Promise((resolve) => child.once('close', resolve));
    // Resolves with the WebSocket's address once Firefox names it; fails, with Firefox's
    // words, when it ends, cannot start or says nothing in time.
    this.listening = new Promise((resolve, reject) => {
      const timeout = setTimeout(() => reject(new Error(`firefox named no WebDriver BiDi address in ${StartTimeoutMs} ms:\n${this.stderr}`)), StartTimeoutMs);
      this.onAddress = (address) => { clearTimeout(timeout); resolve(address); };
      this.onEnd = (why) => { clearTimeout(timeout); reject(new Error(why)); };
    });
    this.listening.catch(() => {});
    let heard = '';
    child.stderr.on('data', (data) => {
      this.stderr = (this.stderr + data.toString()).slice(-4000);
      heard = (heard + data.toString()).slice(-4000);
      const address = /WebDriver BiDi listening on (ws:\/\/\S+)/.exec(heard);
      if (address) this.onAddress(address[1]);
    });
    // Its own words are complete only once its standard error has closed ('close', not 'exit').
    const end = (why) => {
      this.ended ??= `firefox ${why}:\n${this.stderr}`;
      this.onEnd(this.ended);
      for (const { reject } of this.pending.values()) reject(new Error(this.ended));
      this.pending.clear();
    };
    child.once('error', (error) => end(`could not be started as '${FirefoxPath}' (${error.message})`));
    child.once('close', (code, signal) => end(`ended (${signal ?? `exit code ${code}`})`));
  }

  connect(address) {
    return new Promise((resolve, reject) => {
      const socket = new WebSocket(`${address}/session`, { perMessageDeflate: false });
      socket.once('open', () => { this.socket = socket; resolve(); });
      // Before it opens, an error is the connection's failure; after, the close that follows
      // it fails what waits, with Firefox's own words where it ended.
      socket.on('error', (error) => { if (!this.socket) reject(error); });
      socket.on('message', (data) => this.receive(JSON.parse(data.toString())));
      socket.on('close', () => {
        const why = this.ended ?? 'firefox closed its WebDriver BiDi connection';
        for (const { reject: fail } of this.pending.values()) fail(new Error(why));
        this.pending.clear();
      });
    });
  }

  receive(message) {
    if (message.id !== undefined && this.pending.has(message.id)) {
      const { resolve, reject, method } = this.pending.get(message.id);
      this.pending.delete(message.id);
      if (message.type === 'error') reject(new Error(`${method}: ${message.error}: ${message.message}`));
      else resolve(message.result);
    } else if (message.method === 'log.entryAdded') {
      const entry = message.params;
      if (entry.type === 'javascript' && entry.level === 'error') this.pages.get(entry.source?.context)?.errors.push(entry.text);
    }
  }

  send(method, params = {}) {
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      if (this.ended || !this.socket) {
        reject(new Error(this.ended ?? `${method}: firefox is not connected`));
        return;
      }
      this.pending.set(id, { resolve, reject, method });
      this.socket.send(JSON.stringify({ id, method, params }));
    });
  }

  // A tab of its own in front, its viewport `width` x `height` CSS pixels at `ratio` device
  // pixels each (browsingContext.setViewport, kept across its navigations).
  async newPage({ width, height, deviceScaleFactor = 1 }) {
    const { context } = await this.send('browsingContext.create', { type: 'tab', background: false });
    const page = new Page(this, context);
    this.pages.set(context, page);
    await this.send('browsingContext.setViewport', { context, viewport: { width, height }, devicePixelRatio: deviceScaleFactor });
    return page;
  }

  async close() {
    if (this.child.exitCode === null && this.child.signalCode === null && !this.ended) {
      if (this.socket) this.send('browser.close').catch(() => {});
      else this.child.kill('SIGTERM');
      const timeout = setTimeout(() => this.child.kill('SIGKILL'), 10000);
      await this.exited;
      clearTimeout(timeout);
    }
    this.socket?.terminate();
    rmSync(this.profile, { recursive: true, force: true });
  }
}

// WebDriver's names for the keys that are not characters (WebDriver, "Keyboard actions":
// https://w3c.github.io/webdriver/#keyboard-actions).
const Keys = {
  Escape: '\uE00C', Enter: '\uE007', Tab: '\uE004', PageUp: '\uE00E', PageDown: '\uE00F', End: '\uE010', Home: '\uE011',
  ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015',
};

// The modifier keys, by the same table; pass a list of them to press().
export const Modifiers = { Shift: '\uE008', Ctrl: '\uE009', Alt: '\uE00A', Meta: '\uE03D' };

// The value a RemoteValue stands for (WebDriver BiDi, "script.RemoteValue").
function valueOf(remote) {
  switch (remote.type) {
    case 'undefined': return undefined;
    case 'null': return null;
    case 'number':
      return typeof remote.value === 'number' ? remote.value : { NaN, '-0': -0, Infinity, '-Infinity': -Infinity }[remote.value];
    case 'bigint': return BigInt(remote.value);
    case 'array': return remote.value.map(valueOf);
    case 'object': return Object.fromEntries(remote.value.map(([key, value]) => [typeof key === 'string' ? key : valueOf(key), valueOf(value)]));
    default: return remote.value;
  }
}

export class Page {
  constructor(browser, context) {
    this.browser = browser;
    this.context = context;
    this.errors = [];
  }

  async goto(url) {
    await this.browser.send('browsingContext.navigate', { context: this.context, url, wait: 'interactive' });
  }

  async evaluate(expression) {
    const outcome = await this.browser.send('script.evaluate', {
      expression,
      target: { context: this.context },
      awaitPromise: true,
      resultOwnership: 'none',
      serializationOptions: { maxObjectDepth: 10 },
    });
    if (outcome.type === 'exception') throw new Error(`${expression}: ${outcome.exceptionDetails.text}`);
    return valueOf(outcome.result);
  }

  // Polls `expression` until it is truthy; a bounded wait, never a fixed sleep.
  waitFor(expression, options) { return waitForExpression(this, expression, options); }

  // A real key press through the browser's input: the modifiers held down, the key pressed
  // and let go, the modifiers let go.
  async press(key, { modifiers = [] } = {}) {
    const value = Keys[key] ?? key;
    const actions = [
      ...modifiers.map((modifier) => ({ type: 'keyDown', value: modifier })),
      { type: 'keyDown', value }, { type: 'keyUp', value },
      ...modifiers.map((modifier) => ({ type: 'keyUp', value: modifier })),
    ];
    await this.browser.send('input.performActions', { context: this.context, actions: [{ type: 'key', id: 'keyboard', actions }] });
  }

  // Chooses `file` in the file input that `selector` names, as a person's file dialog would
  // (WebDriver BiDi, "input.setFiles"): the element is passed by its shared id.
  async chooseFile(selector, file) {
    const { result } = await this.browser.send('script.evaluate', {
      expression: `document.querySelector(${JSON.stringify(selector)})`,
      target: { context: this.context },
      awaitPromise: false,
      resultOwnership: 'none',
    });
    if (!result.sharedId) throw new Error(`no element ${selector} to choose a file in`);
    await this.browser.send('input.setFiles', { context: this.context, element: { sharedId: result.sharedId }, files: [file] });
  }

  async close() {
    this.browser.pages.delete(this.context);
    await this.browser.send('browsingContext.close', { context: this.context });
  }
}
