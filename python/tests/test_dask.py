"""textfilecheck.dask on a LocalCluster of two worker processes: the table
against the one made on one machine, the frame, the batches, reports into a
folder, progress, and analyze_many (deprecated) against single calls of
analyze."""
import errno
import os
import pathlib
import subprocess
import sys
import textwrap

import pytest

distributed = pytest.importorskip("distributed")
pandas = pytest.importorskip("pandas")
dask_dataframe = pytest.importorskip("dask.dataframe")

import textfilecheck  # noqa: E402
from corpus import make_texts  # noqa: E402
from textfilecheck import AnalysisError, analyze  # noqa: E402
from textfilecheck import dask as on_dask  # noqa: E402
from textfilecheck.dask import report_names  # noqa: E402
from textfilecheck.table import empty_table  # noqa: E402


def analyze_many(*arguments, **options):
    with pytest.deprecated_call(match="analyze_many is deprecated; use textfilecheck.dask.analyze_table"):
        return on_dask.analyze_many(*arguments, **options)


@pytest.fixture(scope="module")
def client():
    with distributed.LocalCluster(n_workers=2, threads_per_worker=2, processes=True, dashboard_address=":0") as cluster:
        with distributed.Client(cluster) as client:
            yield client


def worker_imported_the_package():
    import sys

    return "textfilecheck._library" in sys.modules


def test_fifty_files_equal_single_calls(tmp_path, client):
    paths = make_texts(tmp_path, 50)
    figures = analyze_many(paths, client=client)
    assert figures == [analyze(path).as_dict() for path in paths]
    assert len({entry["total_words"] for entry in figures}) == 50
    # Every worker process ran some of the tasks (each imported the package
    # to do so).
    imported = client.run(worker_imported_the_package)
    assert len(imported) == 2 and all(imported.values())


def test_reports_written_into_a_folder_as_the_host_names_them(tmp_path, client):
    paths = make_texts(tmp_path, 5)
    out = tmp_path / "reports"  # made by analyze_many
    figures = analyze_many(paths, out, client=client)
    assert sorted(os.listdir(out)) == [f"text{index:02d}.txt.report" for index in range(5)]
    for path, entry in zip(paths, figures):
        single = tmp_path / "single.report"
        assert entry == analyze(path, single).as_dict()
        assert (out / (os.path.basename(path) + ".report")).read_bytes() == single.read_bytes()


@pytest.mark.parametrize(
    "inputs, message",
    [
        (["text00.txt", "text01.txt", "other/text01.txt"], "'.*/text01.txt' and '.*/other/text01.txt' have the same file name"),
        (["text00.txt", "other/.."], "has no file name"),
        (["text00.txt", "."], "has no file name"),
    ],
    ids=["same file name", "dot dot", "dot"],
)
def test_report_names_are_the_hosts_and_refused_before_anything_runs(tmp_path, client, inputs, message):
    make_texts(tmp_path, 2)
    (tmp_path / "other").mkdir()
    (tmp_path / "other" / "text01.txt").write_bytes(b"A twin.\n")
    out = tmp_path / "reports"
    paths = [f"{tmp_path}/{name}" if name != "." else "." for name in inputs]
    with pytest.raises(ValueError, match=message):
        analyze_many(paths, out, client=client)
    assert not out.exists()


def test_report_names():
    assert report_names(["a/b.txt", b"c/d/", pathlib.Path("e"), "f//"], "out") == [
        b"out/b.txt.report", b"out/d.report", b"out/e.report", b"out/f.report"]
    with pytest.raises(ValueError, match="'/' has no file name"):
        report_names(["/"], "out")


def test_a_failing_file_gives_its_error_in_its_place(tmp_path, client):
    paths = make_texts(tmp_path, 3)
    missing = str(tmp_path / "missing.txt")
    figures = analyze_many([paths[0], missing, paths[1], str(tmp_path), paths[2]], client=client)
    assert [entry for index, entry in enumerate(figures) if index in (0, 2, 4)] == [analyze(path).as_dict() for path in paths]
    assert isinstance(figures[1], AnalysisError)
    assert (str(figures[1]), figures[1].errno, figures[1].filename) == (f"Error: Cannot open file '{missing}'", errno.ENOENT, missing)
    assert isinstance(figures[3], AnalysisError) and figures[3].errno == errno.EISDIR


def test_the_default_client_and_a_gather_through_the_scheduler(tmp_path, client):
    paths = make_texts(tmp_path, 2)
    assert analyze_many(paths, direct=False) == [analyze(path).as_dict() for path in paths]


def failing_inputs(folder):
    (folder / "a folder").mkdir()
    return [str(folder / "missing.txt"), str(folder / "a folder")]


@pytest.mark.parametrize("files_per_task", [None, 1, 7, 1000])
def test_the_table_is_the_one_of_one_machine(tmp_path, client, files_per_task):
    paths = make_texts(tmp_path, 40)
    paths[20:20] = failing_inputs(tmp_path)
    table = on_dask.analyze_table(paths, client=client, files_per_task=files_per_task)
    pandas.testing.assert_frame_equal(table, textfilecheck.analyze_table(paths))
    assert table["path"].tolist() == paths
    assert table["error"][20] == f"Error: Cannot open file '{paths[20]}'"


class FinishedTasks(distributed.diagnostics.plugin.SchedulerPlugin):
    """Records the key of every task that finishes on the scheduler, which
    a LocalCluster runs in this process."""

    def __init__(self):
        self.keys = []

    def transition(self, key, start, finish, *arguments, **options):
        if finish == "memory":
            self.keys.append(key)


def test_the_batches_are_tasks_of_many_files(tmp_path, client):
    paths = make_texts(tmp_path, 30)
    finished = FinishedTasks()
    client.cluster.scheduler.add_plugin(finished, name="finished-tasks")
    try:
        on_dask.analyze_table(paths, client=client, files_per_task=8)
    finally:
        client.cluster.scheduler.remove_plugin(name="finished-tasks")
    assert len(finished.keys) == 4 and all(key.startswith("textfilecheck-batch-") for key in finished.keys)


@pytest.mark.parametrize(
    "count, threads, expected",
    [
        (0, 4, 1),
        (10, 4, 3),  # a small corpus: a task for each thread
        (1000, 4, 100),  # at least a hundred files a task
        (30000, 8, 938),  # four tasks a thread
        (60000, 8, 1000),  # at most a thousand
        (60000, 0, 1000),  # no worker threads yet: as for one
    ],
)
def test_files_per_task_from_inputs_and_threads(count, threads, expected):
    assert on_dask.files_per_task_for(count, threads) == expected


def test_files_per_task_must_be_positive(tmp_path, client):
    with pytest.raises(ValueError, match="files_per_task must be at least 1"):
        on_dask.analyze_table(make_texts(tmp_path, 1), client=client, files_per_task=0)


def test_the_frame_has_the_tables_columns_and_divisions(tmp_path, client):
    paths = make_texts(tmp_path, 25) + failing_inputs(tmp_path)
    frame = on_dask.analyze_frame(paths, files_per_task=10)
    assert isinstance(frame, dask_dataframe.DataFrame)
    assert frame.dtypes.equals(empty_table().dtypes)
    assert (frame.npartitions, frame.divisions) == (3, (0, 10, 20, 26))
    pandas.testing.assert_frame_equal(frame.compute(), textfilecheck.analyze_table(paths))
    assert len(on_dask.analyze_frame([]).compute()) == 0


def test_reports_through_the_cluster_and_again(tmp_path, client):
    paths = make_texts(tmp_path, 12)
    out = tmp_path / "reports"
    for _ in range(2):  # the second run replaces the reports of the first
        table = on_dask.analyze_table(paths, client=client, files_per_task=5, output_dir=out)
        assert table["error"].tolist() == [""] * 12
        assert sorted(os.listdir(out)) == sorted(os.path.basename(path) + ".report" for path in paths)
    for path in paths:
        single = tmp_path / "single.report"
        analyze(path, single)
        assert (out / (os.path.basename(path) + ".report")).read_bytes() == single.read_bytes()


def test_twin_names_are_refused_before_the_current_client_is_used(tmp_path, client):
    paths = make_texts(tmp_path, 2)
    (tmp_path / "other").mkdir()
    (tmp_path / "other" / "text01.txt").write_bytes(b"A twin.\n")
    with pytest.raises(ValueError, match="have the same file name"):
        on_dask.analyze_table(paths + [str(tmp_path / "other" / "text01.txt")], output_dir=tmp_path / "reports")
    assert not (tmp_path / "reports").exists()
    assert distributed.default_client() is client


def test_progress_shows_distributeds_bar(tmp_path, client, capsys):
    on_dask.analyze_table(make_texts(tmp_path, 3), client=client, progress=True)
    assert "100% Completed" in capsys.readouterr().out


def test_without_a_client_a_local_cluster_is_started_and_closed(tmp_path):
    paths = make_texts(tmp_path, 3)
    script = tmp_path / "run.py"
    script.write_text(textwrap.dedent(f"""\
        import sys
        import distributed
        from textfilecheck.dask import analyze_table

        if __name__ == "__main__":
            table = analyze_table({paths!r})
            print(table["total_words"].tolist(), distributed.client._get_global_client())
        """))
    done = subprocess.run([sys.executable, str(script)], capture_output=True, text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    words = textfilecheck.analyze_table(paths)["total_words"].tolist()
    assert done.stdout == f"{words} None\n"


def test_memory_urls_on_the_threads_of_this_process(tmp_path):
    # memory:// lives in one process: a cluster of threads in this one.
    fsspec = pytest.importorskip("fsspec")
    memory = fsspec.filesystem("memory")
    paths = make_texts(tmp_path, 6)
    urls = []
    for path in paths:
        urls.append(f"memory://dask-texts/{os.path.basename(path)}")
        memory.pipe(urls[-1], pathlib.Path(path).read_bytes())
    urls.append("memory://dask-texts/missing.txt")
    try:
        with distributed.LocalCluster(
            n_workers=1, threads_per_worker=2, processes=False, dashboard_address=":0"
        ) as cluster, distributed.Client(cluster, set_as_default=False) as threads:
            table = on_dask.analyze_table(urls, client=threads, files_per_task=2)
    finally:
        memory.rm("memory://dask-texts", recursive=True)
    local = textfilecheck.analyze_table(paths)
    pandas.testing.assert_frame_equal(table.iloc[:6].drop(columns="path"), local.drop(columns="path"))
    assert table["path"].tolist() == urls
    assert table["error"][6] == "Error: Cannot fetch 'memory://dask-texts/missing.txt': not found"
