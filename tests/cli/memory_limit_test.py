"""A batch under a limit on the process's address space.

textfilecheck -d DIR -j 15 with 100 inputs, its address space limited to
64 MiB: every input gets its report, equal to the report of the same input
analysed on its own without the limit. With threads of the default stack
(8 MiB of address space each) about half of the threads, and so of the
inputs, failed there.

Usage: memory_limit_test.py PROGRAM
"""
import os
import resource
import subprocess
import sys
import tempfile

LIMIT = 64 << 20
INPUTS = 100
JOBS = 15


def limited():
    resource.setrlimit(resource.RLIMIT_AS, (LIMIT, LIMIT))


def text_of(number):
    words = ["tea", "milk", "Sugar", "don't", "e-mail", "3.14", "kettle", "(brew)"]
    lines = []
    for line in range(400):
        lines.append(" ".join(words[(line * number + k) % len(words)] + str(k % (number + 2)) for k in range(9)) + ".")
    return "\n".join(lines) + "\n"


def main():
    program = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as work:
        inputs = []
        for number in range(INPUTS):
            path = os.path.join(work, "input%03d.txt" % number)
            with open(path, "w") as out:
                out.write(text_of(number))
            inputs.append(path)
        folder = os.path.join(work, "reports")
        run = subprocess.run([program, "-q", "-d", folder, "-j", str(JOBS)] + inputs,
                             capture_output=True, preexec_fn=limited)
        failures = []
        if run.returncode != 0:
            failures.append("exit status %d, standard error: %r" % (run.returncode, run.stderr[-2000:]))
        alone = os.path.join(work, "alone.report")
        for path in inputs:
            report = os.path.join(folder, os.path.basename(path) + ".report")
            if not os.path.exists(report):
                failures.append("no report for " + os.path.basename(path))
                continue
            subprocess.run([program, "-q", "-f", path, alone], check=True)
            with open(report, "rb") as batch, open(alone, "rb") as single:
                if batch.read() != single.read():
                    failures.append("the report of %s differs from its report alone" % os.path.basename(path))
        for failure in failures[:20]:
            print("FAILED: " + failure)
        if failures:
            print("%d of %d inputs failed" % (len(failures), INPUTS))
            return 1
        print("ok: %d inputs, %d threads, %d MiB of address space: every report written and right"
              % (INPUTS, JOBS, LIMIT >> 20))
        return 0


if __name__ == "__main__":
    sys.exit(main())
