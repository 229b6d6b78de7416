"""analyze_many on a LocalCluster of two worker processes, against single
calls of analyze."""
import errno
import os

import pytest

distributed = pytest.importorskip("distributed")

from textfilecheck import AnalysisError, analyze  # noqa: E402
from textfilecheck.dask import analyze_many  # noqa: E402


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
    out = tmp_path / "reports"
    out.mkdir()
    figures = analyze_many(paths, out, client=client)
    assert sorted(os.listdir(out)) == [f"text{index:02d}.txt.report" for index in range(5)]
    for path, entry in zip(paths, figures):
        single = tmp_path / "single.report"
        assert entry == analyze(path, single).as_dict()
        assert (out / (os.path.basename(path) + ".report")).read_bytes() == single.read_bytes()


def test_duplicate_names_are_refused_before_anything_runs(tmp_path, client):
    paths = make_texts(tmp_path, 2)
    (tmp_path / "other").mkdir()
    twin = tmp_path / "other" / "text01.txt"
    twin.write_bytes(b"A twin.\n")
    out = tmp_path / "reports"
    out.mkdir()
    with pytest.raises(ValueError, match="text01.txt.report"):
        analyze_many([*paths, twin], out, client=client)
    assert os.listdir(out) == []


def test_a_failing_file_gives_its_error_in_its_place(tmp_path, client):
    paths = make_texts(tmp_path, 3)
    missing = str(tmp_path / "missing.txt")
    figures = analyze_many([paths[0], missing, paths[1], str(tmp_path), paths[2]], client=client)
    assert [entry for index, entry in enumerate(figures) if index in (0, 2, 4)] == [analyze(path).as_dict() for path in paths]
    assert isinstance(figures[1], AnalysisError)
    assert (str(figures[1]), figures[1].errno, figures[1].filename) == (f"Error: Cannot open file '{missing}'", errno.ENOENT, missing)
    assert isinstance(figures[3], AnalysisError) and figures[3].errno == errno.EISDIR


def test_the_default_client_is_used(tmp_path, client):
    paths = make_texts(tmp_path, 2)
    assert analyze_many(paths) == [analyze(path).as_dict() for path in paths]
