// The page's worker: runs one analysis through the WebAssembly module (its
// loader, createTextFileCheckModule, and module_calls.js stand before this
// text) and posts what it finds.
//
// Message in: {name, blob}, the file's name and contents (a File or Blob).
// Messages out: {type: 'progress', done, total} while the file is read,
// then {type: 'done', report, json, wordListing, memory} with the text
// report's bytes, its JSON text, the listing that titles its words (as
// reportJson gives it) and the module's memory in bytes, or {type:
// 'failed', message}.
'use strict';

const RESULT_SUCCESS = 999;
// The file is read in windows of this many bytes, each one slice of the
// blob: however large the file, this is what is held of it at once.
const READ_WINDOW_BYTES = 4 << 20;
const EIO = 29;
const INPUT_FOLDER = '/input';
const REPORT_PATH = '/report.txt';

// The worker reaches for nothing outside the page. Without fetch the
// loader decodes the wasm from its own text instead of trying to fetch its
// data: URL first, which the page's policy refuses.
self.fetch = undefined;

self.onmessage = (event) => {
  analyse(event.data.name, event.data.blob).then(
    (message) => self.postMessage(message, message.report ? [message.report.buffer] : []),
    (error) => self.postMessage({type: 'failed', message: String(error && error.message || error)}));
};

async function analyse(name, blob) {
  const errors = [];
  const module = await createTextFileCheckModule({
    print: () => {},  // the progress lines; the page has its own
    printErr: (line) => errors.push(line),
  });
  const FS = module.FS;
  const WORKERFS = FS.filesystems.WORKERFS;
  WORKERFS.stream_ops.read = windowedRead(FS, (done, total) => self.postMessage({type: 'progress', done, total}));
  FS.mkdir(INPUT_FOLDER);
  FS.mount(WORKERFS, {blobs: [{name, data: blob}]}, INPUT_FOLDER);
  // The report names the file as it was given: by its name alone.
  FS.chdir(INPUT_FOLDER);
  const result = callTextFileCheck(module, name, REPORT_PATH);
  if (result !== RESULT_SUCCESS) {
    return {type: 'failed', message: errors.join('\n') || 'The analysis failed.'};
  }
  self.postMessage({type: 'progress', done: blob.size, total: blob.size});
  const report = FS.readFile(REPORT_PATH);
  const {json, wordListing} = reportJson(module, report);
  return {type: 'done', report, json, wordListing, memory: module.HEAP8.length};
}

// A read for WORKERFS that takes the blob one window at a time instead of a
// slice for every read of the C library, and tells how far it has come each
// time it takes a new window. A blob that cannot be read (the file changed
// or went away) is a read error of the C library, not the end of the module.
function windowedRead(FS, progress) {
  let windowStart = 0;
  let windowBytes = new Uint8Array(0);
  const reader = new FileReaderSync();
  return (stream, buffer, offset, length, position) => {
    const blob = stream.node.contents;
    if (position >= blob.size) return 0;
    const wanted = Math.min(length, blob.size - position);
    if (position < windowStart || position + wanted > windowStart + windowBytes.length) {
      try {
        const end = position + Math.max(READ_WINDOW_BYTES, wanted);
        windowBytes = new Uint8Array(reader.readAsArrayBuffer(blob.slice(position, end)));
      } catch (error) {
        throw new FS.ErrnoError(EIO);
      }
      windowStart = position;
      progress(position, blob.size);
    }
    const count = Math.min(wanted, windowStart + windowBytes.length - position);
    buffer.set(windowBytes.subarray(position - windowStart, position - windowStart + count), offset);
    return count;
  };
}
