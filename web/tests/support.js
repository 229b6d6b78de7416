// What the web tests share: where the programs under test are, running the
// native host program, and scratch folders.
'use strict';

const {execFileSync, spawnSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const ROOT = path.resolve(__dirname, '..', '..');

// Set by scripts/test-web.
function required(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set: run the web tests through scripts/test-web`);
  return path.resolve(value);
}

const programs = {
  get native() { return required('TEXTFILECHECK_NATIVE'); },
  get nodeRunner() { return required('TEXTFILECHECK_NODE_RUNNER'); },
  get differentialInputs() { return required('TEXTFILECHECK_DIFFERENTIAL_INPUTS'); },
  get page() { return required('TEXTFILECHECK_PAGE'); },
};

function scratchFolder(t) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'textfilecheck-web-'));
  t.after(() => fs.rmSync(folder, {recursive: true, force: true}));
  return folder;
}

// Runs a program in folder; returns its status and both outputs as text.
function run(program, args, folder) {
  const result = spawnSync(program, args, {cwd: folder, encoding: 'utf8'});
  if (result.error) throw result.error;
  return {status: result.status, stdout: result.stdout, stderr: result.stderr};
}

// The native report of the file name in folder and its JSON, as the host
// program writes them (textfilecheck NAME REPORT, and with --format=json)
// when started in that folder: the report's File line shows the name.
function nativeReport(folder, name) {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'textfilecheck-native-'));
  const analyse = (options, output) => {
    execFileSync(programs.native, [...options, '--', name, path.join(scratch, output)],
        {cwd: folder, stdio: ['ignore', 'ignore', 'inherit']});
    return fs.readFileSync(path.join(scratch, output));
  };
  try {
    return {report: analyse([], 'report'), json: analyse(['--format=json'], 'json').toString('utf8')};
  } finally {
    fs.rmSync(scratch, {recursive: true, force: true});
  }
}

// Every differential input, written once into folder; their file names.
function writeDifferentialInputs(folder) {
  execFileSync(programs.differentialInputs, [folder], {stdio: ['ignore', 'ignore', 'inherit']});
  return fs.readdirSync(folder).sort();
}

module.exports = {ROOT, programs, scratchFolder, run, nativeReport, writeDifferentialInputs};
