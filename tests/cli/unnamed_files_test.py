#!/usr/bin/env python3
"""-d DIR where the file system cannot make a file without a name: with
SHIM preloaded, every O_TMPFILE open fails with EOPNOTSUPP, and the host
program makes each new report under its own name with O_EXCL instead. The
reports must be those of single calls byte for byte, with the modes that
the umask gives, DIR must hold nothing but them, and a second batch over
the same DIR with more inputs replaces the reports there and adds the new
ones the same way. The shim counts its refusals, so that the test knows
the other way was taken.

Usage: unnamed_files_test.py PROGRAM SHIM
"""
import os
import shutil
import stat
import subprocess
import sys
import tempfile

PROGRAM = os.path.abspath(sys.argv[1])
SHIM = os.path.abspath(sys.argv[2])
UMASK = 0o027

TEXTS = [
    b"",
    b"The cat sat on the mat.\n",
    b"don't stop, won't stop\r\nTea for two\n",
    "café crème, naïve façade\n".encode("utf-8"),
    b"x" * 300 + b"\n" + b"short line\n",
    bytes(range(256)),
    b"one two three " * 2000,
    b"no newline at the end",
]


def failures_of_batch(work, folder, inputs, refusals_file):
    """Runs the batch with the shim; returns what is wrong with its reports."""
    failures = []
    environment = dict(os.environ, LD_PRELOAD=SHIM, TEXTFILECHECK_REFUSALS_FILE=refusals_file)
    batch = subprocess.run([PROGRAM, "-d", folder, "-j", "4"] + inputs, cwd=work, env=environment,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=300,
                           preexec_fn=lambda: os.umask(UMASK))
    if batch.returncode != 0 or batch.stderr:
        failures.append(f"the batch ended with {batch.returncode}: {batch.stderr.decode(errors='replace')[-2000:]}")
    names = [os.path.basename(path) + ".report" for path in inputs]
    if batch.stdout.decode() != "".join(os.path.join(folder, name) + "\n" for name in names):
        failures.append(f"the batch's lines are not the report paths in input order: {batch.stdout[:500]!r}")
    for name in names:
        with open(os.path.join(work, "single", name), "rb") as f:
            single = f.read()
        path = os.path.join(work, folder, name)
        try:
            with open(path, "rb") as f:
                batched = f.read()
            mode = stat.S_IMODE(os.stat(path).st_mode)
        except OSError as error:
            failures.append(f"{name}: {error}")
            continue
        if batched != single:
            failures.append(f"{name} differs from the report of a single call")
        if mode != 0o666 & ~UMASK:
            failures.append(f"{name} has mode {mode:o}, not {0o666 & ~UMASK:o}")
    left = sorted(set(os.listdir(os.path.join(work, folder))) - set(names))
    if left:
        failures.append(f"{folder} holds more than the reports: {left}")
    return failures


def refusals(path):
    try:
        return os.path.getsize(path)
    except FileNotFoundError:
        return 0


def main():
    work = tempfile.mkdtemp()
    try:
        os.mkdir(os.path.join(work, "in"))
        os.mkdir(os.path.join(work, "single"))
        inputs = []
        for index, data in enumerate(TEXTS + [text + b" more\n" for text in TEXTS]):
            path = os.path.join("in", f"text{index:02d}.txt")
            with open(os.path.join(work, path), "wb") as f:
                f.write(data)
            inputs.append(path)
            report = os.path.join("single", os.path.basename(path) + ".report")
            subprocess.run([PROGRAM, "-q", path, report], cwd=work, check=True, timeout=120)
        refusals_file = os.path.join(work, "refusals")
        failures = []
        first = inputs[:len(TEXTS)]
        failures += [f"first batch: {f}" for f in failures_of_batch(work, "out", first, refusals_file)]
        refused = refusals(refusals_file)
        if refused < len(first):
            failures.append(f"first batch: {refused} unnamed files refused for {len(first)} new reports")
        # Half the inputs have reports in DIR now: those are replaced, the
        # other half are new and made the other way.
        failures += [f"second batch: {f}" for f in failures_of_batch(work, "out", inputs, refusals_file)]
        added = refusals(refusals_file) - refused
        if added < len(inputs) - len(first):
            failures.append(f"second batch: {added} unnamed files refused for {len(inputs) - len(first)} new reports")
        for failure in failures[:20]:
            print("FAILED:", failure, file=sys.stderr)
        print(f"{len(inputs)} inputs without unnamed files: "
              f"{'all reports right' if not failures else f'{len(failures)} failures'}")
        return 1 if failures else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
