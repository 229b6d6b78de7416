"""analyze_many on a LocalCluster of two worker processes, against single
calls of analyze."""
import errno
import os
import pathlib

import pytest

distributed = pytest.importorskip("distributed")

from textfilecheck import AnalysisError, analyze  # noqa: E402
from textfilecheck.dask import analyze_many, report_names  # noqa: E402


@pytest.fixture(scope="module")
def client():
    with distributed.LocalCluster(n_workers=2, threads_per_worker=2, processes=True, dashboard_address=None) as cluster:
        with distributed.Client(cluster) as client:
            yield client


def worker_imported_the_package():
    import sys

    return "textfilecheck._library" in sys.modules


def make_texts(folder, count):
    """count texts of different lengths and words, so that a result in the
    wrong place shows."""
    paths = []
    for index in range(count):
        path = folder / f"text{index:02d}.txt"
        path.write_bytes(b"Tea is ready. " * (index + 1) + b"Word%d here!\n" % index + b"\n" * (index % 3))
        paths.append(str(path))
    return paths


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
