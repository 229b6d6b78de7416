// The WebAssembly build run by node on real files: its reports equal the
// golden ones and the native library's byte for byte, and it fails as the
// library does.
'use strict';

const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const test = require('node:test');

const {ROOT, programs, scratchFolder, run, nativeReport, writeDifferentialInputs} = require('./support');

const GOLDEN = path.join(ROOT, 'tests', 'golden');

// The WebAssembly report of the file name in folder and its JSON, with the
// console lines a successful call writes.
function webReport(folder, name) {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'textfilecheck-web-'));
  const report = path.join(scratch, 'report');
  const json = path.join(scratch, 'json');
  try {
    const result = run(process.execPath, [programs.nodeRunner, name, report, json], folder);
    assert.strictEqual(result.status, 0, `exit status for ${name}: ${result.stderr}`);
    assert.strictEqual(result.stdout,
        `Analyzing file: ${name}\nPlease wait...\n\nAnalysis complete!\nReport saved to: ${report}\n`);
    return {report: fs.readFileSync(report), json: fs.readFileSync(json, 'utf8')};
  } finally {
    fs.rmSync(scratch, {recursive: true, force: true});
  }
}

function expectSameAsNative(folder, name) {
  const web = webReport(folder, name);
  const native = nativeReport(folder, name);
  assert.ok(web.report.equals(native.report), `${name}: the WebAssembly report differs from the native one\n` +
      `--- native\n${native.report.toString('latin1')}\n--- WebAssembly\n${web.report.toString('latin1')}`);
  assert.strictEqual(web.json, native.json, `${name}: the JSON`);
}

test('the golden inputs give the golden reports and JSON', (t) => {
  const folder = scratchFolder(t);
  // Each golden NAME.txt with its NAME.report and, where there is one, its
  // NAME.json; every-byte.bin is the 256 byte values in ascending order.
  const cases = fs.readdirSync(GOLDEN).filter((name) => name.endsWith('.txt')).map((name) => {
    fs.copyFileSync(path.join(GOLDEN, name), path.join(folder, name));
    return [name, name.replace(/\.txt$/, '')];
  });
  fs.writeFileSync(path.join(folder, 'every-byte.bin'), Buffer.from([...Array(256).keys()]));
  cases.push(['every-byte.bin', 'every-byte']);
  assert.ok(cases.length >= 4, `golden cases: ${cases}`);
  for (const [name, stem] of cases) {
    const web = webReport(folder, name);
    assert.ok(web.report.equals(fs.readFileSync(path.join(GOLDEN, `${stem}.report`))), name);
    const json = path.join(GOLDEN, `${stem}.json`);
    if (fs.existsSync(json)) assert.strictEqual(web.json, fs.readFileSync(json, 'utf8'), `${name}: the JSON`);
  }
});

test('the differential inputs give the native reports', (t) => {
  const folder = scratchFolder(t);
  const names = writeDifferentialInputs(folder);
  assert.ok(names.length >= 30, `differential inputs: ${names.length}`);
  for (const name of names) expectSameAsNative(folder, name);
});

test('texts at the edges give the native reports', (t) => {
  const folder = scratchFolder(t);
  const sample = fs.readFileSync(path.join(ROOT, 'samples', 'sample.txt'));
  const cases = [
    ['no-final-newline.txt', Buffer.from('Last line. Without a newline')],
    ['crlf.txt', Buffer.from('One line.\r\nTwo lines!\r\n\r\nA paragraph?\r\n')],
    ['nul-bytes.txt', Buffer.from('abc\0def\nghi\0\0\n\0')],
    // Above 2 MiB the native host scans in segments on several threads.
    ['three-mebibytes.txt', Buffer.concat(Array(3200).fill(sample))],
    ['long line.txt', Buffer.from(`${'word '.repeat(4000)}\n`)],
    ['naïve café ü.txt', Buffer.from('Ünïcödé wörds, and plain ones.\n')],
  ];
  for (const [name, bytes] of cases) {
    fs.writeFileSync(path.join(folder, name), bytes);
    expectSameAsNative(folder, name);
  }
});

// The lines are the library's own (textfilecheck.h), as the native library
// writes them.
test('a call that fails writes the library\'s error line and exits 1', (t) => {
  const folder = scratchFolder(t);
  fs.writeFileSync(path.join(folder, 'text.txt'), 'Some text.\n');
  const cases = [
    [['missing.txt', 'r.report'], "Error: Cannot open file 'missing.txt'\n"],
    [['text.txt', 'no-such-folder/r.report'], "Error: Cannot create output file 'no-such-folder/r.report'\n"],
    [['text.txt', 'text.txt'], "Error: Cannot create output file 'text.txt'\n"],
    [[`${'x'.repeat(200)}.txt`, 'r.report'], `Error: Cannot open file '${'x'.repeat(200)}.txt'\n`],
  ];
  for (const [args, line] of cases) {
    const web = run(process.execPath, [programs.nodeRunner, ...args], folder);
    assert.deepStrictEqual([web.status, web.stdout, web.stderr], [1, '', line], args.join(' '));
  }
  assert.strictEqual(fs.readFileSync(path.join(folder, 'text.txt'), 'utf8'), 'Some text.\n');
  assert.ok(!fs.existsSync(path.join(folder, 'r.report')));
});

test('wrong arguments give the usage line and exit 2', () => {
  const result = run(process.execPath, [programs.nodeRunner, 'only-one'], ROOT);
  assert.deepStrictEqual([result.status, result.stdout, result.stderr],
      [2, '', 'usage: node textfilecheck-node.js INPUT REPORT [JSON]\n']);
});
