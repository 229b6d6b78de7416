// The module's two functions as JavaScript calls. module is the running
// module (Module inside its own loader); its malloc, free, HEAPU8, HEAP32,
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
// it, and the index in the table's listings of the one that titles the
// report's word section (-1 for none); null when the bytes are not a report.
function reportJson(module, reportBytes) {
  const report = module['_malloc'](Math.max(reportBytes.length, 1));
  const wordListing = module['_malloc'](4);
  module['HEAPU8'].set(reportBytes, report);
  const json = module['_TextFileCheckReportJson'](report, reportBytes.length, wordListing);
  const listing = module['HEAP32'][wordListing >> 2];
  module['_free'](report);
  module['_free'](wordListing);
  if (json === 0) return null;
  const text = module['UTF8ToString'](json);
  module['_free'](json);
  return {json: text, wordListing: listing};
}
