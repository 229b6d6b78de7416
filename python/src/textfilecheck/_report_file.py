"""The report file that analyze() writes where its caller names one: the
rule for a file that is already there, and the writing itself, as the
command-line host does both.

A regular file (or a name with no file yet) is written aside, into a new
file in the same folder, and renamed over the name only once it is whole,
so that an earlier report stays as it was if anything fails; an existing
report keeps its owner and mode. Devices, FIFOs, sockets, links, files of
several names, files that may not be written and files in a folder where
no new file can be made are written in place; a name for the process's own
standard output is written through sys.stdout, never opened a second time.
"""
from __future__ import annotations

import os
import secrets
import stat
import sys
from typing import Any, Optional

from . import _native
from ._library import format_line
from .errors import ReportExistsError, analysis_error, error_for

_OPEN_FLAGS = os.O_WRONLY | getattr(os, "O_CLOEXEC", 0) | getattr(os, "O_NOCTTY", 0)


def _shown(path: bytes) -> str:
    return "'" + os.fsdecode(path) + "'"


def refuse_to_replace(path: bytes, given: Any) -> None:
    """Raises ReportExistsError when path names a regular file that is not
    empty and not a whole report, and an AnalysisError for its cause (an
    AnalysisPermissionError, say) when such a file cannot be read to tell."""
    try:
        descriptor = os.open(path, os.O_RDONLY | os.O_NONBLOCK | getattr(os, "O_CLOEXEC", 0) | getattr(os, "O_NOCTTY", 0))
    except FileNotFoundError:
        return
    except OSError as error:
        try:
            status = os.stat(path)
        except OSError:
            return  # no file to judge: the writing says why it cannot be made
        if not stat.S_ISREG(status.st_mode) or status.st_size == 0:
            return
        raise error_for(
            f"{_shown(path)} exists and cannot be read to tell whether it is a report ({error.strerror}); "
            "use force=True to replace it",
            error.errno,
            given,
        ) from None
    try:
        status = os.fstat(descriptor)
        if not stat.S_ISREG(status.st_mode) or status.st_size == 0:
            return
        size = status.st_size
        length = min(size, _native.REPORT_RECOGNITION_BYTES)
        head = os.pread(descriptor, length, 0)
        tail = os.pread(descriptor, length, size - length)
    finally:
        os.close(descriptor)
    # A file that shrank while it was read has ends of no one size.
    whole = len(head) == length == len(tail) and _native.is_whole_report(head, tail, size)
    if not whole:
        raise ReportExistsError(
            f"{_shown(path)} exists and is not a report; use force=True to replace it", None, given
        )


def is_standard_output(path: bytes) -> bool:
    """Whether path names the file that descriptor 1 has open (as
    /dev/stdout does)."""
    try:
        output, named = os.fstat(1), os.stat(path)
    except OSError:
        return False
    return (output.st_dev, output.st_ino) == (named.st_dev, named.st_ino)


def write_report(path: bytes, text: bytes, given: Any) -> None:
    """Writes text as the report at path; raises the AnalysisError of the
    library's create-report or write-report line on failure."""
    if is_standard_output(path):
        _write_to_standard_output(path, text, given)
        return
    if _can_replace_by_rename(path) and _write_aside(path, text, given):
        return
    _write_in_place(path, text, given)


def _can_replace_by_rename(path: bytes) -> bool:
    """Whether a new file may take path's place: there is none yet, or a
    regular file that may be written and has no other name. A rename would
    put a file in place of a link, and a file with other names would keep
    its old contents under them; a file that may not be written is left to
    the opening, which says so."""
    try:
        status = os.lstat(path)
    except FileNotFoundError:
        return True
    except OSError:
        return False
    return stat.S_ISREG(status.st_mode) and status.st_nlink == 1 and os.access(path, os.W_OK)


def _write_all(descriptor: int, text: bytes) -> None:
    view = memoryview(text)
    while view:
        view = view[os.write(descriptor, view) :]


def _write_to_standard_output(path: bytes, text: bytes, given: Any) -> None:
    try:
        sys.stdout.flush()
        sys.stdout.buffer.write(text)
        sys.stdout.buffer.flush()
    except OSError as error:
        raise analysis_error(format_line("write_report", path), error.errno, given) from None


def _write_in_place(path: bytes, text: bytes, given: Any) -> None:
    """Creates or empties path and writes text into it, as the library's
    fopen(path, "w") would (mode 0666 less the umask for a new file)."""
    try:
        descriptor = os.open(path, _OPEN_FLAGS | os.O_CREAT | os.O_TRUNC, 0o666)
    except OSError as error:
        raise analysis_error(format_line("create_report", path), error.errno, given) from None
    try:
        _write_all(descriptor, text)
    except OSError as error:
        raise analysis_error(format_line("write_report", path), error.errno, given) from None
    finally:
        os.close(descriptor)


def _write_aside(path: bytes, text: bytes, given: Any) -> bool:
    """Writes text into a new file beside path, with path's owner and mode
    when there is one, and renames it over path. False when no file can be
    made there: path is then written in place."""
    folder = os.path.dirname(path)
    temporary: Optional[bytes] = None
    descriptor = -1
    try:
        while descriptor < 0:
            # The name is chosen before the file is made, so that however
            # the call ends, the file it made is known and removed.
            temporary = os.path.join(folder, b".textfilecheck-" + secrets.token_hex(3).encode())
            try:
                # 0666 less the umask, as a new report gets it.
                descriptor = os.open(temporary, _OPEN_FLAGS | os.O_CREAT | os.O_EXCL, 0o666)
            except FileExistsError:
                temporary = None  # another's file: tried again under a new name
            except OSError:
                temporary = None
                return False
        try:
            _take_owner_and_mode(descriptor, path)
            _write_all(descriptor, text)
            closing, descriptor = descriptor, -1
            os.close(closing)
            os.replace(temporary, path)
        except OSError as error:
            raise analysis_error(format_line("write_report", path), error.errno, given) from None
        temporary = None
        return True
    finally:
        if descriptor >= 0:
            os.close(descriptor)
        if temporary is not None:
            try:
                os.remove(temporary)
            except OSError:
                pass


def _take_owner_and_mode(descriptor: int, path: bytes) -> None:
    """Gives the new file the owner and mode of the file at path, if any."""
    try:
        old = os.stat(path)
    except FileNotFoundError:
        return
    # The owner first: a change of owner clears the set-user-ID bits.
    if (old.st_uid, old.st_gid) != (os.geteuid(), os.getegid()):
        try:
            os.fchown(descriptor, old.st_uid, old.st_gid)
        except OSError:
            pass  # only root may give files away
    os.fchmod(descriptor, stat.S_IMODE(old.st_mode))
