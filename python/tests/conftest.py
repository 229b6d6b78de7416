"""Shared fixtures. The tests exercise the installed package: importing it
from this checkout's python/src would test files that were never built into
a package, so that is refused outright."""
import os
import pathlib
import shutil

import pytest

import textfilecheck

PYTHON_DIR = pathlib.Path(__file__).resolve().parents[1]
GOLDEN_DIR = PYTHON_DIR.parent / "tests" / "golden"

if pathlib.Path(textfilecheck.__file__).resolve().is_relative_to(PYTHON_DIR):
    raise pytest.UsageError(
        f"textfilecheck is imported from the source tree ({textfilecheck.__file__}); "
        "install it into a virtual environment and run pytest from outside python/"
    )


def golden_report(name: str, file_line: bytes) -> bytes:
    """A golden report with its File: line naming file_line instead."""
    data = (GOLDEN_DIR / f"{name}.report").read_bytes()
    first, rest = data.split(b"\nFile: ", 1)
    return first + b"\nFile: " + file_line + rest[rest.index(b"\n") :]


@pytest.fixture
def workdir(tmp_path, monkeypatch):
    """An empty current folder holding a copy of the golden text tea.txt."""
    shutil.copyfile(GOLDEN_DIR / "tea.txt", tmp_path / "tea.txt")
    monkeypatch.chdir(tmp_path)
    return tmp_path


@pytest.fixture
def tea_report():
    return (GOLDEN_DIR / "tea.report").read_bytes()
