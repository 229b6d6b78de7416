"""analyze(): names of every kind, failures as AnalysisError and Python's
own exceptions, the quiet console, and calls from several threads."""
import errno
import os
import pathlib
import pickle
import re
import shutil
import subprocess
import sys
import tempfile
import threading

import pytest

from conftest import as_a_user_without_privileges, golden_report
from textfilecheck import AnalysisError, analyze, parse_report
from textfilecheck._library import PATH_LIMIT


def progress(input_name: str, report_name: str) -> str:
    return f"Analyzing file: {input_name}\nPlease wait...\n\nAnalysis complete!\nReport saved to: {report_name}\n"


class BytesPath:
    """An os.PathLike whose path is bytes."""

    def __init__(self, path: bytes) -> None:
        self.path = path

    def __fspath__(self) -> bytes:
        return self.path


def test_report_is_the_golden_one(workdir, tea_report, capfd):
    report = analyze("tea.txt", "tea.report")
    assert (workdir / "tea.report").read_bytes() == tea_report
    assert report == parse_report(tea_report)
    assert capfd.readouterr() == ("", "")


def test_without_a_report_path_the_temporary_report_is_removed(workdir, tea_report, monkeypatch):
    temporary = workdir / "tmp"
    temporary.mkdir()
    monkeypatch.setattr(tempfile, "tempdir", str(temporary))
    assert analyze("tea.txt").text.encode() == tea_report
    assert list(temporary.iterdir()) == []
    with pytest.raises(AnalysisError):
        analyze("missing.txt")
    assert list(temporary.iterdir()) == []


@pytest.mark.parametrize(
    "make_input, make_report",
    [
        (str, str),
        (os.fsencode, os.fsencode),
        (pathlib.Path, pathlib.PurePosixPath),
        (lambda name: BytesPath(os.fsencode(name)), lambda name: BytesPath(os.fsencode(name))),
    ],
    ids=["str", "bytes", "pathlib", "bytes PathLike"],
)
def test_names_of_every_kind(workdir, tea_report, make_input, make_report):
    report = analyze(make_input("tea.txt"), make_report("out.report"))
    assert report.input_path == "tea.txt"
    assert (workdir / "out.report").read_bytes() == tea_report


@pytest.mark.parametrize(
    "name",
    [
        b"raw\xffname.txt",  # not UTF-8 at all
        b"\xed\xb2\x80-encoded-surrogate.txt",  # UTF-8 of a surrogate, which is no UTF-8 either
        "th\u00e9-\U0001F375.txt".encode(),  # UTF-8 outside the BMP: a surrogate pair in UTF-16
    ],
    ids=["byte 0xFF", "encoded surrogate", "outside the BMP"],
)
@pytest.mark.parametrize("kind", [bytes, os.fsdecode, lambda name: pathlib.Path(os.fsdecode(name))], ids=["bytes", "str", "Path"])
def test_name_reaches_the_file_system_as_its_bytes(workdir, tea_report, name, kind):
    (workdir / "tea.txt").rename(os.fsdecode(name))
    report_name = b"report-of-" + name
    report = analyze(kind(name), kind(report_name))
    expected = golden_report("tea", name)
    assert pathlib.Path(os.fsdecode(report_name)).read_bytes() == expected
    assert report.text.encode("utf-8", "surrogateescape") == expected
    assert os.fsencode(report.input_path) == name


# Texts that take each way of the report: no letters, no words, more than
# twenty words, words that are not UTF-8, every byte value.
FIGURE_TEXTS = {
    "empty": b"",
    "digits only": b"123 456\n\n789\n",
    "punctuation only": b"... ,,, !!! ???\n",
    "top twenty": b" ".join(b"word%d" % (index % 37) for index in range(500)) + b"\n",
    "not UTF-8": b"caf\xe9 na\xefve \xff\xfe words\n",
    "every byte": bytes(range(256)) * 3,
}


@pytest.mark.parametrize("name", FIGURE_TEXTS, ids=list(FIGURE_TEXTS))
def test_the_figures_are_those_the_text_shows(workdir, name):
    (workdir / "input.txt").write_bytes(FIGURE_TEXTS[name])
    report = analyze("input.txt")
    assert report == parse_report(report.text)


def nested_path(length, leaf):
    """A relative path of length bytes in folders of 200-byte names (made)."""
    parts = []
    while length - sum(len(part) + 1 for part in parts) > 201:
        parts.append("d" * 200)
    folder = "".join(part + "/" for part in parts)
    if parts:
        os.makedirs(folder, exist_ok=True)
    return folder + leaf * (length - len(folder))


@pytest.mark.parametrize("length", [199, 200, 300, 4000, PATH_LIMIT - 1])
def test_paths_up_to_the_limit_are_taken(workdir, length):
    source = nested_path(length, "n")
    shutil.copyfile("tea.txt", source)
    target = nested_path(length, "r")
    report = analyze(source, target)
    assert report.input_path == source
    assert pathlib.Path(target).read_bytes() == golden_report("tea", source.encode())


def test_vowels_without_consonants(workdir):
    # The ratio divides by no consonant at all; the library prints 0.000.
    (workdir / "vowels.txt").write_bytes(b"Aie oui.\n")
    report = analyze("vowels.txt")
    assert (report.vowels, report.consonants) == (6, 0)
    assert (report.vowel_percentage, report.consonant_percentage, report.vowel_consonant_ratio) == (100.0, 0.0, 0.0)


def test_a_zero_byte_in_a_name_is_refused(workdir):
    with pytest.raises(ValueError, match="null byte"):
        analyze("tea.txt\0.txt")
    with pytest.raises(ValueError, match="null byte"):
        analyze("tea.txt", b"x\0.report")


# (what, input, report, the library's line, errno, the name the error gives,
# the exception of Python's own that the error also is)
FAILURES = [
    ("missing input", "missing.txt", "r.report", "Error: Cannot open file 'missing.txt'", errno.ENOENT, "missing.txt", FileNotFoundError),
    ("directory as input", "folder", "r.report", "Error: Cannot open file 'folder'", errno.EISDIR, "folder", IsADirectoryError),
    ("input under a file", "tea.txt/x", "r.report", "Error: Cannot open file 'tea.txt/x'", errno.ENOTDIR, "tea.txt/x", NotADirectoryError),
    # One past the library's limit: its line shows as much as the limit holds.
    ("input path past the limit", "d" * PATH_LIMIT, "r.report", f"Error: Cannot open file '{'d' * (PATH_LIMIT - 1)}'", errno.ENAMETOOLONG, "d" * PATH_LIMIT, None),
    ("report in a missing folder", "tea.txt", "none/r.report", "Error: Cannot create output file 'none/r.report'", errno.ENOENT, "none/r.report", FileNotFoundError),
    ("report under a file", "tea.txt", "tea.txt/r.report", "Error: Cannot create output file 'tea.txt/r.report'", errno.ENOTDIR, "tea.txt/r.report", NotADirectoryError),
    ("directory as report", "tea.txt", "folder", "Error: Cannot create output file 'folder'", errno.EISDIR, "folder", IsADirectoryError),
    ("report path past the limit", "tea.txt", "r" * PATH_LIMIT, f"Error: Cannot create output file '{'r' * (PATH_LIMIT - 1)}'", errno.ENAMETOOLONG, "r" * PATH_LIMIT, None),
    ("report naming the input", "tea.txt", "./tea.txt", "Error: Cannot create output file './tea.txt'", None, "./tea.txt", None),
    ("input that fails to read", "/proc/self/mem", "r.report", "Error: Cannot read file '/proc/self/mem'", errno.EIO, "/proc/self/mem", None),
    ("report that fails to write", "tea.txt", "/dev/full", "Error: Cannot write output file '/dev/full'", errno.ENOSPC, "/dev/full", None),
]


@pytest.mark.parametrize("what, path, report, line, code, filename, builtin", FAILURES, ids=[row[0] for row in FAILURES])
def test_failure_raises_with_the_library_line(workdir, tea_report, capfd, what, path, report, line, code, filename, builtin):
    (workdir / "folder").mkdir()
    # force: the input is no report, which would be refused before the
    # library could say that the report names it.
    with pytest.raises(AnalysisError) as caught:
        analyze(path, report, force=True)
    error = caught.value
    assert isinstance(error, OSError)
    assert (str(error), error.errno, error.filename) == (line, code, filename)
    assert error.strerror == (os.strerror(code) if code is not None else None)
    if builtin is not None:
        assert isinstance(error, builtin)
    assert not isinstance(error, (FileNotFoundError, PermissionError, IsADirectoryError, NotADirectoryError)) or builtin
    # The quiet mode keeps the library's lines off both descriptors.
    assert capfd.readouterr() == ("", "")
    assert (workdir / "tea.txt").read_bytes() == b"Tea is ready.\n"
    assert not (workdir / "r.report").exists()
    assert [name for name in os.listdir(workdir) if name.startswith(".")] == []
    copy = pickle.loads(pickle.dumps(error))
    assert (type(copy), str(copy), copy.errno, copy.filename) == (type(error), line, code, filename)


def test_permission_problems_are_permission_errors(workdir):
    locked = workdir / "locked.txt"
    locked.write_bytes(b"Tea.\n")
    locked.chmod(0)
    closed = workdir / "closed"
    closed.mkdir(mode=0o500)

    def check():
        with pytest.raises(PermissionError) as caught:
            analyze(locked)
        assert isinstance(caught.value, AnalysisError)
        assert (str(caught.value), caught.value.errno) == (f"Error: Cannot open file '{locked}'", errno.EACCES)
        with pytest.raises(PermissionError, match="^Error: Cannot create output file '.*closed/r.report'$") as caught:
            analyze("/dev/null", closed / "r.report")  # an input that every user may read
        assert caught.value.errno == errno.EACCES

    as_a_user_without_privileges(check)
    assert list(closed.iterdir()) == []


def test_the_error_lines_are_the_libraries_five():
    from textfilecheck import _native

    assert sorted(_native.ERROR_LINES) == ["create_report", "no_memory", "open_input", "read_input", "write_report"]
    assert _native.ERROR_LINES["no_memory"] == (b"Error: Not enough memory to analyze file '%s'\n", False)
    assert _native.ERROR_LINES["create_report"] == (b"Error: Cannot create output file '%s'\n", True)


def test_not_quiet_lets_the_console_lines_through(workdir, capfd):
    analyze("tea.txt", "tea.report", quiet=False)
    assert capfd.readouterr() == (progress("tea.txt", "tea.report"), "")
    with pytest.raises(AnalysisError, match="^Error: Cannot open file 'missing.txt'$"):
        analyze("missing.txt", "tea.report", quiet=False)
    assert capfd.readouterr() == ("", "Error: Cannot open file 'missing.txt'\n")
    # The package's own refusal, and a failure to write, are said too.
    (workdir / "notes.txt").write_bytes(b"notes\n")
    with pytest.raises(AnalysisError):
        analyze("tea.txt", "notes.txt", quiet=False)
    assert capfd.readouterr() == ("", "'notes.txt' exists and is not a report; use force=True to replace it\n")
    with pytest.raises(AnalysisError):
        analyze("tea.txt", "/dev/full", quiet=False)
    assert capfd.readouterr() == (progress("tea.txt", "/dev/full").split("Analysis complete")[0],
                                  "Error: Cannot write output file '/dev/full'\n")


# Run as a child process, so that its C stdio is set up from the environment
# given: PYTHONUNBUFFERED makes C's stdout unbuffered as well.
MARKER_WRITER = """
import os, sys, threading
from textfilecheck import AnalysisError, analyze
done = threading.Event()
written = []
def write_markers():
    while not done.is_set() or len(written) < 100:
        marker = b"marker %d\\n" % len(written)
        os.write(1, marker)
        os.write(2, marker)
        written.append(marker)
writer = threading.Thread(target=write_markers)
writer.start()
for _ in range(5):
    analyze("big.txt", "big.report")
    try:
        analyze("missing.txt")
    except AnalysisError:
        pass
done.set()
writer.join()
open("count", "w").write(str(len(written)))
"""


@pytest.mark.parametrize("unbuffered", ["", "1"], ids=["C stdio buffered", "PYTHONUNBUFFERED"])
def test_output_of_other_threads_is_never_swallowed(workdir, unbuffered):
    # A text large enough that the markers of the other thread are written
    # while calls are running.
    (workdir / "big.txt").write_bytes(b"Tea is ready. Milk is not.\n" * 200000)
    environment = dict(os.environ, PYTHONUNBUFFERED=unbuffered)
    child = subprocess.run([sys.executable, "-c", MARKER_WRITER], env=environment, capture_output=True)
    assert child.returncode == 0, child.stderr
    count = int((workdir / "count").read_text())
    written = sorted(b"marker %d\n" % index for index in range(count))
    # Every marker arrives once and whole.
    for caught in (child.stdout, child.stderr):
        assert sorted(re.findall(rb"marker [0-9]+\n", caught)) == written
    # And nothing else: a quiet call prints nothing.
    assert re.sub(rb"marker [0-9]+\n", b"", child.stdout + child.stderr) == b""


def test_eight_threads_at_once(workdir, capfd):
    # Eight texts of different lengths, so that a report that went to the
    # wrong caller would show.
    texts = [b"Tea is ready.\n" * (index + 1) + b"Word%d\n" % index for index in range(8)]
    for index, text in enumerate(texts):
        (workdir / f"t{index}.txt").write_bytes(text)
    expected = [analyze(f"t{index}.txt").as_dict() for index in range(8)]
    assert len({figures["total_lines"] for figures in expected}) == 8

    barrier = threading.Barrier(8)
    results = [[] for _ in range(8)]
    failures = []

    def run(index):
        barrier.wait()
        try:
            for round_ in range(25):
                results[index].append(analyze(f"t{index}.txt", f"t{index}-{round_}.report").as_dict())
                with pytest.raises(AnalysisError, match=f"'missing{index}.txt'"):
                    analyze(f"missing{index}.txt")
        except BaseException as error:  # reported by the main thread
            failures.append(error)

    threads = [threading.Thread(target=run, args=(index,)) for index in range(8)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert failures == []
    for index in range(8):
        assert results[index] == [expected[index]] * 25
    assert capfd.readouterr() == ("", "")
