// The page in headless Chromium, driven through the DevTools protocol: the
// sample's report, picked files and their downloads against the native
// reports, a large file in bounded memory, dark mode, a phone's width,
// keyboard and screen-reader names, and no request beyond the page itself.
'use strict';

const assert = require('assert');
const fs = require('fs');
const path = require('path');
const {pathToFileURL} = require('url');
const test = require('node:test');

const {Browser} = require('./devtools');
const {ROOT, programs, scratchFolder, nativeReport, writeDifferentialInputs} = require('./support');

const SCREENSHOTS = process.env.TEXTFILECHECK_SCREENSHOTS;

let browser;
let page;
let downloads;
// Every request the page made, and every error it reported.
const requests = [];
const problems = [];

test.before(async () => {
  browser = Browser.launch();
  page = await browser.newPage();
  browser.listen((message) => {
    if (message.method === 'Network.requestWillBeSent') requests.push(message.params.request.url);
    if (message.method === 'Runtime.exceptionThrown') problems.push(message.params.exceptionDetails.text);
    if (message.method === 'Log.entryAdded' && message.params.entry.level === 'error') {
      problems.push(message.params.entry.text);
    }
  });
  await page.send('Network.enable');
  await page.send('Runtime.enable');
  await page.send('Log.enable');
  downloads = fs.mkdtempSync(path.join(require('os').tmpdir(), 'textfilecheck-downloads-'));
  await browser.send('Browser.setDownloadBehavior', {behavior: 'allowAndName', downloadPath: downloads, eventsEnabled: true});
  await useWidth(1280);
});

test.after(async () => {
  await browser?.close();
  if (downloads) fs.rmSync(downloads, {recursive: true, force: true});
});

async function useWidth(width, mobile = false) {
  await page.send('Emulation.setDeviceMetricsOverride', {width, height: 900, deviceScaleFactor: 1, mobile});
}

async function runs() {
  return Number(await page.evaluate('document.body.dataset.runs || 0'));
}

// Waits for the analysis that started after `before` runs had ended.
async function analysisEnded(before) {
  await page.waitUntil(`Number(document.body.dataset.runs || 0) > ${before}`, 120000);
  return page.evaluate('document.body.dataset.state');
}

// A new load of the page at #sample (from a blank page, since going to the
// same address with the same hash would not load it again).
async function openSample() {
  await page.open('about:blank');
  await page.open(`${pathToFileURL(programs.page).href}#sample`);
  assert.strictEqual(await analysisEnded(0), 'done', await page.evaluate("document.getElementById('error').textContent"));
}

// Puts the file into the file input, as picking it does, and returns the
// number of analyses that had ended before.
async function startPick(file) {
  const before = await runs();
  const {root} = await page.send('DOM.getDocument');
  const {nodeId} = await page.send('DOM.querySelector', {nodeId: root.nodeId, selector: '#file-input'});
  await page.send('DOM.setFileInputFiles', {nodeId, files: [file]});
  return before;
}

async function pickFile(file) {
  return analysisEnded(await startPick(file));
}

// A text of about 100 MB, the sample text over and over.
function largeFile(folder, name) {
  const sample = fs.readFileSync(path.join(ROOT, 'samples', 'sample.txt'));
  const file = fs.openSync(path.join(folder, name), 'w');
  const block = Buffer.concat(Array(1024).fill(sample));  // about 1 MB
  for (let i = 0; i < 96; ++i) fs.writeSync(file, block);
  fs.closeSync(file);
  return path.join(folder, name);
}

// Clicks the link and returns the bytes and name of what it downloads.
// Both events are listened for before the click: the download may end in
// the same read from the browser that tells of its start.
async function download(linkId) {
  const completed = new Set();
  const stop = browser.listen((message) => {
    if (message.method === 'Browser.downloadProgress' && message.params.state === 'completed') {
      completed.add(message.params.guid);
    }
  });
  try {
    // Headless Chromium now and then lets a click on a download link pass
    // without a download (seen only with a name beyond ASCII): a user would
    // click again, and so does the test, up to three times.
    let started = null;
    for (let attempt = 0; attempt < 3 && !started; ++attempt) {
      const begins = browser.waitForEvent('Browser.downloadWillBegin', () => true, 10000);
      // A click of the user's own, as the browser allows one download after
      // another only to those; one without coordinates, which a page still
      // laying out its charts could move.
      await page.evaluate(`document.getElementById('${linkId}').click()`, true);
      started = await begins.catch(() => null);
    }
    if (!started) throw new Error(`no download from #${linkId}`);
    const {guid, suggestedFilename} = started;
    const deadline = Date.now() + 30000;
    while (!completed.has(guid)) {
      if (Date.now() > deadline) throw new Error(`the download of ${suggestedFilename} did not complete`);
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
    return {name: suggestedFilename, bytes: fs.readFileSync(path.join(downloads, guid))};
  } finally {
    stop();
  }
}

// The whole page as a PNG, or its top `height` pixels.
async function screenshot(name, height = undefined) {
  if (!SCREENSHOTS) return;
  const {cssContentSize} = await page.send('Page.getLayoutMetrics');
  const {data} = await page.send('Page.captureScreenshot', {
    format: 'png',
    captureBeyondViewport: true,
    clip: {x: 0, y: 0, width: cssContentSize.width, height: Math.min(height || Infinity, cssContentSize.height), scale: 1},
  });
  fs.mkdirSync(SCREENSHOTS, {recursive: true});
  fs.writeFileSync(path.join(SCREENSHOTS, name), Buffer.from(data, 'base64'));
}

// Every figure the page shows, by key, as its exact text; and the scalar
// figures of a JSON report by key, each number as the text it was written
// in (parsed in the page, whose JSON.parse hands a reviver the source).
async function shownFigures() {
  return page.evaluate(`Object.fromEntries([...document.querySelectorAll('#figures tr[data-key]')]
      .map((row) => [row.dataset.key, row.querySelector('[data-value]').dataset.value]))`);
}
async function jsonFigures(json) {
  return page.evaluate(`(() => {
    const report = JSON.parse(${JSON.stringify(json)}, (key, value, context) =>
        typeof value === 'number' ? context.source : value);
    const path = REPORT_FIELDS.path;
    return Object.fromEntries(Object.entries(report).filter(([key, value]) =>
        !key.startsWith('$') && key !== path.key && key !== path.hexKey && value !== null && !Array.isArray(value)));
  })()`);
}

// The page's figures, charts and downloads for a file it has analysed,
// against the native report and JSON of that file.
async function expectShownAsNative(name, native) {
  assert.deepStrictEqual(await shownFigures(), await jsonFigures(native.json), `${name}: the figures shown`);
  const report = JSON.parse(native.json);
  const reportLines = native.report.toString('latin1').toLowerCase().split('\n');
  // A chart for each listing the report has, a bar for each entry, each
  // entry's text and count in the words a screen reader reads.
  for (const [key, entries] of Object.entries(report).filter(([, value]) => Array.isArray(value))) {
    const chart = await page.evaluate(`(() => {
      const figure = document.querySelector('#charts figure[data-listing="${key}"]');
      return figure && {bars: figure.querySelectorAll('rect').length, desc: figure.querySelector('desc').textContent,
                        caption: figure.querySelector('figcaption').textContent};
    })()`);
    assert.ok(chart, `${name}: a chart of ${key}`);
    assert.strictEqual(chart.bars, entries.length, `${name}: bars of ${key}`);
    // Its caption is the title of the report's section of it.
    assert.ok(reportLines.includes(`${chart.caption.toLowerCase()}:`), `${name}: the caption ${chart.caption}`);
    for (const entry of entries) {
      const counts = Object.values(entry).filter((value) => typeof value === 'number').map(String);
      assert.ok(counts.some((count) => chart.desc.includes(count)), `${name}: ${JSON.stringify(entry)} in ${chart.desc}`);
    }
  }
  const reportDownload = await download('download-report');
  assert.strictEqual(reportDownload.name, `${name}.report.txt`);
  assert.ok(reportDownload.bytes.equals(native.report), `the downloaded report of ${name}`);
  const jsonDownload = await download('download-json');
  assert.strictEqual(jsonDownload.name, `${name}.report.json`);
  assert.strictEqual(jsonDownload.bytes.toString('utf8'), native.json, `the downloaded JSON of ${name}`);
}

test('#sample shows every figure of the sample text built into the page, and charts', async () => {
  await openSample();
  const native = nativeReport(path.join(ROOT, 'samples'), 'sample.txt');
  assert.strictEqual(await page.evaluate("document.getElementById('report').textContent"), native.report.toString('utf8'));
  assert.strictEqual(await page.evaluate("getComputedStyle(document.getElementById('progress-row')).display"), 'none',
      'the progress bar is gone once the report is there');
  const shown = await shownFigures();
  assert.ok(Object.keys(shown).length >= 50, `figures shown: ${Object.keys(shown).length}`);
  // Each figure has its label and definition beside it.
  const rows = await page.evaluate(`[...document.querySelectorAll('#figures tr[data-key]')]
      .map((row) => [row.querySelector('th').firstChild.textContent, row.querySelector('.definition').textContent])`);
  for (const [label, definition] of rows) assert.ok(label.trim() && definition.trim(), `${label}: ${definition}`);
  assert.strictEqual(await page.evaluate("document.querySelectorAll('#charts figure svg[role=img]').length"), 3);
  await expectShownAsNative('sample.txt', native);
  await screenshot('sample-1280.png');
  // The README's picture.
  await screenshot('web-page.png', 1000);
});

test('a picked file shows the native figures, and its downloads equal the native ones', async (t) => {
  const folder = scratchFolder(t);
  writeDifferentialInputs(folder);
  const odd = 'Ünïcödé name, with spaces.txt';
  fs.writeFileSync(path.join(folder, odd), 'Text with a name beyond ASCII.\r\nAnd a CR LF.\r\n');
  fs.writeFileSync(path.join(folder, 'digits only.txt'), '12 34, 56.\n');
  fs.writeFileSync(path.join(folder, 'empty.txt'), '');
  // Exactly as many distinct words as the word section lists, one a line:
  // a full list under the title of every word, not of the most frequent.
  const twenty = [...Array(20).keys()].map((k) => `word${String.fromCharCode(97 + k)}`);
  fs.writeFileSync(path.join(folder, 'twenty words.txt'), `${[...twenty, ...twenty.slice(5)].join('\n')}\n`);
  // Random bytes: the listings hold bytes that are no UTF-8, which the
  // download keeps as they are; digits only and the empty file leave
  // sections and listings out.
  for (const name of ['RandomBytes-0.bin', 'EnglishLike-1.txt', 'NulsAndControlBytes-2.txt', 'BeyondTableCapacity-1.txt',
    odd, 'digits only.txt', 'empty.txt', 'twenty words.txt']) {
    assert.strictEqual(await pickFile(path.join(folder, name)), 'done', name);
    await expectShownAsNative(name, nativeReport(folder, name));
  }
});

test('a file that changes while it is read shows the library\'s read error', async (t) => {
  const folder = scratchFolder(t);
  const file = largeFile(folder, 'changing.txt');
  // A picked file is a snapshot: once the file on the disk has changed, the
  // browser refuses to read it further, which the library takes as a failed
  // read of its input.
  const before = await startPick(file);
  fs.appendFileSync(file, 'more\n');
  fs.utimesSync(file, new Date(), new Date(Date.now() + 60000));
  assert.strictEqual(await analysisEnded(before), 'failed');
  assert.strictEqual(await page.evaluate("document.getElementById('error').textContent"),
      "Error: Cannot read file 'changing.txt'");
  assert.strictEqual(await page.evaluate("document.getElementById('results').hidden"), true);
});

test('a large file is read in slices, in bounded memory, with a progress bar', async (t) => {
  const folder = scratchFolder(t);
  const name = 'large.txt';
  const file = largeFile(folder, name);
  // Every value the bar shows while the file is read.
  await page.evaluate(`window.progressSeen = new Set();
      window.progressTimer = setInterval(() => {
        if (document.getElementById('progress').offsetParent) progressSeen.add(document.getElementById('progress').value);
      }, 5); true`);
  assert.strictEqual(await pickFile(file), 'done');
  const seen = await page.evaluate('clearInterval(progressTimer); [...progressSeen]');
  assert.ok(seen.some((value) => value > 0 && value < 100), `progress values seen: ${seen}`);
  // The module's memory stays far below the file's 96 MiB.
  const memory = Number(await page.evaluate('document.getElementById(\'results\').dataset.memory'));
  assert.ok(memory > 0 && memory <= 32 << 20, `module memory ${memory} bytes`);
  const {bytes} = await download('download-report');
  assert.ok(bytes.equals(nativeReport(folder, name).report), 'the report of a 96 MiB file');
});

test('Cancel stops an analysis, and the next one runs', async (t) => {
  await openSample();
  const folder = scratchFolder(t);
  const before = await startPick(largeFile(folder, 'large.txt'));
  await page.waitUntil("document.body.dataset.state === 'running'");
  await page.click('#cancel');
  assert.deepStrictEqual(await page.evaluate(`({state: document.body.dataset.state,
      status: document.getElementById('status').textContent,
      progress: getComputedStyle(document.getElementById('progress-row')).display})`),
      {state: 'idle', status: 'Cancelled.', progress: 'none'});
  // Nothing of the cancelled analysis arrives later.
  await new Promise((resolve) => setTimeout(resolve, 1500));
  assert.strictEqual(await runs(), before);
  fs.writeFileSync(path.join(folder, 'small.txt'), 'A small text.\n');
  assert.strictEqual(await pickFile(path.join(folder, 'small.txt')), 'done');
  assert.strictEqual(await page.evaluate("document.getElementById('results').dataset.file"), 'small.txt');
});

test('a file dropped on the page is analysed', async (t) => {
  await openSample();
  const folder = scratchFolder(t);
  const file = path.join(folder, 'dropped.txt');
  fs.writeFileSync(file, 'Dropped, not picked.\n');
  const {x, y} = await page.evaluate(`(() => {
    const zone = document.getElementById('drop-zone');
    zone.scrollIntoView({block: 'center'});
    const box = zone.getBoundingClientRect();
    return {x: box.left + 10, y: box.top + 10};
  })()`);
  const before = await runs();
  const data = {items: [], files: [file], dragOperationsMask: 1};
  for (const type of ['dragEnter', 'dragOver', 'drop']) await page.send('Input.dispatchDragEvent', {type, x, y, data});
  assert.strictEqual(await analysisEnded(before), 'done');
  const native = nativeReport(folder, 'dropped.txt');
  assert.strictEqual(await page.evaluate("document.getElementById('report').textContent"), native.report.toString('utf8'));
});

// Relative luminance and contrast ratio of CSS rgb() colours (WCAG 2).
function luminance(rgb) {
  const [r, g, b] = rgb.match(/\d+(\.\d+)?/g).slice(0, 3).map(Number).map((value) => {
    const c = value / 255;
    return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}
function contrast(a, b) {
  const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (light + 0.05) / (dark + 0.05);
}

test('the colours follow prefers-color-scheme, readable in both', async () => {
  await openSample();
  const colours = `(() => {
    const style = (selector, property) => getComputedStyle(document.querySelector(selector))[property];
    return {background: style('body', 'backgroundColor'), text: style('body', 'color'),
            link: style('a#sample-link', 'color'), error: style('#error', 'color'),
            report: style('#report', 'backgroundColor'), reportText: style('#report', 'color')};
  })()`;
  for (const scheme of ['light', 'dark']) {
    await page.send('Emulation.setEmulatedMedia', {features: [{name: 'prefers-color-scheme', value: scheme}]});
    const c = await page.evaluate(colours);
    const background = luminance(c.background);
    assert.ok(scheme === 'dark' ? background < 0.05 : background > 0.9, `${scheme} background ${c.background}`);
    for (const [name, colour, on] of [['text', c.text, c.background], ['link', c.link, c.background],
      ['error', c.error, c.background], ['report', c.reportText, c.report]]) {
      assert.ok(contrast(colour, on) >= 4.5, `${scheme}: ${name} ${colour} on ${on}`);
    }
    if (scheme === 'dark') await screenshot('sample-1280-dark.png');
  }
  await page.send('Emulation.setEmulatedMedia', {features: []});
});

test('at 375 px wide nothing but the report scrolls sideways', async () => {
  await useWidth(375, true);
  try {
    await openSample();
    const widths = await page.evaluate(`({page: document.documentElement.scrollWidth,
        view: document.documentElement.clientWidth})`);
    assert.ok(widths.page <= widths.view, `page ${widths.page} px wide in a view of ${widths.view}`);
    await screenshot('sample-375.png');
  } finally {
    await useWidth(1280);
  }
});

test('every control has a name and the file picker is reached by the keyboard', async () => {
  await openSample();
  const {nodes} = await page.send('Accessibility.getFullAXTree');
  const controls = nodes.filter((node) => !node.ignored &&
      ['button', 'link', 'progressbar', 'textField', 'Details', 'DisclosureTriangle'].includes(node.role?.value));
  assert.ok(controls.length >= 4, `controls: ${controls.map((node) => node.role.value)}`);
  for (const node of controls) assert.ok(node.name?.value?.trim(), `a ${node.role.value} without a name`);
  // Progress and results are told in a status line; an error, once shown,
  // is an alert.
  assert.strictEqual(nodes.filter((node) => node.role?.value === 'status').length, 1, 'one status line');
  assert.strictEqual(await page.evaluate("document.getElementById('error').getAttribute('role')"), 'alert');
  // From a new load: Tab from the start of the page reaches the file
  // picker and the sample link, and Enter on that link analyses the sample.
  await page.open(pathToFileURL(programs.page).href);
  const reached = [];
  for (let i = 0; i < 4 && !reached.includes('sample-link'); ++i) {
    await page.press('Tab');
    reached.push(await page.evaluate('document.activeElement.id || document.activeElement.tagName'));
  }
  assert.deepStrictEqual(reached, ['skip-link', 'file-input', 'sample-link'], 'the order of Tab');
  await page.press('Enter');
  assert.strictEqual(await analysisEnded(0), 'done');
  assert.strictEqual(await page.evaluate('document.activeElement.id'), 'results', 'the results take the focus');
});

test('the page makes no request beyond itself and reports no error', () => {
  assert.ok(requests.length > 0, 'requests were recorded');
  const outside = requests.filter((url) => !/^(file|blob|data):/.test(url));
  assert.deepStrictEqual(outside, []);
  assert.deepStrictEqual(problems, []);
});
