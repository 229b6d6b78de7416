"""Shared fixtures. The tests exercise the installed package: importing it
from this checkout's python/src would test files that were never built into
a package, so that is refused outright."""
import os
import pathlib
import shutil
import stat
import tempfile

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


NOBODY = 65534


def as_a_user_without_privileges(check):
    """Runs check() in this process, or as root in a forked child that has
    become the user nobody first (root may read and write any file)."""
    if os.geteuid() != 0:
        check()
        return
    child = os.fork()
    if child == 0:
        code = 1
        try:
            os.setgroups([])
            os.setgid(NOBODY)
            os.setuid(NOBODY)
            check()
            code = 0
        except BaseException:
            import traceback

            traceback.print_exc()
        finally:
            os._exit(code)
    _, status = os.waitpid(child, 0)
    assert os.WIFEXITED(status) and os.WEXITSTATUS(status) == 0, "the check failed in the child; see its output"


@pytest.fixture
def open_folder():
    """An empty folder, in the temporary folder, that the user of
    as_a_user_without_privileges can enter (root's pytest folders are closed
    to other users)."""
    folder = pathlib.Path(tempfile.mkdtemp(prefix="textfilecheck-test-"))
    folder.chmod(0o755)
    if os.geteuid() == 0:
        for parent in folder.parents:
            if not parent.stat().st_mode & stat.S_IXOTH:
                shutil.rmtree(folder)
                pytest.skip(f"{parent} may not be entered by other users")
    yield folder
    for path in [folder, *folder.rglob("*")]:
        if path.is_dir() and not path.is_symlink():
            path.chmod(0o755)
    shutil.rmtree(folder)
