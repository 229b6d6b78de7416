// The module's two functions as JavaScript calls. module is the running
// module (Module inside its own loader); its malloc, free, HEAPU8,
// stringToUTF16 and UTF8ToString are exported for this.

// TextFileCheck with both paths copied into the module's memory as
// zero-terminated UTF-16, the form the library takes, and freed after the
// call. Returns the library's result, 999 or 1.
function callTextFileCheck(module, inputPath, reportPath) {
  const pointers = [inputPath, reportPath].map((text) => {
    const size = (text.length + 1) * 2;
    const pointer = module['_malloc'](size);
    module['stringToUTF16'](text, pointer, size);
    return pointer;
  });
  try {
    return module['_TextFileCheck'](pointers[0], pointers[1]);
  } finally {
    pointers.forEach((pointer) => module['_free'](pointer));
  }
}

// The JSON text of a text report's bytes (a Uint8Array), as the host writes
// it; null when they are not a report.
function reportJson(module, reportBytes) {
  const report = module['_malloc'](Math.max(reportBytes.length, 1));
  module['HEAPU8'].set(reportBytes, report);
  const json = module['_TextFileCheckReportJson'](report, reportBytes.length);
  module['_free'](report);
  if (json === 0) return null;
  const text = module['UTF8ToString'](json);
  module['_free'](json);
  return text;
}
