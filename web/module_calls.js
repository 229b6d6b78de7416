// TextFileCheck from JavaScript: both paths copied into the module's memory
// as zero-terminated UTF-16, the form the library takes, and freed after
// the call. module is the running module (Module inside its own loader).
// Returns the library's result, 999 or 1.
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
