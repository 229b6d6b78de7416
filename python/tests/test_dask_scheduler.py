"""textfilecheck.dask on a real cluster: a `dask scheduler` and two `dask
worker` processes (no nanny) started by the tests with this Python on free
ports, files served over HTTP on the loopback, a fetch that times out, and
a worker killed in the middle of a batch. Every process and server is
stopped again, and the tests check that none is left."""
import contextlib
import functools
import http.server
import json
import os
import signal
import socket
import subprocess
import sys
import threading
import time
from concurrent.futures import ThreadPoolExecutor

import pytest

distributed = pytest.importorskip("distributed")
pandas = pytest.importorskip("pandas")
pytest.importorskip("fsspec.implementations.http")
aiohttp = pytest.importorskip("aiohttp")

import textfilecheck  # noqa: E402
from corpus import write_corpus  # noqa: E402
from textfilecheck import dask as on_dask  # noqa: E402
from textfilecheck.table import figure_columns  # noqa: E402

def wait_for(condition, what, timeout=60.0):
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            raise TimeoutError(f"{what} after {timeout} seconds")
        time.sleep(0.05)


class Cluster:
    """A scheduler and workers, each a process of this Python started with
    `python -m distributed.cli...`. The scheduler takes a free port (0) and
    writes its address into a file from which the workers and the client
    read it; every worker listens on a free port of the loopback."""

    def __init__(self, folder, workers=2, threads=2):
        self.folder = folder
        folder.mkdir()
        self.scheduler_file = str(folder / "scheduler.json")
        self.processes = []
        self.client = None
        try:
            self.scheduler = self._start(
                "scheduler", "distributed.cli.dask_scheduler", "--host", "127.0.0.1", "--port", "0",
                "--no-dashboard", "--scheduler-file", self.scheduler_file,
            )
            wait_for(self._scheduler_written, "no scheduler file")
            self.workers = [
                self._start(
                    f"worker{index}", "distributed.cli.dask_worker", "--scheduler-file", self.scheduler_file,
                    "--no-nanny", "--nthreads", str(threads), "--no-dashboard", "--host", "127.0.0.1",
                    "--local-directory", str(folder / f"worker{index}"),
                )
                for index in range(workers)
            ]
            self.client = distributed.Client(scheduler_file=self.scheduler_file, timeout=60)
            self.client.wait_for_workers(workers, timeout=60)
            # Which process each worker is, by asking it.
            self.pids = self.client.run(os.getpid)
            assert sorted(self.pids.values()) == sorted(worker.pid for worker in self.workers)
        except BaseException:
            self.close()
            raise

    def _start(self, name, module, *arguments):
        log = open(self.folder / f"{name}.log", "wb")
        process = subprocess.Popen(
            [sys.executable, "-m", module, *arguments], cwd=self.folder, stdout=log, stderr=subprocess.STDOUT
        )
        log.close()
        self.processes.append(process)
        return process

    def _scheduler_written(self):
        if self.scheduler.poll() is not None:
            raise RuntimeError(f"the scheduler ended: {(self.folder / 'scheduler.log').read_text()}")
        try:
            with open(self.scheduler_file) as f:
                return json.load(f)["address"].startswith("tcp://127.0.0.1:")
        except (OSError, ValueError, KeyError):
            return False

    def close(self):
        if self.client is not None:
            self.client.close()
        for process in self.processes:
            if process.poll() is None:
                process.terminate()
        for process in self.processes:
            try:
                process.wait(timeout=15)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        assert all(process.returncode is not None for process in self.processes)


@pytest.fixture(scope="module")
def cluster(tmp_path_factory):
    started = Cluster(tmp_path_factory.mktemp("cluster") / "processes")
    yield started
    started.close()


class TextHandler(http.server.SimpleHTTPRequestHandler):
    """Serves the files of the server's folder; /broken/... answers 500;
    GETs wait `delay` seconds first and are counted."""

    def log_message(self, *arguments):
        pass

    def do_GET(self):
        self.server.gets += 1
        time.sleep(self.server.delay)
        if self.path.startswith("/broken/"):
            self.send_error(500, "Broken on purpose")
            return
        super().do_GET()

    def do_HEAD(self):
        if self.path.startswith("/broken/"):
            self.send_error(500, "Broken on purpose")
            return
        super().do_HEAD()


@contextlib.contextmanager
def http_server(folder, delay=0.0):
    """An HTTP server on a free port of the loopback serving folder."""
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(TextHandler, directory=str(folder)))
    server.daemon_threads = True
    server.gets = 0
    server.delay = delay
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield server, f"http://127.0.0.1:{server.server_address[1]}"
    finally:
        server.shutdown()
        server.server_close()
        thread.join(timeout=10)
        assert not thread.is_alive()


@contextlib.contextmanager
def silent_server():
    """A port of the loopback that takes connections and never answers."""
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    try:
        yield f"http://127.0.0.1:{listener.getsockname()[1]}"
    finally:
        listener.close()


def copies_left(cluster):
    """The folders of copies of remote inputs left in the workers' folders."""
    return [name for _, folders, _ in os.walk(cluster.folder) for name in folders if name.startswith("tfc-")]


def test_thirty_thousand_files_give_the_table_of_one_machine_and_the_reports_figures(tmp_path, cluster):
    paths = write_corpus(tmp_path / "texts", 30000)
    paths.insert(12345, str(tmp_path / "missing.txt"))
    with distributed.get_task_stream(cluster.client) as stream:
        table = on_dask.analyze_table(paths, client=cluster.client)
    pandas.testing.assert_frame_equal(table, textfilecheck.analyze_table(paths))
    assert table["error"][12345] == f"Error: Cannot open file '{tmp_path}/missing.txt'"
    assert (table["error"] != "").sum() == 1
    # Every row holds the figures of its file's report.
    keys = [key for key, _ in figure_columns()]
    rows = table[keys].astype(object).where(table[keys].notna(), None).to_dict("records")
    for path, row in zip(paths, rows):
        if path.endswith("missing.txt"):
            continue
        figures = textfilecheck.analyze(path).as_dict()
        assert row == {key: figures[key] for key in keys}, path
    # Batches of hundreds of files, run by both workers.
    batches = [task for task in stream.data if task["key"].startswith("textfilecheck-batch-")]
    assert 2 <= len(batches) <= len(paths) // 100
    assert {task["worker"] for task in batches} == set(cluster.pids)


def test_http_urls_with_one_missing_and_one_broken(tmp_path, cluster):
    folder = tmp_path / "texts"
    paths = write_corpus(folder, 300, seed=2)
    out = tmp_path / "reports"
    with http_server(folder) as (server, base):
        urls = [f"{base}/{os.path.basename(path)}" for path in paths]
        urls[100:100] = [f"{base}/missing.txt", f"{base}/broken/text.txt"]
        table = on_dask.analyze_table(urls, client=cluster.client, files_per_task=50, output_dir=out)
    assert table["path"].tolist() == urls
    local = textfilecheck.analyze_table(paths)
    found = table.drop(index=[100, 101]).reset_index(drop=True)
    pandas.testing.assert_frame_equal(found.drop(columns="path"), local.drop(columns="path"))
    assert table["error"][100] == f"Error: Cannot fetch '{base}/missing.txt': not found"
    assert table["error"][101] == f"Error: Cannot fetch '{base}/broken/text.txt': HTTP status 500 Broken on purpose"
    # The reports name the URLs; the copies are gone.
    for url, path in zip(urls[:3], paths[:3]):
        report = (out / (os.path.basename(path) + ".report")).read_bytes()
        assert report == textfilecheck.analyze(path).text.encode().replace(
            f"\nFile: {path}\n".encode(), f"\nFile: {url}\n".encode(), 1
        )
    assert len(os.listdir(out)) == 300
    assert copies_left(cluster) == []


def test_a_fetch_that_times_out_is_a_row(tmp_path, cluster):
    paths = write_corpus(tmp_path / "texts", 2, seed=3)
    with silent_server() as base:
        table = on_dask.analyze_table(
            [paths[0], f"{base}/never.txt", paths[1]],
            client=cluster.client,
            storage_options={"client_kwargs": {"timeout": aiohttp.ClientTimeout(total=1)}},
        )
    assert table["error"].tolist() == ["", f"Error: Cannot fetch '{base}/never.txt': timed out", ""]
    assert table["total_words"].notna().tolist() == [True, False, True]


def test_a_worker_killed_in_the_middle_of_a_batch_loses_no_row(tmp_path):
    folder = tmp_path / "texts"
    paths = write_corpus(folder, 160, seed=4)
    out = tmp_path / "reports"
    own = Cluster(tmp_path / "processes")
    try:
        # Every GET waits, so that a batch of ten URLs takes a few tenths
        # of a second and the kill falls inside one.
        with http_server(folder, delay=0.03) as (server, base), ThreadPoolExecutor(1) as caller:
            urls = [f"{base}/{os.path.basename(path)}" for path in paths]
            running = caller.submit(
                on_dask.analyze_table, urls, client=own.client, files_per_task=10, output_dir=out
            )

            def victim():
                if server.gets < 3:
                    return None
                for address, keys in own.client.processing().items():
                    if any(str(key).startswith("textfilecheck-batch-") for key in keys):
                        return address
                return None

            wait_for(victim, "no worker processing a batch")
            address = victim()
            os.kill(own.pids[address], signal.SIGKILL)
            killed = next(worker for worker in own.workers if worker.pid == own.pids[address])
            killed.wait(timeout=30)
            table = running.result(timeout=120)
            assert server.gets < 2 * len(urls), "only the lost batches ran again"
        assert len(own.client.scheduler_info()["workers"]) == 1
    finally:
        own.close()
    assert killed.returncode == -signal.SIGKILL
    assert table["path"].tolist() == urls
    assert table.index.equals(pandas.RangeIndex(len(urls)))
    local = textfilecheck.analyze_table(paths)
    pandas.testing.assert_frame_equal(table.drop(columns="path"), local.drop(columns="path"))
    assert sorted(os.listdir(out)) == sorted(os.path.basename(path) + ".report" for path in paths)
