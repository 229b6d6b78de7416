"""analyze_table on one machine: the columns and their types, each row
against the report of its file, failures as rows, the threads, progress,
reports written into a folder, and fsspec URLs (memory://, file://)."""
import os
import pathlib
import subprocess
import threading
import time

import pytest

pandas = pytest.importorskip("pandas")
fsspec = pytest.importorskip("fsspec")

from conftest import GOLDEN_DIR, golden_report  # noqa: E402
from corpus import make_texts  # noqa: E402
import textfilecheck  # noqa: E402
from textfilecheck import analyze, analyze_table, parse_report  # noqa: E402
from textfilecheck import table as table_module  # noqa: E402

# The listings are not scalars, and the path is the table's own column.
NOT_COLUMNS = ("text", "input_path", "input_path_hex", "top_characters", "top_words")


def figures_of(report):
    return {key: value for key, value in report.as_dict().items() if key not in NOT_COLUMNS}


def row_figures(table, index):
    """The figures of one row as plain Python values, None where missing."""
    row = table.iloc[index]
    return {key: (None if pandas.isna(row[key]) else row[key]) for key, _ in table_module.figure_columns()}


@pytest.fixture
def inputs(tmp_path):
    """Texts of every kind of row: golden ones, one without letters (its
    letter-case figures are left out), a missing file and a folder."""
    (tmp_path / "tea.txt").write_bytes((GOLDEN_DIR / "tea.txt").read_bytes())
    (tmp_path / "empty.txt").write_bytes(b"")
    (tmp_path / "digits.txt").write_bytes(b"123 456.\n")
    return {
        "tea": str(tmp_path / "tea.txt"),
        "empty": str(tmp_path / "empty.txt"),
        "digits": str(tmp_path / "digits.txt"),
        "missing": str(tmp_path / "missing.txt"),
        "folder": str(tmp_path),
    }


def test_columns_and_types_come_from_the_report(inputs):
    table = analyze_table(list(inputs.values()))
    keys = [key for key in figures_of(analyze(inputs["tea"]))]
    assert list(table.columns) == ["path", *keys, "error"]
    report = analyze(inputs["tea"])
    for key in keys:
        kind = {int: "Int64", float: "Float64", str: "string"}[type(getattr(report, key))]
        assert str(table[key].dtype) == kind, key
    assert str(table["path"].dtype) == str(table["error"].dtype) == "string"
    assert str(table["reading_level"].dtype) == "string"
    assert table.index.equals(pandas.RangeIndex(len(inputs)))
    pandas.testing.assert_frame_equal(table.iloc[:0], table_module.empty_table())


def test_rows_hold_the_figures_of_the_reports(inputs):
    table = analyze_table(list(inputs.values()))
    assert table["path"].tolist() == list(inputs.values())
    golden = {
        "tea": parse_report(golden_report("tea", b"tea.txt")),
        "empty": parse_report(golden_report("empty", b"empty.txt")),
    }
    for index, name in enumerate(["tea", "empty", "digits"]):
        expected = figures_of(golden[name] if name in golden else analyze(inputs[name]))
        assert row_figures(table, index) == expected, name
        assert table["error"][index] == ""
    # A text without letters leaves out its letter-case section: a success
    # with missing figures.
    assert pandas.isna(table["uppercase_percentage"][2]) and table["total_words"][2] == 2


@pytest.mark.parametrize(
    "name, line",
    [
        ("missing", "Error: Cannot open file '{}'"),
        ("folder", "Error: Cannot open file '{}'"),
    ],
)
def test_a_failure_is_a_row_with_its_error_and_no_figures(inputs, name, line):
    table = analyze_table([inputs["tea"], inputs[name], inputs["tea"]])
    assert table["error"].tolist() == ["", line.format(inputs[name]), ""]
    assert table.iloc[1].drop(["path", "error"]).isna().all()
    assert row_figures(table, 0) == row_figures(table, 2) == figures_of(analyze(inputs["tea"]))


def test_a_zero_byte_in_a_path_is_a_row(inputs):
    table = analyze_table([inputs["tea"], "bad\0name.txt"])
    assert table["error"][1] == "embedded null byte in path 'bad\\x00name.txt'"
    assert table["total_words"][0] == 3


def test_threads_and_chunks_keep_the_order(tmp_path, monkeypatch):
    # Chunks of 32: several calls, each shared by several threads.
    monkeypatch.setattr(table_module, "_CHUNK", 32)
    paths = make_texts(tmp_path, 2 * 32 + 17)
    one_thread = analyze_table(paths, jobs=1)
    words = one_thread["total_words"].tolist()
    assert words == sorted(set(words)), "each text has more words than the one before"
    assert one_thread["path"].tolist() == paths
    pandas.testing.assert_frame_equal(analyze_table(paths, jobs=8), one_thread)
    with pytest.raises(ValueError, match="jobs must be at least 1"):
        analyze_table(paths, jobs=0)


def test_progress_counts_every_input(tmp_path, capsys, monkeypatch):
    monkeypatch.setattr(table_module, "_CHUNK", 32)
    paths = make_texts(tmp_path, 32 + 3)
    calls = []
    analyze_table(paths, jobs=2, progress=lambda done, total: calls.append((done, total)))
    assert sorted(calls) == calls and calls[-1] == (len(paths), len(paths))
    assert {total for _, total in calls} == {len(paths)} and len(calls) == 2
    analyze_table(paths, progress=True)
    assert capsys.readouterr().err.endswith(f"\rtextfilecheck: {len(paths)}/{len(paths)} files\n")
    with pytest.raises(TypeError, match="progress must be"):
        analyze_table(paths, progress="yes")


def test_no_inputs_is_an_empty_table():
    pandas.testing.assert_frame_equal(analyze_table([]), table_module.empty_table())


def test_paths_of_every_kind(tmp_path):
    (tmp_path / "tea.txt").write_bytes((GOLDEN_DIR / "tea.txt").read_bytes())
    odd = os.fsencode(tmp_path) + b"/caf\xe9.txt"  # not UTF-8
    with open(odd, "wb") as f:
        f.write((GOLDEN_DIR / "tea.txt").read_bytes())
    given = [str(tmp_path / "tea.txt"), os.fsencode(tmp_path / "tea.txt"), tmp_path / "tea.txt", odd]
    table = analyze_table(given)
    assert table["path"].tolist() == [os.fsdecode(path) for path in given]
    assert table["error"].tolist() == [""] * 4
    assert table["total_words"].tolist() == [3] * 4


class TestReportsIntoAFolder:
    def test_reports_are_the_ones_analyze_writes(self, tmp_path, inputs):
        out = tmp_path / "reports"
        paths = [inputs["tea"], inputs["digits"], inputs["missing"]]
        table = analyze_table(paths, output_dir=out)
        assert sorted(os.listdir(out)) == ["digits.txt.report", "tea.txt.report"]
        for path in paths[:2]:
            single = tmp_path / "single.report"
            analyze(path, single)
            assert (out / (os.path.basename(path) + ".report")).read_bytes() == single.read_bytes()
        assert table["error"][2] == f"Error: Cannot open file '{inputs['missing']}'"

    def test_a_second_run_replaces_its_reports_and_leaves_no_temporary_file(self, tmp_path, inputs):
        out = tmp_path / "reports"
        out.mkdir()
        (out / "tea.txt.report").write_bytes(b"")  # empty: replaced, as the host does
        first = analyze_table([inputs["tea"]], output_dir=out)
        (tmp_path / "tea.txt").write_bytes(b"Tea is not ready yet.\n")
        second = analyze_table([inputs["tea"]], output_dir=out)
        assert (first["total_words"][0], second["total_words"][0]) == (3, 5)
        assert os.listdir(out) == ["tea.txt.report"]
        assert parse_report((out / "tea.txt.report").read_bytes()).total_words == 5

    def test_a_file_that_is_no_report_is_kept_unless_forced(self, tmp_path, inputs):
        out = tmp_path / "reports"
        out.mkdir()
        (out / "tea.txt.report").write_bytes(b"my notes\n")
        table = analyze_table([inputs["tea"], inputs["digits"]], output_dir=out)
        assert table["error"][0] == f"'{out}/tea.txt.report' exists and is not a report; use force=True to replace it"
        assert pandas.isna(table["total_words"][0]) and table["error"][1] == ""
        assert (out / "tea.txt.report").read_bytes() == b"my notes\n"
        forced = analyze_table([inputs["tea"]], output_dir=out, force=True)
        assert forced["error"][0] == "" and parse_report((out / "tea.txt.report").read_bytes()).total_words == 3

    def test_a_folder_that_cannot_be_made_is_a_row(self, tmp_path, inputs):
        (tmp_path / "file").write_bytes(b"")
        table = analyze_table([inputs["tea"]], output_dir=tmp_path / "file" / "reports")
        assert table["error"][0].startswith(f"Error: Cannot create output file '{tmp_path}/file/reports/tea.txt.report': ")

    def test_same_file_names_are_refused_before_anything_runs(self, tmp_path, inputs):
        (tmp_path / "other").mkdir()
        (tmp_path / "other" / "tea.txt").write_bytes(b"A twin.\n")
        with pytest.raises(ValueError, match="have the same file name"):
            analyze_table([inputs["tea"], str(tmp_path / "other" / "tea.txt")], output_dir=tmp_path / "reports")
        assert not (tmp_path / "reports").exists()


@pytest.fixture
def memory_texts():
    """Texts in fsspec's memory file system, removed afterwards."""
    memory = fsspec.filesystem("memory")
    texts = {
        "memory://texts/tea.txt": (GOLDEN_DIR / "tea.txt").read_bytes(),
        # Several pieces of FETCH_PIECE bytes, the last one short.
        "memory://texts/long.txt": b"Words that run on, and on; over pieces!\n" * (3 * table_module.FETCH_PIECE // 40 + 7),
    }
    for url, data in texts.items():
        memory.pipe(url, data)
    yield texts
    memory.rm("memory://texts", recursive=True)


def local_copies(folder, texts):
    paths = []
    for url, data in texts.items():
        path = folder / url.rsplit("/", 1)[1]
        path.write_bytes(data)
        paths.append(str(path))
    return paths


class TestURLs:
    def test_memory_urls_give_the_figures_of_their_texts(self, tmp_path, memory_texts, monkeypatch):
        reads = []
        real_read = fsspec.implementations.memory.MemoryFile.read

        def read(self, size=-1):
            reads.append(size)
            return real_read(self, size)

        monkeypatch.setattr(fsspec.implementations.memory.MemoryFile, "read", read)
        urls = list(memory_texts) + ["memory://texts/missing.txt"]
        table = analyze_table(urls, jobs=1)
        assert 0 < max(reads) <= table_module.FETCH_PIECE and -1 not in reads
        local = analyze_table(local_copies(tmp_path, memory_texts))
        assert table["path"].tolist() == urls
        pandas.testing.assert_frame_equal(table.iloc[:2].drop(columns="path"), local.drop(columns="path"))
        assert table["error"][2] == "Error: Cannot fetch 'memory://texts/missing.txt': not found"
        assert table.iloc[2].drop(["path", "error"]).isna().all()

    def test_a_report_of_a_url_names_the_url(self, tmp_path, memory_texts):
        out = tmp_path / "reports"
        analyze_table(list(memory_texts), output_dir=out)
        for url, path in zip(memory_texts, local_copies(tmp_path, memory_texts)):
            name = url.rsplit("/", 1)[1]
            expected = analyze(path).text.encode().replace(f"\nFile: {path}\n".encode(), f"\nFile: {url}\n".encode(), 1)
            assert (out / (name + ".report")).read_bytes() == expected
        assert sorted(os.listdir(out)) == ["long.txt.report", "tea.txt.report"]

    def test_the_copies_are_removed(self, tmp_path, memory_texts, monkeypatch):
        monkeypatch.setattr(table_module.tempfile, "tempdir", str(tmp_path))
        analyze_table(list(memory_texts))
        assert list(tmp_path.iterdir()) == []

    def test_copies_analysed_in_groups_keep_their_rows(self, tmp_path, monkeypatch):
        # Groups of copies analysed after every few fetches, between local
        # inputs and failures: each row must still get its own figures.
        monkeypatch.setattr(table_module, "FETCH_GROUP_BYTES", 1)
        monkeypatch.setattr(table_module, "FETCHES_AT_ONCE", 2)
        memory = fsspec.filesystem("memory")
        paths = make_texts(tmp_path, 30)
        given = []
        for index, path in enumerate(paths):
            if index % 3 == 0:
                given.append(path)
            else:
                given.append(f"memory://groups/{index}.txt")
                memory.pipe(given[-1], pathlib.Path(path).read_bytes())
        given[7] = "memory://groups/missing.txt"
        try:
            table = analyze_table(given, jobs=2)
        finally:
            memory.rm("memory://groups", recursive=True)
        local = analyze_table(paths)
        expected = local.drop(index=7).drop(columns="path")
        pandas.testing.assert_frame_equal(table.drop(index=7).drop(columns="path"), expected)
        assert table["error"][7] == "Error: Cannot fetch 'memory://groups/missing.txt': not found"
        assert table["path"].tolist() == given

    def test_file_urls_and_unknown_schemes(self, inputs):
        url = pathlib.Path(inputs["tea"]).as_uri()
        table = analyze_table([url, "nosuchscheme://host/tea.txt", inputs["tea"]])
        assert table["path"].tolist() == [url, "nosuchscheme://host/tea.txt", inputs["tea"]]
        assert row_figures(table, 0) == row_figures(table, 2)
        assert table["error"][0] == ""
        assert table["error"][1].startswith("Error: Cannot fetch 'nosuchscheme://host/tea.txt': ")

    def test_a_missing_file_url_names_the_url(self, inputs):
        url = pathlib.Path(inputs["missing"]).as_uri()
        assert analyze_table([url])["error"][0] == f"Error: Cannot open file '{url}'"


class TestTheBatchCall:
    def test_its_figures_are_the_fields_of_the_table(self):
        from textfilecheck import _fields, _native

        columns = _native.analyze_batch([], None, 1)[0]
        assert list(columns) == [field.key for field in _fields.FIELDS]
        dtypes = {"count": "Int64", "fraction": "Float64", "level": "string"}
        assert [dtypes[kind] for kind, _, _ in columns.values()] == [field.dtype for field in _fields.FIELDS]

    def test_no_report_is_parsed_for_a_table(self, inputs, monkeypatch):
        def refuse(*arguments):
            raise AssertionError("a report's text was parsed")

        monkeypatch.setattr(textfilecheck.report, "parse_report", refuse)
        monkeypatch.setattr(textfilecheck, "parse_report", refuse)
        table = analyze_table([inputs["tea"], inputs["missing"]])
        assert table["total_words"][0] == 3

    def test_the_gil_is_released_while_a_file_is_read(self, tmp_path):
        # The input is a FIFO that a shell fills a second after the call
        # begins; meanwhile this thread must keep running Python.
        fifo = tmp_path / "slow.txt"
        os.mkfifo(fifo)
        writer = subprocess.Popen(["sh", "-c", f"sleep 1; printf 'Tea is ready.\\n' > '{fifo}'"])
        result = []
        call = threading.Thread(target=lambda: result.append(analyze_table([str(fifo)], jobs=1)))
        call.start()
        # The longest time this thread waited for the GIL while the call
        # ran: about the second the input takes if the call held it.
        longest = 0.0
        last = time.monotonic()
        while call.is_alive():
            now = time.monotonic()
            longest, last = max(longest, now - last), now
        call.join()
        writer.wait(timeout=30)
        assert result[0]["total_words"][0] == 3
        assert longest < 0.5, "the call held the GIL while it waited for its input"
