#!/usr/bin/env python3
"""Many small files: textfilecheck.dask.analyze_many on a LocalCluster of N
worker processes against one host program call per file under `xargs -P N`,
and against the host's own batch mode `-d DIR -j N` where the host has it.

Usage: bench/dask_many_files.py CORPUS [--files 10000] [--workers N]
                                [--rounds 3] [--host PATH] [--seed 1]

CORPUS is a text to cut the files from (for example the Brown corpus); the
files are 1 to 20 KiB each, cut at random places (fixed by --seed) into a
temporary folder. --host is the host program (default build/cli/textfilecheck
under the repository root); --workers defaults to the number of processors.
Run it with a Python that has the package installed with its dask extra,
for example the one scripts/test-python makes:

    build-python/venv/bin/python bench/dask_many_files.py /path/to/brown.txt

Each round runs every method once, in turn, into a fresh folder of reports;
the figure is the median over the rounds of files per second, and the ratio
is against xargs in the same run. The cluster is started, and its workers
have imported the package, before the first timed round: the figures are for
a running cluster. The reports of all methods are compared at the end (their
File: lines aside, which name the inputs differently).
"""
import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def cut_files(corpus: bytes, folder: str, count: int, seed: int) -> list:
    """count files of 1 to 20 KiB from random places of corpus; their names."""
    generator = random.Random(seed)
    names = []
    for index in range(count):
        size = generator.randint(1024, 20 * 1024)
        start = generator.randrange(0, len(corpus) - size)
        name = f"text{index:05d}.txt"
        with open(os.path.join(folder, name), "wb") as f:
            f.write(corpus[start : start + size])
        names.append(name)
    return names


def host_has_batch_mode(host: str, folder: str, name: str) -> bool:
    """Whether the host takes -d DIR -j N: it must write DIR/NAME.report."""
    probe = tempfile.mkdtemp(dir=folder)
    try:
        done = subprocess.run([host, "-d", probe, "-j", "1", name], cwd=folder, capture_output=True)
        return done.returncode == 0 and os.path.exists(os.path.join(probe, name + ".report"))
    finally:
        shutil.rmtree(probe)


def run_xargs(host, texts, names, out, workers):
    listing = b"".join(name.encode() + b"\0" for name in names)
    subprocess.run(
        ["xargs", "-0", "-P", str(workers), "-I{}", host, "{}", os.path.join(out, "{}.report")],
        input=listing, cwd=texts, stdout=subprocess.DEVNULL, check=True,
    )


def run_host_batch(host, texts, names, out, workers):
    subprocess.run([host, "-d", out, "-j", str(workers), *names], cwd=texts, stdout=subprocess.DEVNULL, check=True)


def run_dask(client, texts, names, out):
    from textfilecheck.dask import analyze_many

    figures = analyze_many([os.path.join(texts, name) for name in names], out, client=client)
    failed = [entry for entry in figures if isinstance(entry, Exception)]
    if failed:
        raise SystemExit(f"dask_many_files: {len(failed)} analyses failed, the first: {failed[0]}")


def run_one_process(texts, names, out):
    from textfilecheck import analyze

    for name in names:
        analyze(os.path.join(texts, name), os.path.join(out, name + ".report"))


def without_file_line(report: bytes) -> bytes:
    start = report.index(b"\nFile: ")
    return report[:start] + report[report.index(b"\n\nBASIC STATISTICS:\n") :]


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("corpus")
    parser.add_argument("--files", type=int, default=10000)
    parser.add_argument("--workers", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--host", default=os.path.join(ROOT, "build", "cli", "textfilecheck"))
    parser.add_argument("--seed", type=int, default=1)
    options = parser.parse_args()

    import distributed

    host = os.path.abspath(options.host)
    work = tempfile.mkdtemp(prefix="textfilecheck-dask-bench-")
    try:
        texts = os.path.join(work, "texts")
        os.mkdir(texts)
        with open(options.corpus, "rb") as f:
            names = cut_files(f.read(), texts, options.files, options.seed)
        total_bytes = sum(os.path.getsize(os.path.join(texts, name)) for name in names)

        methods = {f"xargs -P {options.workers}, one host call per file": lambda out: run_xargs(host, texts, names, out, options.workers)}
        if host_has_batch_mode(host, texts, names[0]):
            methods[f"host -d DIR -j {options.workers}"] = lambda out: run_host_batch(host, texts, names, out, options.workers)
        else:
            print(f"dask_many_files: {host} has no -d DIR -j N; that column is left out", file=sys.stderr)

        cluster = distributed.LocalCluster(
            n_workers=options.workers, threads_per_worker=1, processes=True, dashboard_address=None
        )
        client = distributed.Client(cluster)
        # Every worker imports the package and runs a few analyses first.
        warm = os.path.join(work, "warm")
        os.mkdir(warm)
        run_dask(client, texts, names[: options.workers * 4], warm)
        methods[f"analyze_many, LocalCluster of {options.workers} workers"] = lambda out: run_dask(client, texts, names, out)
        methods["analyze() one after another, one process"] = lambda out: run_one_process(texts, names, out)

        seconds = {method: [] for method in methods}
        folders = {}
        for round_ in range(options.rounds):
            for index, (method, run) in enumerate(methods.items()):
                out = os.path.join(work, f"out-{index}-{round_}")
                os.mkdir(out)
                started = time.perf_counter()
                run(out)
                seconds[method].append(time.perf_counter() - started)
                folders.setdefault(method, out)
        client.close()
        cluster.close()

        # Same reports from every method.
        reference_folder = next(iter(folders.values()))
        for name in names:
            with open(os.path.join(reference_folder, name + ".report"), "rb") as f:
                expected = without_file_line(f.read())
            for method, folder in folders.items():
                with open(os.path.join(folder, name + ".report"), "rb") as f:
                    if without_file_line(f.read()) != expected:
                        raise SystemExit(f"dask_many_files: {method} wrote another report for {name}")

        print(f"{options.files} files, {total_bytes / options.files / 1024:.1f} KiB on average, "
              f"{options.workers} workers, median of {options.rounds} rounds; reports identical")
        reference = statistics.median(seconds[next(iter(methods))])
        print(f"{'method':<48} {'files/s':>9} {'vs xargs':>9}")
        for method, times in seconds.items():
            median = statistics.median(times)
            print(f"{method:<48} {options.files / median:>9.0f} {reference / median:>9.2f}")
    finally:
        shutil.rmtree(work)
    return 0


if __name__ == "__main__":
    sys.exit(main())
