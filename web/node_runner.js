// textfilecheck-node.js: the library compiled to WebAssembly, run by node on
// real files (NODERAWFS), as the native host runs it on one pair of paths.
//
//   node textfilecheck-node.js INPUT REPORT [JSON]
//
// With JSON it also writes the report's figures there as the host's
// --format=json does. Exit status 0 when the report was written, 1 when
// the call failed (its line is on standard error), 2 for wrong arguments.
// Appended to the module's own loader, which has no main: the paths reach
// the library as the UTF-16 strings node holds them in.
Module['onRuntimeInitialized'] = function () {
  const args = process.argv.slice(2);
  if (args.length < 2 || args.length > 3) {
    process.stderr.write('usage: node textfilecheck-node.js INPUT REPORT [JSON]\n');
    process.exitCode = 2;
    return;
  }
  if (callTextFileCheck(Module, args[0], args[1]) !== 999) {
    process.exitCode = 1;
    return;
  }
  if (args.length === 3) {
    const fs = require('fs');
    fs.writeFileSync(args[2], reportJson(Module, fs.readFileSync(args[1])).json);
  }
  process.exitCode = 0;
};
