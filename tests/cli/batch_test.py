#!/usr/bin/env python3
"""-d DIR -j N over 200 inputs gives the same 200 reports as 200 single calls
of the host program. The inputs differ in size (empty to about 40 KB), in
their words (so the word table fills differently), in their line lengths
(lines longer than one read piece) and in their bytes (CR LF, bytes above
127), so that threads that shared any state would give different reports.
Under the thread sanitizer the batch also proves the threads race-free.

Usage: batch_test.py PROGRAM [JOBS]
Environment: TEXTFILECHECK_RUNNER, the emulator of a cross build.
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile

PROGRAM = os.path.abspath(sys.argv[1])
JOBS = sys.argv[2] if len(sys.argv) > 2 else "8"
RUNNER = os.environ.get("TEXTFILECHECK_RUNNER", "").split()
COUNT = 200


def make_text(generator, index):
    vocabulary = [f"w{generator.randrange(40 + index * 7)}" for _ in range(60)] + ["the", "Tea", "don't", "café"]
    pieces = []
    for _ in range(generator.randrange(0, 4000) if index % 17 else 0):
        word = generator.choice(vocabulary)
        pieces.append(word + generator.choice([" ", " ", " ", ", ", ". ", "!\n", "\n", "\r\n", "\t", "; "]))
        if generator.random() < 0.01:
            pieces.append("x" * generator.randrange(80, 300) + "\n")  # a line of several pieces
    data = "".join(pieces).encode("utf-8")
    if index % 5 == 0:
        data += bytes(generator.randrange(128, 256) for _ in range(50))
    return data


def main():
    work = tempfile.mkdtemp()
    try:
        generator = random.Random(20261222)
        os.mkdir(os.path.join(work, "in"))
        os.mkdir(os.path.join(work, "single"))
        inputs = []
        for index in range(COUNT):
            path = os.path.join("in", f"text{index:03d}.txt")
            with open(os.path.join(work, path), "wb") as f:
                f.write(make_text(generator, index))
            inputs.append(path)
        for path in inputs:
            report = os.path.join("single", os.path.basename(path) + ".report")
            subprocess.run(RUNNER + [PROGRAM, "-q", path, report], cwd=work, check=True, timeout=120)
        batch = subprocess.run(RUNNER + [PROGRAM, "-d", "batch", "-j", JOBS] + inputs, cwd=work, timeout=600,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        failures = []
        if batch.returncode != 0 or batch.stderr:
            failures.append(f"batch ended with {batch.returncode}: {batch.stderr.decode(errors='replace')[-2000:]}")
        expected_lines = "".join(os.path.join("batch", os.path.basename(p) + ".report") + "\n" for p in inputs)
        # A Windows program joins DIR and the name with a backslash.
        if batch.stdout.replace(b"\r\n", b"\n").replace(b"\\", b"/").decode() != expected_lines.replace("\\", "/"):
            failures.append("the batch's lines are not the report paths in input order")
        for path in inputs:
            name = os.path.basename(path) + ".report"
            with open(os.path.join(work, "single", name), "rb") as f:
                single = f.read()
            try:
                with open(os.path.join(work, "batch", name), "rb") as f:
                    batched = f.read()
            except OSError as error:
                batched = str(error).encode()
            if batched != single:
                failures.append(f"{name} differs between the batch and a single call")
        for failure in failures[:20]:
            print("FAILED:", failure, file=sys.stderr)
        print(f"{COUNT} inputs, -j {JOBS}: {'all reports equal' if not failures else f'{len(failures)} failures'}")
        return 1 if failures else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


sys.exit(main())
