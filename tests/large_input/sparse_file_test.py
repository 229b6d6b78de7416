#!/usr/bin/env python3
"""Runs the host program on a sparse file of 4.5 GiB: text past 2 and 4 GiB.

Usage: sparse_file_test.py PROGRAM GOLDEN_REPORT [--threads N ...]

The file holds short passages of text at its start, across the 2 GiB
boundary (2^31, where a signed 32-bit offset ends) and across the 4 GiB one
(2^32, where an unsigned 32-bit offset wraps), and NUL bytes everywhere
else, which the filesystem keeps as holes and the scan skips piece by
piece. Every passage begins after a newline, so it starts a piece of its
own. A 32-bit build without 64-bit file offsets cannot open the file or
reads the wrong bytes; the report must equal GOLDEN_REPORT, the report the
x86-64 build writes, byte for byte. The program runs once for each --threads
value (TEXTFILECHECK_THREADS), so the split scan reads the far passages with
its own positioned reads as well.

Environment: TEXTFILECHECK_RUNNER, the emulator of a cross build (split at
spaces); TEXTFILECHECK_WINDOWS=1 for a Windows PROGRAM, whose report ends its
lines in CR LF.
"""

import argparse
import os
import subprocess
import sys
import tempfile

GIB = 2**30
SIZE = 4 * GIB + GIB // 2
PASSAGES = [
    (0, b"The first passage opens the file.\nIt is short, and it is plain.\n"),
    (2 * GIB - 40, b"\nThis passage crosses two gibibytes.\nA signed offset ends here!\n"),
    (4 * GIB - 40, b"\nThis one crosses four; an unsigned offset wraps.\nDoes it?\n"),
    (SIZE - 80, b"\nThe last passage ends the file, without a newline"),
]


def make_sparse_file(path):
    with open(path, "wb") as stream:
        for offset, text in PASSAGES:
            stream.seek(offset)
            stream.write(text)
        stream.truncate(SIZE)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program")
    parser.add_argument("golden")
    parser.add_argument("--threads", action="append", default=[])
    parser.add_argument("--timeout", type=float, default=900.0)
    args = parser.parse_args()
    runner = os.environ.get("TEXTFILECHECK_RUNNER", "").split()
    windows = os.environ.get("TEXTFILECHECK_WINDOWS") == "1"

    with open(args.golden, "rb") as stream:
        expected = stream.read()
    if windows:
        expected = expected.replace(b"\n", b"\r\n")

    failures = 0
    with tempfile.TemporaryDirectory(prefix="textfilecheck-sparse-") as folder:
        make_sparse_file(os.path.join(folder, "sparse.txt"))
        for threads in args.threads or ["1"]:
            environment = dict(os.environ, TEXTFILECHECK_THREADS=threads)
            report = os.path.join(folder, "sparse.report")
            if os.path.exists(report):
                os.remove(report)
            completed = subprocess.run(runner + [args.program, "sparse.txt", "sparse.report"], cwd=folder,
                                       env=environment, stdout=subprocess.PIPE,
                                       stderr=subprocess.PIPE, timeout=args.timeout)
            label = f"with TEXTFILECHECK_THREADS={threads}"
            if completed.returncode != 0:
                print(f"sparse test {label}: exit {completed.returncode}", file=sys.stderr)
                sys.stderr.write(completed.stderr.decode(errors="replace"))
                failures += 1
                continue
            with open(report, "rb") as stream:
                written = stream.read()
            if written != expected:
                print(f"sparse test {label}: the report differs from {args.golden}:", file=sys.stderr)
                sys.stderr.write(written.decode(errors="replace"))
                failures += 1
                continue
            print(f"sparse test {label}: the report of 4.5 GiB equals the golden one")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
