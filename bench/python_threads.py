#!/usr/bin/env python3
"""Files per second of textfilecheck.analyze() from 1 and from 8 threads of
one process, on the same small files in the same run.

Usage: bench/python_threads.py SOURCE [--files 2000] [--threads 1,8]
                               [--rounds 5] [--report] [--repeat N]
                               [--host PATH]

SOURCE is a text to cut the files from (bench/make_text.py makes one, or
use a corpus); they are 1 to 20 KB each, cut by bench/cut_files.py into a
temporary folder, or N times that with --repeat N (each file's text N times
over), where the scan outweighs the call's own cost. Run it with a Python that has the package installed, for
example the one scripts/test-python makes:

    build-python/venv/bin/python bench/python_threads.py /path/to/text.txt

Each round runs every thread count once, in turn, over all the files
(that many threads, each calling analyze() on the next file, report=None,
or a report file per input with --report); the figure is the median over the rounds, and the
ratio is against one thread in the same run. The library scans each file
on its calling thread (TEXTFILECHECK_THREADS is set to 1), so the threads
are the only parallelism. With --host, the host program's batch
`-q -d DIR -j N` runs on the same files in each round too, for each thread
count: what the machine gives threads of one process at that moment,
without a GIL.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cut_files import cut_files  # noqa: E402

import textfilecheck  # noqa: E402


def one_pass(paths, reports, threads):
    """Seconds to analyse every path with that many threads, each taking
    the next file as it is done with one."""
    work = iter(list(zip(paths, reports)))

    def worker():
        for path, report in work:  # next() of a list's iterator is atomic
            textfilecheck.analyze(path, report)

    workers = [threading.Thread(target=worker) for _ in range(threads)]
    start = time.perf_counter()
    for thread in workers:
        thread.start()
    for thread in workers:
        thread.join()
    return time.perf_counter() - start


def host_pass(host, paths, output, threads):
    """Seconds for the host's batch of every path with that many threads,
    into a fresh folder of reports."""
    if os.path.isdir(output):
        for name in os.listdir(output):
            os.remove(os.path.join(output, name))
    else:
        os.mkdir(output)
    start = time.perf_counter()
    subprocess.run([host, "-q", "-d", output, "-j", str(threads), *paths], check=True)
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("source")
    parser.add_argument("--files", type=int, default=2000)
    parser.add_argument("--threads", default="1,8", help="thread counts, comma-separated; the first is the reference")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--report", action="store_true", help="write a report file per input as well")
    parser.add_argument("--repeat", type=int, default=1, help="each file's text this many times over")
    parser.add_argument("--host", help="the host program, to time its -d DIR -j N on the same files")
    options = parser.parse_args()
    counts = [int(count) for count in options.threads.split(",")]
    os.environ["TEXTFILECHECK_THREADS"] = "1"

    with tempfile.TemporaryDirectory(prefix="textfilecheck-bench-") as folder:
        texts = os.path.join(folder, "texts")
        os.mkdir(texts)
        cut_files(options.source, texts, options.files)
        paths = sorted(os.path.join(texts, name) for name in os.listdir(texts))
        if options.repeat > 1:
            for path in paths:
                with open(path, "rb") as f:
                    text = f.read()
                with open(path, "wb") as f:
                    f.write(text * options.repeat)
        if options.report:
            os.mkdir(os.path.join(folder, "reports"))
            reports = [os.path.join(folder, "reports", os.path.basename(path) + ".report") for path in paths]
        else:
            reports = [None] * len(paths)
        one_pass(paths, reports, max(counts))  # warm the cache and the pool's code
        seconds = {count: [] for count in counts}
        host_seconds = {count: [] for count in counts}
        for _ in range(options.rounds):
            for count in counts:
                seconds[count].append(one_pass(paths, reports, count))
                if options.host:
                    host_seconds[count].append(host_pass(options.host, paths, os.path.join(folder, "host"), count))

    print(f"{len(paths)} files of {options.repeat}-{20 * options.repeat} KB, {options.rounds} rounds, report files: {'yes' if options.report else 'no'}, "
          f"{os.cpu_count()} processors")
    reference = statistics.median(seconds[counts[0]])
    for count in counts:
        median = statistics.median(seconds[count])
        rates = sorted(len(paths) / value for value in seconds[count])
        print(f"  {count:2d} threads: {len(paths) / median:8.0f} files/s (min {rates[0]:.0f}, max {rates[-1]:.0f}), "
              f"{reference / median:.2f}x one thread")
    if options.host:
        host_reference = statistics.median(host_seconds[counts[0]])
        for count in counts:
            median = statistics.median(host_seconds[count])
            print(f"  host -j{count}: {len(paths) / median:8.0f} files/s, {host_reference / median:.2f}x -j{counts[0]}")


if __name__ == "__main__":
    main()
