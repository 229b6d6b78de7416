#!/usr/bin/env python3
"""Every speed ratio of the host program against its reference, in one run.

Usage:
    bench/speed_targets.py [-n RUNS] [-b BINARY] [--cpu N] [--jobs N] [--before OLD]
                           [--files COUNT] [--big-bytes N] [--only NAMES] [TEXT]

Five comparisons, each a pair of commands run in turn (A, B, A, B, ...) after
one untimed run of each, so that both see the same state of a shared machine,
and one count:

  one-thread   the program with TEXTFILECHECK_THREADS=1 against
               `LC_ALL=C.UTF-8 wc -lwc`, both on processor --cpu, on TEXT
  threads      the program as it runs by default (the host allows every
               processor) against the same pinned wc, on TEXT
  read         the program by default on BIG against `cat BIG > /dev/null`,
               and against bench/read_floor.c, as many threads as processors
               that only read their shares of BIG by position, and that also
               count its bytes by value (no target: the floors of the scan)
  processors   the program with TEXTFILECHECK_THREADS=1 on TEXT and
               `cat BIG > /dev/null`, both pinned to each processor in turn
               (no target: how far the processors' speeds differ at the
               time, which decides both sides of the read comparison; a
               virtual machine's processors share their cores with other
               work); then what the default threads would take on BIG if
               every processor gave the scan its own speed measured here
  batch        `textfilecheck -q -d DIR -j JOBS` over COUNT small files
               against bench/report_floor.c, which only creates and writes
               COUNT files of the reports' mean size in one folder on JOBS
               threads (DIR removed before every run of either, untimed)
  summary      `textfilecheck -q -j JOBS --summary=FILE` (the table alone, no
               report per input) over the same files against one
               `LC_ALL=C.UTF-8 wc -lwc` process over them; skipped when the
               program has no --summary
  instructions the instructions per byte of one thread, from valgrind's
               cachegrind: the program's instructions on the first 16 MB of
               TEXT less those on the first 8 MB, over 8 MB, so that the
               process's start and the report, the same for both, cancel
               out (under valgrind the library takes the AVX2 record at
               most: valgrind runs no AVX-512); skipped without valgrind

Options:
  -n RUNS        timed pairs per comparison (default 11)
  -b BINARY      program to time (default: build/cli/textfilecheck under the
                 repository root, this script's folder/..)
  --cpu N        the processor of the one-processor commands (default 1)
  --jobs N       threads of the batch, the floor and the table (default: nproc)
  --files COUNT  small files, each 1 to 20 KB cut from TEXT in order with
                 sizes from a fixed seed (default 20000)
  --big-bytes N  BIG is TEXT repeated to at least N bytes (default 10^9)
  --only NAMES   a comma-separated subset of the seven names above
  --before OLD   also time the build OLD against BINARY, both on one thread
                 pinned to --cpu, pair by pair (the target: no slower)
  TEXT           the text (default: 100 MB made once by bench/make_text.py)

BIG and the small files are made once in ${TMPDIR:-/tmp}/textfilecheck-bench
and read once before timing, so that every command reads from the page cache.
Each comparison prints both commands, the median of each, the ratio of the
medians, the median and range of the ratios pair by pair, and the target of
the comparison with whether this run meets it. Times are wall seconds of the
whole process from a monotonic clock; the processor seconds (user and
system, from wait4) of each are shown beside them, as a machine shared with
other work disturbs them less. Every run's exit status is checked.

Exit status: 0 done (whatever the ratios), 2 usage error, 3 a command failed.
"""

import argparse
import hashlib
import os
import shlex
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from cut_files import cut_files

SCRIPT_DIR = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(SCRIPT_DIR)
CACHE = os.path.join(os.environ.get("TMPDIR", "/tmp"), "textfilecheck-bench")
NAMES = ("one-thread", "threads", "read", "processors", "batch", "summary", "instructions")


def fail(message, status=3):
    sys.stderr.write("speed_targets.py: %s\n" % message)
    sys.exit(status)


class Command:
    """One command as run and as shown: argv, extra environment, pinning,
    where its output goes, and what to do before each run (untimed)."""

    def __init__(self, argv, env=None, cpu=None, stdout=None, cwd=None, before=None, shown=None):
        self.argv = argv
        self.env = env or {}
        self.cpu = cpu
        self.stdout = stdout
        self.cwd = cwd
        self.before = before
        self.shown = shown

    def describe(self):
        if self.shown:
            return self.shown
        words = ["%s=%s" % item for item in sorted(self.env.items())]
        if self.cpu is not None:
            words += ["taskset", "-c", str(self.cpu)]
        words += [shlex.quote(word) for word in self.argv]
        if self.stdout:
            words += [">", self.stdout]
        return " ".join(words)

    def run(self):
        """Runs the command once; returns its wall seconds and the processor
        seconds (user and system) of it and its children."""
        if self.before:
            self.before()
        env = dict(os.environ)
        env.pop("TEXTFILECHECK_THREADS", None)
        env.update(self.env)
        pin = (lambda: os.sched_setaffinity(0, {self.cpu})) if self.cpu is not None else None
        with open(os.devnull, "wb") as null, tempfile.TemporaryFile() as err:
            start = time.perf_counter_ns()
            child = subprocess.Popen(self.argv, stdout=null, stderr=err, env=env, cwd=self.cwd, preexec_fn=pin)
            _, status, usage = os.wait4(child.pid, 0)
            seconds = (time.perf_counter_ns() - start) / 1e9
            if status != 0:
                err.seek(0)
                fail("command failed (status %d): %s\n%s"
                     % (status, self.describe(), err.read()[-2000:].decode("utf-8", "replace")))
        return seconds, usage.ru_utime + usage.ru_stime


def compare(title, a, b, runs, target, higher_is_better=False, per_second=None):
    """Times a and b in turn and prints the figures of the pair. The ratio is
    A's time over B's, or B's over A's where a higher ratio is the better
    one (files per second of A over those of B). Returns the ratio of the
    medians and A's median."""
    a.run()
    b.run()
    runs_a, runs_b = [], []
    for _ in range(runs):
        runs_a.append(a.run())
        runs_b.append(b.run())
    times_a, times_b = [wall for wall, _ in runs_a], [wall for wall, _ in runs_b]
    cpu_a, cpu_b = [cpu for _, cpu in runs_a], [cpu for _, cpu in runs_b]
    ratios = [(tb / ta) if higher_is_better else (ta / tb) for ta, tb in zip(times_a, times_b)]
    med_a, med_b = statistics.median(times_a), statistics.median(times_b)
    of_medians = (med_b / med_a) if higher_is_better else (med_a / med_b)
    print("== %s" % title)
    print("  A: %s" % a.describe())
    print("  B: %s" % b.describe())
    extra = ""
    if per_second:
        extra = "  (%.0f and %.0f %s per second)" % (per_second[0] / med_a, per_second[0] / med_b, per_second[1])
    print("  medians of %d pairs: A %.4f s, B %.4f s%s" % (runs, med_a, med_b, extra))
    what = "B/A" if higher_is_better else "A/B"
    print("  ratio %s: %.3f of the medians; pair by pair median %.3f, min %.3f, max %.3f"
          % (what, of_medians, statistics.median(ratios), min(ratios), max(ratios)))
    # Processor time, which a machine shared with other work disturbs less
    # than wall time: a process that waits for a processor is not charged.
    med_cpu_a, med_cpu_b = statistics.median(cpu_a), statistics.median(cpu_b)
    if med_cpu_a > 0 and med_cpu_b > 0:
        print("  processor seconds (user and system), medians: A %.4f, B %.4f, ratio %s %.3f"
              % (med_cpu_a, med_cpu_b, what, (med_cpu_b / med_cpu_a) if higher_is_better else (med_cpu_a / med_cpu_b)))
    if target is not None:
        met = of_medians >= target if higher_is_better else of_medians <= target
        print("  target: %s %s %.3f: %s" % (what, ">=" if higher_is_better else "<=", target,
                                          "met" if met else "NOT met"))
    sys.stdout.flush()
    return of_medians, med_a


def default_text():
    os.makedirs(CACHE, exist_ok=True)
    path = os.path.join(CACHE, "text-100000000.txt")
    if not os.path.exists(path):
        sys.stderr.write("making %s ...\n" % path)
        subprocess.check_call([sys.executable, os.path.join(SCRIPT_DIR, "make_text.py"),
                               "--bytes", "100000000", path + ".tmp"])
        os.replace(path + ".tmp", path)
    return path


def text_key(text):
    status = os.stat(text)
    name = hashlib.sha256(os.path.realpath(text).encode()).hexdigest()[:12]
    return "%d-%d-%s" % (status.st_size, int(status.st_mtime), name)


def big_file(text, least):
    """TEXT repeated to at least least bytes, made once."""
    path = os.path.join(CACHE, "big-%s-%d.txt" % (text_key(text), least))
    if not os.path.exists(path):
        sys.stderr.write("making %s ...\n" % path)
        with open(text, "rb") as source:
            data = source.read()
        with open(path + ".tmp", "wb") as out:
            written = 0
            while written < least:
                out.write(data)
                written += len(data)
        os.replace(path + ".tmp", path)
    return path


def small_files(text, count):
    """count files of 1 to 20 KB cut from text in order, made once."""
    folder = os.path.join(CACHE, "small-%s-%d" % (text_key(text), count))
    done = os.path.join(folder, ".complete")
    if not os.path.exists(done):
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(os.path.join(folder, "in"))
        cut_files(text, os.path.join(folder, "in"), count)
        open(done, "w").close()
    inputs = os.path.join(folder, "in")
    names = sorted(os.listdir(inputs))
    total = 0
    for name in names:
        with open(os.path.join(inputs, name), "rb") as f:
            total += len(f.read())
    return inputs, names, total


def text_prefix(text, size):
    """The first size bytes of text, made once."""
    path = os.path.join(CACHE, "prefix-%s-%d.txt" % (text_key(text), size))
    if not os.path.exists(path):
        with open(text, "rb") as source:
            data = source.read(size)
        if len(data) < size:
            fail("the text has fewer than %d bytes for the instruction count" % size)
        with open(path + ".tmp", "wb") as out:
            out.write(data)
        os.replace(path + ".tmp", path)
    return path


def instructions(binary, text, report):
    """The instructions cachegrind counts in one single-thread run of binary."""
    env = dict(os.environ, TEXTFILECHECK_THREADS="1")
    done = subprocess.run(["valgrind", "--tool=cachegrind", "--cache-sim=no", "--cachegrind-out-file=/dev/null",
                           binary, text, report], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    found = [line for line in done.stderr.decode("utf-8", "replace").splitlines() if "I   refs:" in line]
    if done.returncode != 0 or not found:
        fail("cachegrind failed on %s: %s" % (binary, done.stderr.decode("utf-8", "replace")[-2000:]))
    return int(found[-1].split(":")[1].replace(",", ""))


def count_instructions(programs, text, report):
    """Prints the instructions per byte of each (name, binary) in programs."""
    step = 8 * 1000 * 1000
    small, large = text_prefix(text, step), text_prefix(text, 2 * step)
    print("== instructions per byte, one thread (cachegrind: the first 16 MB less the first 8 MB)")
    for name, binary in programs:
        per_byte = (instructions(binary, large, report) - instructions(binary, small, report)) / step
        print("  %s: %.2f instructions per byte%s" % (
            name, per_byte, ("; target <= 10.00: %s" % ("met" if per_byte <= 10 else "NOT met"))
            if name == "this build" else ""))
    sys.stdout.flush()


def processor_spread(binary, text, big, report, runs, scan_on_big):
    """Times the program on one thread on text, and cat on big, pinned to
    each processor in turn, and prints each processor's medians, the spread
    of each, and the wall time that the scan's rates promise for all
    processors at once on big; with scan_on_big, the median of the default
    threads on big in the read comparison, also that against cat on the
    fastest and on the median processor."""
    processors = sorted(os.sched_getaffinity(0))
    scan_times, cat_times = {}, {}
    for cpu in processors:
        scan = Command([binary, text, report], env={"TEXTFILECHECK_THREADS": "1"}, cpu=cpu)
        cat = Command(["cat", big], stdout="/dev/null", cpu=cpu)
        scan.run()
        cat.run()
        scans, cats = [], []
        for _ in range(runs):
            scans.append(scan.run()[0])
            cats.append(cat.run()[0])
        scan_times[cpu], cat_times[cpu] = statistics.median(scans), statistics.median(cats)
    print("== each processor alone: one thread on TEXT, and cat BIG > /dev/null, pinned (medians of %d)" % runs)
    for cpu in processors:
        print("  processor %2d: one thread %.4f s, cat %.4f s" % (cpu, scan_times[cpu], cat_times[cpu]))
    for name, times in (("one thread", scan_times), ("cat", cat_times)):
        fastest, slowest = min(times, key=times.get), max(times, key=times.get)
        print("  %s: fastest %.4f s (processor %d), median %.4f s, slowest %.4f s (processor %d): spread %.2f"
              % (name, times[fastest], fastest, statistics.median(times.values()), times[slowest], slowest,
                 times[slowest] / times[fastest]))
    # Each processor scans at its own rate, in texts per second; the threads
    # share BIG's chunks as they come, so together they go at the sum.
    texts = os.path.getsize(big) / os.path.getsize(text)
    promised = texts / sum(1 / seconds for seconds in scan_times.values())
    median_cat = statistics.median(cat_times.values())
    print("  the default threads on BIG at these rates, with no cost of their own: %.4f s, "
          "%.3f of cat on the median processor" % (promised, promised / median_cat))
    if scan_on_big is not None:
        print("  the default threads on BIG in the read comparison: %.4f s, %.3f of cat on the fastest processor, "
              "%.3f of cat on the median one" % (scan_on_big, scan_on_big / min(cat_times.values()),
                                                 scan_on_big / median_cat))
    sys.stdout.flush()


def warm(path):
    with open(path, "rb") as f:
        while f.read(1 << 24):
            pass


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0], add_help=True)
    parser.add_argument("-n", type=int, default=11, dest="runs")
    parser.add_argument("-b", default=os.path.join(ROOT, "build", "cli", "textfilecheck"), dest="binary")
    parser.add_argument("--cpu", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--files", type=int, default=20000)
    parser.add_argument("--big-bytes", type=int, default=10**9)
    parser.add_argument("--only", default=",".join(NAMES))
    parser.add_argument("--before", help="also time this earlier build against BINARY on one pinned thread")
    parser.add_argument("text", nargs="?")
    args = parser.parse_args()
    only = [name for name in args.only.split(",") if name]
    for name in only:
        if name not in NAMES:
            fail("--only: unknown name '%s' (names: %s)" % (name, ", ".join(NAMES)), 2)
    if args.runs < 1 or args.jobs < 1 or args.files < 1:
        fail("-n, --jobs and --files must be at least 1", 2)
    binary = os.path.abspath(args.binary)
    if not os.access(binary, os.X_OK):
        fail("program not found or not executable: %s" % binary)
    text = os.path.abspath(args.text) if args.text else default_text()
    os.makedirs(CACHE, exist_ok=True)

    work = tempfile.mkdtemp(prefix="textfilecheck-targets-")
    try:
        report = os.path.join(work, "report")
        print("program: %s" % binary)
        print("text: %s (%d bytes)" % (text, os.path.getsize(text)))
        print("load average at the start: %.2f %.2f %.2f" % os.getloadavg())
        sys.stdout.flush()
        warm(text)
        wc_text = Command(["wc", "-lwc", text], env={"LC_ALL": "C.UTF-8"}, cpu=args.cpu)
        if "one-thread" in only:
            compare("one thread, pinned, against wc on the same processor",
                    Command([binary, text, report], env={"TEXTFILECHECK_THREADS": "1"}, cpu=args.cpu),
                    wc_text, args.runs, 0.20)
        if args.before:
            compare("one thread, pinned: this build against the build before",
                    Command([binary, text, report], env={"TEXTFILECHECK_THREADS": "1"}, cpu=args.cpu),
                    Command([os.path.abspath(args.before), text, report], env={"TEXTFILECHECK_THREADS": "1"},
                            cpu=args.cpu), args.runs, 1.0)
        if "threads" in only:
            compare("default threads against wc on one processor",
                    Command([binary, text, report]), wc_text, args.runs, 0.035)
        scan_on_big = None
        if "read" in only:
            big = big_file(text, args.big_bytes)
            warm(big)
            print("BIG: %s (%d bytes)" % (big, os.path.getsize(big)))
            _, scan_on_big = compare("default threads on BIG against reading it", Command([binary, big, report]),
                                     Command(["cat", big], stdout="/dev/null"), args.runs, 1.25)
            # The floor of a scan on as many threads: each reads its share by
            # position, and counts its bytes by value in the second.
            read_floor = os.path.join(work, "read_floor")
            subprocess.check_call(["cc", "-O2", "-pthread", "-o", read_floor, os.path.join(SCRIPT_DIR, "read_floor.c")])
            threads = str(os.cpu_count() or 1)
            compare("default threads on BIG against %s threads reading their shares" % threads,
                    Command([binary, big, report]), Command([read_floor, big, threads], stdout="/dev/null"),
                    args.runs, None)
            compare("default threads on BIG against %s threads reading and counting their bytes" % threads,
                    Command([binary, big, report]),
                    Command([read_floor, "--histogram", big, threads], stdout="/dev/null"), args.runs, None)
        if "processors" in only:
            big = big_file(text, args.big_bytes)
            warm(big)
            processor_spread(binary, text, big, report, max(3, min(args.runs, 5)), scan_on_big)
        if "batch" in only or "summary" in only:
            inputs, names, total = small_files(text, args.files)
            for name in names:
                warm(os.path.join(inputs, name))
            print("small files: %d in %s, %.1f MB" % (len(names), inputs, total / 1e6))
            out = os.path.join(work, "out")
            remove_out = lambda: shutil.rmtree(out, ignore_errors=True)
            batch = Command([binary, "-q", "-d", out, "-j", str(args.jobs)] + names, cwd=inputs, before=remove_out,
                            shown="cd %s && textfilecheck -q -d OUT -j %d f*.txt" % (inputs, args.jobs))
            if "batch" in only:
                batch.run()
                reports = os.listdir(out)
                if len(reports) != len(names):
                    fail("the batch wrote %d reports for %d inputs" % (len(reports), len(names)))
                mean = round(sum(os.path.getsize(os.path.join(out, r)) for r in reports) / len(reports))
                floor = os.path.join(work, "report_floor")
                subprocess.check_call(["cc", "-O2", "-pthread", "-o", floor, os.path.join(SCRIPT_DIR, "report_floor.c")])
                compare("the batch against creating and writing its reports",
                        batch,
                        Command([floor, out, str(len(names)), str(mean), str(args.jobs)], before=remove_out,
                                shown="report_floor OUT %d %d %d" % (len(names), mean, args.jobs)),
                        args.runs, 1.3, per_second=(len(names), "files"))
            if "summary" in only:
                help_text = subprocess.run([binary, "--help"], stdout=subprocess.PIPE).stdout.decode()
                if "--summary" not in help_text:
                    print("== the table alone: skipped, the program has no --summary")
                else:
                    table = os.path.join(work, "summary.csv")
                    compare("the table alone against one wc process, files per second",
                            Command([binary, "-q", "-j", str(args.jobs), "--summary=" + table] + names, cwd=inputs,
                                    shown="cd %s && textfilecheck -q -j %d --summary=FILE f*.txt" % (inputs, args.jobs)),
                            Command(["wc", "-lwc"] + names, env={"LC_ALL": "C.UTF-8"}, cwd=inputs,
                                    shown="cd %s && LC_ALL=C.UTF-8 wc -lwc f*.txt" % inputs),
                            args.runs, 3.0, higher_is_better=True, per_second=(len(names), "files"))
        if "instructions" in only:
            if shutil.which("valgrind") is None:
                print("== instructions per byte: skipped, no valgrind")
            else:
                programs = [("this build", binary)]
                if args.before:
                    programs.append(("the build before", os.path.abspath(args.before)))
                count_instructions(programs, text, report)
        print("load average at the end: %.2f %.2f %.2f" % os.getloadavg())
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
