#!/usr/bin/env python3
"""Tables of figures for many small files: textfilecheck.dask.analyze_table
through a real scheduler with 2 workers of 4 threads, and the one-machine
textfilecheck.analyze_table, against the host's own batch mode `-d DIR -j N`
on the same files, in the same run.

Usage: bench/dask_table.py [--files 60000] [--source TEXT] [--rounds 3]
                           [--workers 2] [--threads 4] [--host PATH]
                           [--folder DIR]

The files are 1 to 20 KB each, cut by bench/cut_files.py from --source (by
default a text of 64 MB that bench/make_text.py writes) into a temporary
folder under --folder (default: the temporary folder). --host is the host
program (default build/cli/textfilecheck under the repository root). Run it
with a Python that has the package installed with its dask extra, for
example the one scripts/test-python makes:

    build-python/venv/bin/python bench/dask_table.py

The scheduler and the workers are processes of that Python (`python -m
distributed.cli.dask_scheduler`, `python -m distributed.cli.dask_worker
--no-nanny`) on free ports of the loopback; they are started, and every
worker has imported the package and made a table, before the first timed
round. Each round runs every method once, in turn; the figure is the median
over the rounds of files per second, the ratio is against the host's `-d
DIR -j 8` (`-j THREADS*WORKERS`) of the same round. Where the host has
`--summary=FILE`, its table alone (no report files) is timed too. At the
end the tables of all methods must be equal, and their figures those of the
host's reports and of its summary.
"""
import argparse
import importlib
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def bench_module(name):
    """Another script of bench/, imported by its name."""
    folder = os.path.join(ROOT, "bench")
    if folder not in sys.path:
        sys.path.insert(0, folder)
    return importlib.import_module(name)


def start_cluster(folder, workers, threads):
    """A scheduler and workers as processes; (client, processes)."""
    import distributed

    scheduler_file = os.path.join(folder, "scheduler.json")
    log = open(os.path.join(folder, "cluster.log"), "wb")
    python = [sys.executable, "-m"]
    processes = [subprocess.Popen(
        python + ["distributed.cli.dask_scheduler", "--host", "127.0.0.1", "--port", "0", "--no-dashboard",
                  "--scheduler-file", scheduler_file],
        cwd=folder, stdout=log, stderr=subprocess.STDOUT)]
    deadline = time.monotonic() + 60
    while not os.path.exists(scheduler_file):
        if time.monotonic() > deadline or processes[0].poll() is not None:
            raise SystemExit(f"dask_table: the scheduler did not start; see {folder}/cluster.log")
        time.sleep(0.05)
    time.sleep(0.2)  # the file is written in one piece, but give it a moment
    for index in range(workers):
        processes.append(subprocess.Popen(
            python + ["distributed.cli.dask_worker", "--scheduler-file", scheduler_file, "--no-nanny",
                      "--nthreads", str(threads), "--no-dashboard", "--host", "127.0.0.1",
                      "--local-directory", os.path.join(folder, f"worker{index}")],
            cwd=folder, stdout=log, stderr=subprocess.STDOUT))
    log.close()
    client = distributed.Client(scheduler_file=scheduler_file, timeout=60)
    client.wait_for_workers(workers, timeout=60)
    return client, processes


def stop_cluster(client, processes):
    client.close()
    for process in processes:
        process.terminate()
    for process in processes:
        try:
            process.wait(timeout=15)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def run_host(host, texts, names, out, jobs, summary=False):
    """The host's -d out, or with summary its table alone, out/summary.csv."""
    command = [host, "-q", f"--summary={out}/summary.csv"] if summary else [host, "-q", "-d", out]
    if jobs is not None:
        command += ["-j", str(jobs)]
    subprocess.run(command + ["--", *names], cwd=texts, stdout=subprocess.DEVNULL, check=True)


def host_has_summary(host):
    usage = subprocess.run([host, "--help"], capture_output=True, text=True).stdout
    return "--summary=FILE" in usage


def compare_summary(table, summary):
    """The host's CSV table holds the figures of the table."""
    import pandas
    from textfilecheck.table import figure_columns

    keys = [key for key, _ in figure_columns()]
    read = pandas.read_csv(summary, dtype=dict(figure_columns()), float_precision="round_trip")
    pandas.testing.assert_frame_equal(read[keys], table[keys].reset_index(drop=True), obj="the host's summary")


def checked(table, count):
    failed = table[table["error"] != ""]
    if len(table) != count or len(failed):
        raise SystemExit(f"dask_table: {len(table)} rows for {count} files, {len(failed)} failed: {failed.head()}")
    return table


def without_file_line(report):
    start = report.index(b"\nFile: ")
    return report[:start] + report[report.index(b"\n\nBASIC STATISTICS:\n"):]


def compare(tables, reference_name, host_out, names, paths, report_folders):
    """Every table equal to the first, its figures those of the host's
    reports, and the reports written by the others those of the host."""
    import pandas
    from textfilecheck import parse_report
    from textfilecheck.table import figure_columns

    first_name, first = next(iter(tables.items()))
    for method, table in tables.items():
        pandas.testing.assert_frame_equal(table, first, obj=f"{method} against {first_name}")
    keys = [key for key, _ in figure_columns()]
    rows = first[keys].astype(object).where(first[keys].notna(), None).to_dict("records")
    for name, path, row in zip(names, paths, rows):
        with open(os.path.join(host_out, name + ".report"), "rb") as f:
            report = f.read()
        figures = parse_report(report).as_dict()
        if {key: figures[key] for key in keys} != row:
            raise SystemExit(f"dask_table: the table's row of {path} differs from {reference_name}'s report")
        for folder in report_folders:
            with open(os.path.join(folder, name + ".report"), "rb") as f:
                if without_file_line(f.read()) != without_file_line(report):
                    raise SystemExit(f"dask_table: the report of {name} in {folder} differs from the host's")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--files", type=int, default=60000)
    parser.add_argument("--source", help="the text to cut the files from")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--workers", type=int, default=2)
    parser.add_argument("--threads", type=int, default=4, help="threads of each worker")
    parser.add_argument("--host", default=os.path.join(ROOT, "build", "cli", "textfilecheck"))
    parser.add_argument("--folder", default=tempfile.gettempdir())
    options = parser.parse_args()

    import textfilecheck
    from textfilecheck import dask as on_dask
    from textfilecheck.table import default_jobs

    host = os.path.abspath(options.host)
    work = tempfile.mkdtemp(prefix="textfilecheck-dask-table-", dir=options.folder)
    client = processes = None
    try:
        texts = os.path.join(work, "texts")
        os.mkdir(texts)
        source = options.source
        if source is None:
            source = os.path.join(work, "source.txt")
            subprocess.run([sys.executable, os.path.join(ROOT, "bench", "make_text.py"), "--bytes",
                            str(64 << 20), source], check=True)
        bench_module("cut_files").cut_files(source, texts, options.files)
        names = sorted(os.listdir(texts))
        paths = [os.path.join(texts, name) for name in names]
        total_bytes = sum(os.path.getsize(path) for path in paths)

        cluster_threads = options.workers * options.threads
        processors = default_jobs()
        client, processes = start_cluster(work, options.workers, options.threads)
        # Every worker imports the package and makes a table first.
        warm = paths[: cluster_threads * 100]
        checked(on_dask.analyze_table(warm, client=client), len(warm))
        checked(textfilecheck.analyze_table(warm), len(warm))

        cluster = f"{options.workers} workers x {options.threads} threads"
        reference = f"host -d DIR -j {cluster_threads}"
        host_all = f"host -d DIR -j {processors} (all processors)"
        tables = {}
        host_folders = {}
        report_folders = []

        def host_method(jobs, label, summary=False):
            def run(out):
                run_host(host, texts, names, out, jobs, summary)
                host_folders.setdefault(label, out)
            return run

        def dask_table(out):
            tables.setdefault("dask", checked(on_dask.analyze_table(paths, client=client), len(paths)))

        def dask_reports(out):
            table = checked(on_dask.analyze_table(paths, client=client, output_dir=out), len(paths))
            tables.setdefault("dask with reports", table)
            if not report_folders:
                report_folders.append(out)

        def one_machine(out):
            tables.setdefault("one machine", checked(textfilecheck.analyze_table(paths), len(paths)))

        def one_machine_cluster_threads(out):
            table = checked(textfilecheck.analyze_table(paths, jobs=cluster_threads), len(paths))
            tables.setdefault("one machine, cluster threads", table)

        methods = {
            reference: host_method(cluster_threads, reference),
            host_all: host_method(None, host_all),
            f"dask.analyze_table, scheduler + {cluster}": dask_table,
            f"dask.analyze_table with output_dir, {cluster}": dask_reports,
            f"analyze_table, one process, {processors} threads": one_machine,
            f"analyze_table, one process, {cluster_threads} threads": one_machine_cluster_threads,
        }
        host_summary = f"host --summary=FILE -j {cluster_threads} (the table alone)"
        if host_has_summary(host):
            methods[host_summary] = host_method(cluster_threads, host_summary, summary=True)
        seconds = {method: [] for method in methods}
        for round_ in range(options.rounds):
            for index, (method, run) in enumerate(methods.items()):
                out = os.path.join(work, f"out-{index}-{round_}")
                os.mkdir(out)
                started = time.perf_counter()
                run(out)
                seconds[method].append(time.perf_counter() - started)
                if out not in report_folders and out not in host_folders.values():
                    shutil.rmtree(out)
        stop_cluster(client, processes)
        client = None

        compare(tables, reference, host_folders[reference], names, paths, report_folders)
        if host_summary in host_folders:
            compare_summary(tables["dask"], os.path.join(host_folders[host_summary], "summary.csv"))
        print(f"{options.files} files, {total_bytes / options.files / 1000:.1f} KB on average, "
              f"median of {options.rounds} rounds, {os.cpu_count()} processors; "
              f"tables equal and their figures those of the host's reports")
        print(f"{'method':<56} {'files/s':>9} {'vs -j ' + str(cluster_threads):>9} {'vs -j ' + str(processors):>9}")
        medians = {method: statistics.median(times) for method, times in seconds.items()}
        for method, median in medians.items():
            print(f"{method:<56} {options.files / median:>9.0f} {medians[reference] / median:>9.2f} "
                  f"{medians[host_all] / median:>9.2f}")
        print(json.dumps({method: [round(options.files / time_, 1) for time_ in times]
                          for method, times in seconds.items()}))
    finally:
        if client is not None:
            stop_cluster(client, processes)
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
