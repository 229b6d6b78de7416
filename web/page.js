// The page: takes a file (picked, dropped, or the sample text built into the
// page for #sample), has a worker analyse it, and shows the figures
// (figures.js), the charts (charts.js) and the text report.
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);
  const fileInput = $('file-input');
  const dropZone = $('drop-zone');
  const progressRow = $('progress-row');
  const progress = $('progress');
  const status = $('status');
  const error = $('error');
  const results = $('results');
  const reportView = $('report');
  const downloadReport = $('download-report');
  const downloadJson = $('download-json');

  // The worker's script, made once; each analysis has a worker of its own,
  // ended when it is done, so that its memory goes with it.
  const workerUrl = URL.createObjectURL(
      new Blob([$('worker-source').textContent], {type: 'text/javascript'}));
  let worker = null;
  let downloadUrls = [];

  function sampleFile() {
    const sample = JSON.parse($('sample-text').textContent);
    const bytes = Uint8Array.from(atob(sample.base64), (c) => c.charCodeAt(0));
    return new File([bytes], sample.name, {type: 'text/plain'});
  }

  function showError(message) {
    error.textContent = message;
    error.hidden = false;
  }

  function stop() {
    if (worker) worker.terminate();
    worker = null;
    progressRow.hidden = true;
  }

  // The page's state on <body data-state>: idle, running, done or failed;
  // data-runs counts the analyses that ended.
  function setState(state) {
    document.body.dataset.state = state;
    if (state === 'done' || state === 'failed') {
      document.body.dataset.runs = String(Number(document.body.dataset.runs || 0) + 1);
    }
  }

  function analyse(file) {
    stop();
    setState('running');
    error.hidden = true;
    results.hidden = true;
    progress.value = 0;
    progressRow.hidden = false;
    status.textContent = `Analysing ${file.name}…`;
    const started = performance.now();
    worker = new Worker(workerUrl);
    worker.onmessage = (event) => {
      const message = event.data;
      if (message.type === 'progress') {
        progress.value = message.total > 0 ? (100 * message.done) / message.total : 100;
        return;
      }
      stop();
      if (message.type === 'done') {
        const seconds = ((performance.now() - started) / 1000).toFixed(2);
        status.textContent = `${file.name} analysed in ${seconds} s.`;
        showReport(file.name, message);
        results.dataset.memory = String(message.memory);
        setState('done');
      } else {
        status.textContent = '';
        showError(message.message);
        setState('failed');
      }
    };
    worker.onerror = (event) => {
      event.preventDefault();
      stop();
      status.textContent = '';
      showError(`The analysis stopped: ${event.message || 'the worker failed'}.`);
      setState('failed');
    };
    worker.postMessage({name: file.name || 'input.txt', blob: file});
  }

  function downloadLink(link, name, bytes, type) {
    const url = URL.createObjectURL(new Blob([bytes], {type}));
    downloadUrls.push(url);
    link.href = url;
    link.download = name;
  }

  function showReport(name, {report: reportBytes, json, wordListing}) {
    downloadUrls.forEach((url) => URL.revokeObjectURL(url));
    downloadUrls = [];
    downloadLink(downloadReport, `${name}.report.txt`, reportBytes, 'text/plain');
    downloadLink(downloadJson, `${name}.report.json`, json, 'application/json');
    const report = parseReport(json);
    showFigures($('figures'), report);
    showCharts($('charts'), report, wordListing);
    // The report holds the file's own bytes where it lists characters and
    // words; shown as UTF-8, downloaded as they are.
    reportView.textContent = new TextDecoder('utf-8').decode(reportBytes);
    results.hidden = false;
    results.dataset.file = name;
    results.focus();
  }

  fileInput.addEventListener('change', () => {
    if (fileInput.files.length > 0) analyse(fileInput.files[0]);
    fileInput.value = '';
  });

  dropZone.addEventListener('dragover', (event) => {
    event.preventDefault();
    dropZone.classList.add('dragging');
  });
  dropZone.addEventListener('dragleave', () => dropZone.classList.remove('dragging'));
  dropZone.addEventListener('drop', (event) => {
    event.preventDefault();
    dropZone.classList.remove('dragging');
    const files = event.dataTransfer.files;
    if (files.length > 0) analyse(files[0]);
  });

  $('cancel').addEventListener('click', () => {
    stop();
    status.textContent = 'Cancelled.';
    setState('idle');
  });

  function followHash() {
    if (location.hash === '#sample') analyse(sampleFile());
  }
  setState('idle');
  window.addEventListener('hashchange', followHash);
  // The link again when the address already ends in #sample.
  $('sample-link').addEventListener('click', (event) => {
    if (location.hash !== '#sample') return;
    event.preventDefault();
    analyse(sampleFile());
  });
  followHash();
})();
