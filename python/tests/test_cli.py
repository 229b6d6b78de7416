"""python -m textfilecheck, run as a child process of the installed package."""
import json
import subprocess
import sys

from conftest import GOLDEN_DIR, golden_report
from textfilecheck import parse_report


def run(*arguments, cwd):
    return subprocess.run([sys.executable, "-m", "textfilecheck", *arguments], cwd=cwd, capture_output=True)


def test_json_lines_equal_the_golden_figures(workdir):
    (workdir / "empty.txt").write_bytes(b"")
    done = run("tea.txt", "empty.txt", "--json", cwd=workdir)
    assert (done.returncode, done.stderr) == (0, b"")
    lines = done.stdout.split(b"\n")
    assert lines[-1] == b"" and len(lines) == 3
    for line, name in zip(lines, ("tea", "empty")):
        # Byte for byte the JSON report of the host program.
        assert line + b"\n" == (GOLDEN_DIR / f"{name}.json").read_bytes()
        expected = parse_report((GOLDEN_DIR / f"{name}.report").read_bytes()).as_dict()
        assert {k: v for k, v in json.loads(line).items() if k != "$schema"} == json.loads(json.dumps(expected))


def test_reports_one_after_another_and_a_failure_among_them(workdir):
    raw = b"raw\xffname.txt"
    (workdir / "tea.txt").rename(workdir / raw.decode("utf-8", "surrogateescape"))
    (workdir / "empty.txt").write_bytes(b"")
    done = run(raw.decode("utf-8", "surrogateescape"), "missing.txt", "empty.txt", cwd=workdir)
    assert done.returncode == 1
    assert done.stdout == golden_report("tea", raw) + golden_report("empty", b"empty.txt")
    assert done.stderr == b"Error: Cannot open file 'missing.txt'\n"


def test_wrong_arguments(workdir):
    done = run(cwd=workdir)
    assert done.returncode == 2
    assert b"usage:" in done.stderr and done.stdout == b""
