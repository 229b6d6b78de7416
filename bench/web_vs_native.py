#!/usr/bin/env python3
"""The WebAssembly scan against the native scan on one thread, in one run.

Usage:
    bench/web_vs_native.py [-n RUNS] [--copies N] [--native BINARY] [--web RUNNER] CORPUS

The text is CORPUS repeated N times (default 17: the Brown corpus of 6.2 MB
gives 105 MB), made once in ${TMPDIR:-/tmp}/textfilecheck-bench. Two pairs
of whole processes, each run in turn (A, B, A, B, ...) after one untimed run
of each, as bench/speed_targets.py runs its pairs:

  scan     A: node RUNNER TEXT REPORT (the WebAssembly module under node)
           B: TEXTFILECHECK_THREADS=1 BINARY TEXT REPORT (native, one thread)
  start    the same two on an empty file: what starting node and compiling
           the module cost A, and starting the host costs B

and, from their medians, the scan alone: (A - A's start) / (B - B's start).
Both reports of TEXT are compared byte for byte at the end.

Defaults: BINARY build/cli/textfilecheck, RUNNER
build-web/web/textfilecheck-node.js (scripts/test-web builds both).
Exit status: 0 done (whatever the ratios), 2 usage error, 3 a command failed
or the reports differ.
"""

import argparse
import filecmp
import os
import statistics
import sys
import tempfile

from speed_targets import CACHE, Command, compare, fail

SCRIPT_DIR = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(SCRIPT_DIR)
TARGET = 3.0  # the WebAssembly scan at most three times the native one


def repeated_text(corpus, copies):
    os.makedirs(CACHE, exist_ok=True)
    name = "%s-x%d.txt" % (os.path.splitext(os.path.basename(corpus))[0], copies)
    path = os.path.join(CACHE, name)
    if not os.path.exists(path) or os.path.getsize(path) != copies * os.path.getsize(corpus):
        with open(corpus, "rb") as source:
            data = source.read()
        with open(path + ".tmp", "wb") as text:
            for _ in range(copies):
                text.write(data)
        os.replace(path + ".tmp", path)
    return path


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("-n", type=int, default=11, dest="runs", help="timed pairs per comparison (default 11)")
    parser.add_argument("--copies", type=int, default=17, help="copies of CORPUS in the text (default 17)")
    parser.add_argument("--native", default=os.path.join(ROOT, "build", "cli", "textfilecheck"))
    parser.add_argument("--web", default=os.path.join(ROOT, "build-web", "web", "textfilecheck-node.js"))
    parser.add_argument("corpus")
    options = parser.parse_args()
    for path in (options.native, options.web, options.corpus):
        if not os.path.isfile(path):
            fail("no such file: %s" % path, 2)

    text = repeated_text(options.corpus, options.copies)
    with tempfile.TemporaryDirectory() as scratch:
        empty = os.path.join(scratch, "empty.txt")
        open(empty, "wb").close()
        web_report = os.path.join(scratch, "web.report")
        native_report = os.path.join(scratch, "native.report")

        def web(input_path):
            return Command(["node", options.web, input_path, web_report])

        def native(input_path):
            return Command([options.native, input_path, native_report], env={"TEXTFILECHECK_THREADS": "1"})

        size = os.path.getsize(text)
        print("text: %s, %d bytes" % (text, size))
        compare("scan: WebAssembly (A) against native on one thread (B)", web(text), native(text), options.runs,
                TARGET)
        if not filecmp.cmp(web_report, native_report, shallow=False):
            fail("the WebAssembly report of %s differs from the native one" % text)
        # The start alone, and the scan without it, from the medians.
        times = {}
        for name, command in (("web", web(empty)), ("native", native(empty)),
                              ("web scan", web(text)), ("native scan", native(text))):
            command.run()
            times[name] = statistics.median(command.run() for _ in range(options.runs))
        web_scan = times["web scan"] - times["web"]
        native_scan = times["native scan"] - times["native"]
        print("== the scan alone, starts taken off (medians of %d runs)" % options.runs)
        print("  start: WebAssembly %.4f s, native %.4f s" % (times["web"], times["native"]))
        print("  scan: WebAssembly %.4f s (%.0f MB/s), native %.4f s (%.0f MB/s), ratio %.3f"
              % (web_scan, size / web_scan / 1e6, native_scan, size / native_scan / 1e6, web_scan / native_scan))
    return 0


if __name__ == "__main__":
    sys.exit(main())
