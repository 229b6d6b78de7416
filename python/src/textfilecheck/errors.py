"""The exceptions of a failed analysis."""
from __future__ import annotations

import errno as errno_codes
import os
from typing import Any, Optional, Tuple

__all__ = [
    "AnalysisError",
    "AnalysisFileNotFoundError",
    "AnalysisIsADirectoryError",
    "AnalysisNotADirectoryError",
    "AnalysisPermissionError",
    "ReportExistsError",
]


class AnalysisError(OSError):
    """The analysis did not run or did not finish; the base class of every
    failure of analyze().

    str() is the line that says why, without its newline: the library's
    error line, for example "Error: Cannot open file 'missing.txt'", or the
    package's own refusal to replace a file that is no report. `filename` is
    the path that the line names, as it was given. `errno` is the cause
    where the system or the library's check of the path gave one (ENOENT,
    EACCES, EISDIR, ENOTDIR, ENAMETOOLONG, EILSEQ, EIO, ENOSPC, ...), with
    `strerror` its text; otherwise both are None, as for a report that names
    the input file itself.

    The causes that Python has an exception for are raised as subclasses
    that are also that exception: AnalysisFileNotFoundError is a
    FileNotFoundError, and so on.
    """

    def __init__(self, line: str, errno: Optional[int] = None, filename: Any = None) -> None:
        super().__init__(line)
        self.line = line
        self.errno = errno
        self.strerror = os.strerror(errno) if errno is not None else None
        self.filename = filename

    def __str__(self) -> str:
        return self.line

    def __reduce__(self) -> Tuple[Any, ...]:
        # Rebuilt from the same three values, so that the exception crosses
        # process boundaries (a Dask worker's result) unchanged.
        return (type(self), (self.line, self.errno, self.filename))


class AnalysisFileNotFoundError(AnalysisError, FileNotFoundError):
    """A missing input, or a report in a folder that does not exist."""


class AnalysisPermissionError(AnalysisError, PermissionError):
    """An input that may not be read, or a report that may not be written."""


class AnalysisIsADirectoryError(AnalysisError, IsADirectoryError):
    """An input or a report that is a directory."""


class AnalysisNotADirectoryError(AnalysisError, NotADirectoryError):
    """A path that goes on below something that is no directory."""


class ReportExistsError(AnalysisError, FileExistsError):
    """The report's path names a file that is no report of the library's:
    it is left alone unless analyze() is given force=True."""


_BY_ERRNO = {
    errno_codes.ENOENT: AnalysisFileNotFoundError,
    errno_codes.EACCES: AnalysisPermissionError,
    errno_codes.EPERM: AnalysisPermissionError,
    errno_codes.EISDIR: AnalysisIsADirectoryError,
    errno_codes.ENOTDIR: AnalysisNotADirectoryError,
}


def error_for(text: str, code: Optional[int], filename: Any) -> AnalysisError:
    """The exception of a failure whose cause is errno code (or None)."""
    return _BY_ERRNO.get(code, AnalysisError)(text, code, filename)


def analysis_error(line: bytes, code: Optional[int], filename: Any) -> AnalysisError:
    """The exception for a failure that the library's line (newline and all)
    describes."""
    return error_for(line.rstrip(b"\n").decode("utf-8", "surrogateescape"), code, filename)
