#!/usr/bin/env python3
"""Instructions per byte of a cross-built host program on one thread, counted
under qemu-user: the ARM counterpart of the cachegrind figure of
speed_targets.py, as valgrind does not run there and times under an
emulator say nothing of the hardware.

Usage:
    bench/qemu_instructions.py [--qemu qemu-aarch64] [--sysroot DIR] [--bytes N]
                               [--profile] [--nm aarch64-linux-gnu-nm] PROGRAM [PROGRAM ...] TEXT

qemu logs every translated block's guest instructions once (-d in_asm) and
every run of a block (-d exec, with -d nochain so that no block runs
another without being logged). The count of a run is the sum, over the runs
logged, of the instructions of the block at that address. Each PROGRAM is
run with TEXTFILECHECK_THREADS=1 on the first N bytes of TEXT and on the
first 2N, and the difference over N bytes is printed, so that the process's
start and the report, the same for both, cancel out. PROGRAM's library is
found beside it (../src, as a build folder lays it out). With --profile,
the instructions of the longer run in the library are also split by
function (from the library's symbols, read with --nm, and its address from
the loader's LD_DEBUG=files lines), the largest first.

Defaults: qemu-aarch64, the sysroot /usr/aarch64-linux-gnu, N = 1000000.
Exit status: 0 done, 2 usage error, 3 a run failed.
"""

import argparse
import bisect
import os
import re
import subprocess
import sys
import tempfile

BLOCK_LINE = re.compile(rb"^0x([0-9a-f]+):\s")
TRACE_LINE = re.compile(rb"^Trace \d+: 0x[0-9a-f]+ \[[0-9a-f]+/([0-9a-f]+)/")
LIBRARY = "libtextfilecheck.so.1"
LOADED_AT = re.compile(r"base: 0x([0-9a-f]+)")


class Run:
    """What one run executed: blocks by address with their instructions,
    and how often each ran."""

    def __init__(self):
        self.sizes = {}
        self.runs = {}

    def instructions(self):
        return sum(self.sizes[address] * count for address, count in self.runs.items())


def library_folder(program):
    return os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(program))), "src")


def run_program(qemu, sysroot, program, text, work):
    """Runs program on text under qemu; returns its Run."""
    library = library_folder(program)
    # The log goes through a named pipe that qemu opens itself: the guest
    # program may put a pipe of its own behind its standard error.
    log = os.path.join(work, "log")
    os.mkfifo(log)
    command = [qemu, "-L", sysroot, "-E", "LD_LIBRARY_PATH=" + library, "-E", "TEXTFILECHECK_THREADS=1",
               "-d", "in_asm,exec,nochain", "-D", log, program, "-q", text, os.path.join(work, "report")]
    run = Run()
    sizes, runs = run.sizes, run.runs
    block = None
    with subprocess.Popen(command, stdout=subprocess.DEVNULL) as process, open(log, "rb") as lines:
        for line in lines:
            if line.startswith(b"Trace"):
                match = TRACE_LINE.match(line)
                if match:
                    address = int(match.group(1), 16)
                    runs[address] = runs.get(address, 0) + 1
                block = None
            elif line.startswith(b"IN:"):
                block = None
            else:
                match = BLOCK_LINE.match(line)
                if match:
                    address = int(match.group(1), 16)
                    if block is None:
                        block = address
                        sizes[block] = 0
                    sizes[block] += 1
    os.unlink(log)
    if process.returncode != 0:
        sys.exit("%s failed with status %d" % (" ".join(command), process.returncode))
    missing = [address for address in runs if address not in sizes]
    if missing:
        sys.exit("%d blocks ran that qemu did not list, as at 0x%x" % (len(missing), missing[0]))
    return run


def library_address(qemu, sysroot, program, text, work):
    """Where the loader puts the library in a run of program under qemu."""
    command = [qemu, "-L", sysroot, "-E", "LD_LIBRARY_PATH=" + library_folder(program), "-E", "LD_DEBUG=files",
               program, "-q", text, os.path.join(work, "report")]
    lines = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                           check=True).stderr.decode(errors="replace").splitlines()
    for index, line in enumerate(lines):
        if "file=" + LIBRARY in line and "generating link map" in line:
            for following in lines[index + 1:index + 3]:
                match = LOADED_AT.search(following)
                if match:
                    return int(match.group(1), 16)
    sys.exit("the loader did not say where it put " + LIBRARY)


def print_profile(run, base, library, nm, bytes_counted):
    """The run's instructions in the library by function, per byte."""
    symbols = []
    for line in subprocess.run([nm, "-C", "--defined-only", library], stdout=subprocess.PIPE, check=True,
                               text=True).stdout.splitlines():
        parts = line.split(" ", 2)
        if len(parts) == 3 and parts[1] in "tTwW":
            symbols.append((int(parts[0], 16), parts[2]))
    symbols.sort()
    starts = [address for address, _ in symbols]
    by_function = {}
    for address, count in run.runs.items():
        index = bisect.bisect_right(starts, address - base) - 1
        name = symbols[index][1] if index >= 0 and address >= base else "(outside the library)"
        by_function[name] = by_function.get(name, 0) + run.sizes[address] * count
    total = run.instructions()
    for name, count in sorted(by_function.items(), key=lambda item: -item[1])[:15]:
        print("  %6.2f per byte  %5.1f%%  %s" % (count / bytes_counted, 100.0 * count / total, name[:110]))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--qemu", default="qemu-aarch64")
    parser.add_argument("--sysroot", default="/usr/aarch64-linux-gnu")
    parser.add_argument("--bytes", type=int, default=1000000)
    parser.add_argument("--profile", action="store_true")
    parser.add_argument("--nm", default="aarch64-linux-gnu-nm")
    parser.add_argument("program", nargs="+", help="PROGRAM... TEXT")
    args = parser.parse_args()
    if len(args.program) < 2 or args.bytes <= 0:
        parser.print_usage(sys.stderr)
        return 2
    *programs, text = args.program
    with open(text, "rb") as f:
        data = f.read(2 * args.bytes)
    if len(data) < 2 * args.bytes:
        sys.exit("%s holds fewer than %d bytes" % (text, 2 * args.bytes))
    with tempfile.TemporaryDirectory() as work:
        prefixes = []
        for size in (args.bytes, 2 * args.bytes):
            path = os.path.join(work, "first-%d.txt" % size)
            with open(path, "wb") as f:
                f.write(data[:size])
            prefixes.append(path)
        print("== instructions per byte, one thread under %s (the first %d bytes of %s less the first %d)"
              % (args.qemu, 2 * args.bytes, text, args.bytes))
        for program in programs:
            short, long = (run_program(args.qemu, args.sysroot, program, prefix, work) for prefix in prefixes)
            print("%-60s %6.2f  (%d less %d)" % (program, (long.instructions() - short.instructions()) / args.bytes,
                                                 long.instructions(), short.instructions()))
            if args.profile:
                base = library_address(args.qemu, args.sysroot, program, prefixes[1], work)
                print_profile(long, base, os.path.join(library_folder(program), LIBRARY), args.nm, 2 * args.bytes)
    return 0


if __name__ == "__main__":
    sys.exit(main())
