"""The report file analyze() writes: the rule for an existing file and
force=True, the write aside and rename, and reports that are devices,
FIFOs and standard output."""
import os
import stat
import subprocess
import sys
import threading

import pytest

from conftest import NOBODY, as_a_user_without_privileges

from textfilecheck import AnalysisError, AnalysisPermissionError, ReportExistsError, analyze

RULE = b"=" * 70

# (what, the existing file's bytes, whether analyze() may replace it without force)
EXISTING = [
    ("a text", b"Some notes.\n", False),
    ("one rule line alone", RULE + b"\n", False),
    ("a rule line and text", RULE + b"\nnotes\n", False),
    ("rules of 69", b"=" * 69 + b"\nbody\n" + b"=" * 69 + b"\n", False),
    ("rules of 71", b"=" * 71 + b"\nbody\n" + b"=" * 71 + b"\n", False),
    ("a last rule without its newline", RULE + b"\nbody\n" + RULE, False),
    ("CR line ends", RULE + b"\rbody\r" + RULE + b"\r", False),
    ("LF first, CR LF last", RULE + b"\nbody\r\n" + RULE + b"\r\n", False),
    ("two rule lines", RULE + b"\n" + RULE + b"\n", True),
    ("rules around a body", RULE + b"\nbody\n" + RULE + b"\n", True),
    ("CR LF line ends", RULE + b"\r\nbody\r\n" + RULE + b"\r\n", True),
    ("an empty file", b"", True),
]


@pytest.mark.parametrize("what, existing, replaceable", EXISTING, ids=[row[0] for row in EXISTING])
def test_an_existing_file_is_replaced_only_when_it_is_a_report(workdir, tea_report, what, existing, replaceable):
    (workdir / "r.report").write_bytes(existing)
    if replaceable:
        analyze("tea.txt", "r.report")
        assert (workdir / "r.report").read_bytes() == tea_report
    else:
        with pytest.raises(ReportExistsError) as caught:
            analyze("tea.txt", "r.report")
        assert isinstance(caught.value, FileExistsError) and isinstance(caught.value, AnalysisError)
        assert str(caught.value) == "'r.report' exists and is not a report; use force=True to replace it"
        assert caught.value.filename == "r.report"
        assert (workdir / "r.report").read_bytes() == existing
        analyze("tea.txt", "r.report", force=True)
        assert (workdir / "r.report").read_bytes() == tea_report
    assert sorted(os.listdir(workdir)) == ["r.report", "tea.txt"]


def test_a_report_of_the_library_is_replaced(workdir, tea_report):
    analyze("tea.txt", "r.report")
    (workdir / "tea.txt").write_bytes(b"Milk.\n")
    assert analyze("tea.txt", "r.report").total_words == 1
    assert (workdir / "r.report").read_bytes() != tea_report


def test_a_file_that_cannot_be_read_is_refused_unless_forced(workdir, tea_report):
    notes = workdir / "notes.txt"
    notes.write_bytes(b"Some notes.\n")
    notes.chmod(0o222)
    if os.geteuid() == 0:
        # root reads it, so it is judged by what it holds.
        with pytest.raises(ReportExistsError):
            analyze("tea.txt", notes)
    else:
        with pytest.raises(AnalysisPermissionError) as caught:
            analyze("tea.txt", notes)
        assert isinstance(caught.value, PermissionError)
        assert str(caught.value) == (
            f"'{notes}' exists and cannot be read to tell whether it is a report (Permission denied); "
            "use force=True to replace it"
        )
    notes.chmod(0o644)
    assert notes.read_bytes() == b"Some notes.\n"
    notes.chmod(0o222)
    analyze("tea.txt", notes, force=True)
    notes.chmod(0o644)
    assert notes.read_bytes() == tea_report


def leftovers(folder):
    return [name for name in os.listdir(folder) if name.startswith(".")]


def test_an_existing_report_keeps_its_mode_and_a_new_one_gets_the_umask(workdir, tea_report):
    analyze("tea.txt", "kept.report")
    os.chmod("kept.report", 0o640)
    analyze("tea.txt", "kept.report")
    assert stat.S_IMODE(os.stat("kept.report").st_mode) == 0o640
    previous = os.umask(0o027)
    try:
        analyze("tea.txt", "new.report")
    finally:
        os.umask(previous)
    assert stat.S_IMODE(os.stat("new.report").st_mode) == 0o640
    assert (workdir / "new.report").read_bytes() == tea_report
    assert leftovers(workdir) == []


def test_a_failed_analysis_leaves_an_earlier_report_as_it_was(workdir, tea_report):
    analyze("tea.txt", "r.report")
    before = os.stat("r.report")
    for path in ("missing.txt", "/proc/self/mem"):
        with pytest.raises(AnalysisError):
            analyze(path, "r.report")
    assert (workdir / "r.report").read_bytes() == tea_report
    assert os.stat("r.report").st_ino == before.st_ino
    assert leftovers(workdir) == []


def test_a_link_stays_a_link(workdir, tea_report):
    (workdir / "reports").mkdir()
    os.symlink("reports/target.report", "link.report")
    analyze("tea.txt", "link.report")
    assert os.path.islink("link.report")
    assert (workdir / "reports" / "target.report").read_bytes() == tea_report
    assert leftovers(workdir) == [] and leftovers(workdir / "reports") == []


def test_a_file_of_two_names_is_written_in_place(workdir, tea_report):
    analyze("tea.txt", "first.report")
    os.link("first.report", "second.report")
    (workdir / "tea.txt").write_bytes(b"Milk.\n")
    analyze("tea.txt", "first.report")
    assert (workdir / "second.report").read_bytes() == (workdir / "first.report").read_bytes() != tea_report


def test_the_report_is_written_aside_and_renamed(workdir, tea_report):
    analyze("tea.txt", "r.report")
    before = os.stat("r.report").st_ino
    analyze("tea.txt", "r.report")
    assert os.stat("r.report").st_ino != before
    assert leftovers(workdir) == []


def test_a_report_that_may_not_be_written_is_not_replaced(open_folder, tea_report):
    # In a folder where new files may be made, a report that may not be
    # written is not replaced by a new file either.
    (open_folder / "tea.txt").write_bytes(b"Tea is ready.\n")
    (open_folder / "tea.txt").chmod(0o644)
    earlier = analyze(open_folder / "tea.txt", open_folder / "r.report").text.encode()
    (open_folder / "r.report").chmod(0o444)
    if os.geteuid() == 0:
        os.chown(open_folder, NOBODY, NOBODY)

    def check():
        with pytest.raises(AnalysisPermissionError, match="^Error: Cannot create output file '.*r.report'$"):
            analyze(open_folder / "tea.txt", open_folder / "r.report")

    as_a_user_without_privileges(check)
    assert (open_folder / "r.report").read_bytes() == earlier
    assert leftovers(open_folder) == []


def test_a_report_in_a_folder_closed_to_new_files_is_written_in_place(open_folder):
    (open_folder / "tea.txt").write_bytes(b"Tea is ready.\n")
    (open_folder / "tea.txt").chmod(0o644)
    (open_folder / "r.report").write_bytes(b"")
    if os.geteuid() == 0:
        os.chown(open_folder / "r.report", NOBODY, NOBODY)
    else:
        open_folder.chmod(0o555)
    made = []
    as_a_user_without_privileges(lambda: made.append(analyze(open_folder / "tea.txt", open_folder / "r.report")))
    if os.geteuid() != 0:
        assert (open_folder / "r.report").read_bytes() == made[0].text.encode()
    assert (open_folder / "r.report").read_bytes().startswith(b"=" * 70 + b"\n")
    assert leftovers(open_folder) == []


def test_the_report_is_made_from_the_text_not_read_back(workdir, tea_report):
    report = analyze("tea.txt", "/dev/null")
    assert report.text.encode() == tea_report


def test_a_fifo_as_report(workdir, tea_report):
    os.mkfifo("pipe")
    received = []
    reader = threading.Thread(target=lambda: received.append((workdir / "pipe").read_bytes()))
    reader.start()
    try:
        report = analyze("tea.txt", "pipe")
    finally:
        reader.join(timeout=30)
    assert received == [tea_report]
    assert report.text.encode() == tea_report
    assert stat.S_ISFIFO(os.stat("pipe").st_mode)


STANDARD_OUTPUT_CALL = """
import sys
from textfilecheck import analyze
analyze("tea.txt", "/dev/stdout", quiet=sys.argv[1] == "quiet")
"""


@pytest.mark.parametrize("quiet", ["quiet", "loud"])
def test_standard_output_as_report(workdir, tea_report, quiet):
    child = subprocess.run([sys.executable, "-c", STANDARD_OUTPUT_CALL, quiet], capture_output=True, check=True)
    assert child.stdout == tea_report
    # The console lines must not mix with the report: they go to standard
    # error then, as the host sends them.
    console = b"" if quiet == "quiet" else (
        b"Analyzing file: tea.txt\nPlease wait...\n\nAnalysis complete!\nReport saved to: /dev/stdout\n"
    )
    assert child.stderr == console


def test_standard_output_that_is_a_file_is_not_emptied(workdir, tea_report):
    with open("out.txt", "wb") as output:
        output.write(b"earlier output\n")
        output.flush()
        subprocess.run([sys.executable, "-c", STANDARD_OUTPUT_CALL, "quiet"], stdout=output, check=True)
    assert (workdir / "out.txt").read_bytes() == b"earlier output\n" + tea_report
