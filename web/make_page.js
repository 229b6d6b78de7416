// Puts the page together into one self-contained HTML file: the template
// with its style, its script, the worker's script (the module's loader with
// the wasm inside it, then the worker's own code), the sample text and the
// licence.
//
//   node make_page.js OUTPUT TEMPLATE key=FILE... key@=FILE...
//
// key=FILE puts the file's text in place of @@KEY@@ in the template; several
// files for one key are joined with a newline. Two keys are made here:
// SAMPLE=FILE, the sample text as JSON with the bytes in base64 (the HTML
// parser would change its line ends), and LICENSE=FILE, filling
// @@LICENSE_HTML@@ and @@LICENSE_COMMENT@@. VERSION=TEXT is taken as it is.
'use strict';

const fs = require('fs');
const path = require('path');

const [output, template, ...pairs] = process.argv.slice(2);
const parts = new Map();
for (const pair of pairs) {
  const at = pair.indexOf('=');
  const key = pair.slice(0, at);
  const value = pair.slice(at + 1);
  if (!parts.has(key)) parts.set(key, []);
  parts.get(key).push(value);
}

function texts(key) {
  return (parts.get(key) || []).map((file) => fs.readFileSync(file, 'utf8')).join('\n');
}

const escapeHtml = (text) =>
  text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');

// Text inside a script element ends at the first "</script" and is read
// differently after "<!--": neither may stand in it.
function scriptText(key, text) {
  if (/<\/script|<!--/i.test(text)) throw new Error(`${key}: the text cannot stand inside a script element`);
  return text;
}

const licence = texts('LICENSE');
if (licence.includes('--')) throw new Error('LICENSE: the text cannot stand inside an HTML comment');
const samplePath = parts.get('SAMPLE')[0];
const values = {
  VERSION: parts.get('VERSION')[0],
  STYLE: texts('STYLE'),
  SCRIPT: scriptText('SCRIPT', texts('SCRIPT')),
  WORKER: scriptText('WORKER', texts('WORKER')),
  SAMPLE: JSON.stringify({name: path.basename(samplePath), base64: fs.readFileSync(samplePath).toString('base64')}),
  LICENSE_HTML: escapeHtml(licence.trim()),
  LICENSE_COMMENT: licence.trim(),
};

let page = fs.readFileSync(template, 'utf8');
page = page.replace(/@@([A-Z_]+)@@/g, (marker, key) => {
  if (!(key in values)) throw new Error(`${template}: no value for ${marker}`);
  return values[key];
});
fs.writeFileSync(output, page);
