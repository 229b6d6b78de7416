// A headless Chromium driven through the DevTools protocol over
// --remote-debugging-pipe: the browser reads commands from its descriptor 3
// and writes replies and events to its descriptor 4, each message one JSON
// text ended by a NUL byte. No package beyond node itself is needed.
'use strict';

const {spawn} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const CHROMIUM = process.env.CHROMIUM || 'chromium';

// Flags for a browser that starts clean and reaches for no network.
function chromiumArguments(userDataDir) {
  const args = [
    '--headless',
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--disable-default-apps',
    '--remote-debugging-pipe',
    `--user-data-dir=${userDataDir}`,
  ];
  // Chromium refuses to run as root inside its sandbox.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return args;
}

class Browser {
  constructor(child, userDataDir) {
    this.child = child;
    this.userDataDir = userDataDir;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = new Set();
    this.stderr = '';
    let buffered = Buffer.alloc(0);
    child.stdio[4].on('data', (chunk) => {
      buffered = Buffer.concat([buffered, chunk]);
      let end;
      while ((end = buffered.indexOf(0)) >= 0) {
        const message = JSON.parse(buffered.subarray(0, end).toString('utf8'));
        buffered = buffered.subarray(end + 1);
        this.dispatch(message);
      }
    });
    child.stderr.on('data', (chunk) => {
      this.stderr = (this.stderr + chunk.toString()).slice(-20000);
    });
    this.exited = new Promise((resolve) => child.on('exit', resolve));
    this.exited.then((code) => {
      for (const {reject} of this.pending.values()) {
        reject(new Error(`chromium exited (${code}) before it answered:\n${this.stderr}`));
      }
      this.pending.clear();
    });
  }

  static launch() {
    const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'textfilecheck-chromium-'));
    // File names beyond ASCII reach the page only under a UTF-8 locale,
    // which a bare environment (as CI may run in) does not give.
    const env = {...process.env, LC_ALL: 'C.UTF-8'};
    const child = spawn(CHROMIUM, chromiumArguments(userDataDir), {
      env,
      stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'],
    });
    return new Browser(child, userDataDir);
  }

  dispatch(message) {
    if (message.id !== undefined) {
      const waiting = this.pending.get(message.id);
      if (!waiting) return;
      this.pending.delete(message.id);
      if (message.error) {
        waiting.reject(new Error(`${waiting.method}: ${message.error.message} ${message.error.data || ''}`));
      } else {
        waiting.resolve(message.result);
      }
      return;
    }
    for (const listener of [...this.listeners]) listener(message);
  }

  // Sends one command, to the browser or to the page of sessionId.
  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = {id, method, params};
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, {resolve, reject, method});
      this.child.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  // Calls listener with every event until the returned function is called.
  listen(listener) {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  // The first event of that method for which accept is true.
  waitForEvent(method, accept = () => true, timeoutMs = 30000) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        stop();
        reject(new Error(`no ${method} within ${timeoutMs} ms`));
      }, timeoutMs);
      const stop = this.listen((message) => {
        if (message.method === method && accept(message.params, message)) {
          clearTimeout(timer);
          stop();
          resolve(message.params);
        }
      });
    });
  }

  // A new page, blank, with a session attached to it.
  async newPage() {
    const {targetId} = await this.send('Target.createTarget', {url: 'about:blank'});
    const {sessionId} = await this.send('Target.attachToTarget', {targetId, flatten: true});
    return new Page(this, sessionId);
  }

  async close() {
    try {
      await Promise.race([this.send('Browser.close'), this.exited]);
    } catch (error) {
      // Closed already.
    }
    const timer = setTimeout(() => this.child.kill('SIGKILL'), 5000);
    await this.exited;
    clearTimeout(timer);
    fs.rmSync(this.userDataDir, {recursive: true, force: true});
  }
}

class Page {
  constructor(browser, sessionId) {
    this.browser = browser;
    this.sessionId = sessionId;
  }

  send(method, params = {}) {
    return this.browser.send(method, params, this.sessionId);
  }

  waitForEvent(method, accept = () => true, timeoutMs = 30000) {
    return this.browser.waitForEvent(method, (params, message) =>
      message.sessionId === this.sessionId && accept(params), timeoutMs);
  }

  // Opens url and waits for its load event.
  async open(url) {
    await this.send('Page.enable');
    const loaded = this.waitForEvent('Page.loadEventFired');
    const {errorText} = await this.send('Page.navigate', {url});
    if (errorText) throw new Error(`${url}: ${errorText}`);
    await loaded;
  }

  // Clicks the middle of the element that selector finds, as a user would
  // with the mouse (a click the browser counts as the user's own).
  async click(selector) {
    const {x, y} = await this.evaluate(`(() => {
      const element = document.querySelector(${JSON.stringify(selector)});
      element.scrollIntoView({block: 'center'});
      const box = element.getBoundingClientRect();
      return {x: box.left + box.width / 2, y: box.top + box.height / 2};
    })()`);
    for (const type of ['mousePressed', 'mouseReleased']) {
      await this.send('Input.dispatchMouseEvent', {type, x, y, button: 'left', clickCount: 1});
    }
  }

  // Presses one key, such as Tab or Enter, in the focused element.
  async press(key, code = key, keyCode = {Tab: 9, Enter: 13}[key]) {
    const text = key === 'Enter' ? '\r' : undefined;
    await this.send('Input.dispatchKeyEvent', {type: 'keyDown', key, code, windowsVirtualKeyCode: keyCode, text});
    await this.send('Input.dispatchKeyEvent', {type: 'keyUp', key, code, windowsVirtualKeyCode: keyCode});
  }

  // The value of a JavaScript expression in the page (awaited if a promise),
  // run as if the user had just clicked when userGesture is set.
  async evaluate(expression, userGesture = false) {
    const {result, exceptionDetails} = await this.send('Runtime.evaluate', {
      expression,
      awaitPromise: true,
      returnByValue: true,
      userGesture,
    });
    if (exceptionDetails) {
      throw new Error(`${expression}: ${exceptionDetails.exception?.description || exceptionDetails.text}`);
    }
    return result.value;
  }

  // Waits until the expression is true in the page.
  async waitUntil(expression, timeoutMs = 60000) {
    const deadline = Date.now() + timeoutMs;
    while (!(await this.evaluate(`Boolean(${expression})`))) {
      if (Date.now() > deadline) throw new Error(`not within ${timeoutMs} ms: ${expression}`);
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }
}

module.exports = {Browser};
