"""The exception of a failed analysis."""
from __future__ import annotations

import errno as errno_codes
import os
import stat
from typing import Any, Optional, Tuple, Union

__all__ = ["AnalysisError"]

# The library refuses a path whose converted form is longer than this.
PATH_LIMIT = 199


class AnalysisError(OSError):
    """The library returned 1: the analysis did not run or did not finish.

    str() is the library's error line (without its newline), for example
    "Error: Cannot open file 'missing.txt'". `filename` is the path that the
    line names, as it was given. `errno` is the cause where the package can
    tell it by looking at that path after the call (ENOENT, EACCES, EISDIR,
    ENOTDIR, ENAMETOOLONG, ...), with `strerror` its text; otherwise both
    are None, as for a report that names the input file itself or a read
    or write that failed part-way.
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


def input_errno(path: bytes) -> Optional[int]:
    """Why the input at path cannot be opened for reading, if one can tell."""
    if len(path) > PATH_LIMIT:
        return errno_codes.ENAMETOOLONG
    try:
        status = os.stat(path)
        if stat.S_ISDIR(status.st_mode):
            return errno_codes.EISDIR
        os.close(os.open(path, os.O_RDONLY))
    except OSError as error:
        return error.errno
    return None


def report_errno(path: bytes) -> Optional[int]:
    """Why the report at path cannot be created, if one can tell without
    creating it."""
    if len(path) > PATH_LIMIT:
        return errno_codes.ENAMETOOLONG
    folder = os.path.dirname(path) or b"."
    try:
        if not stat.S_ISDIR(os.stat(folder).st_mode):
            return errno_codes.ENOTDIR
        if os.path.isdir(path):
            return errno_codes.EISDIR
        if os.path.exists(path):
            return None if os.access(path, os.W_OK) else errno_codes.EACCES
        return None if os.access(folder, os.W_OK | os.X_OK) else errno_codes.EACCES
    except OSError as error:
        return error.errno


def analysis_error(
    line: Optional[bytes], input_path: bytes, report_path: bytes, given_input: Union[str, bytes], given_report: Union[str, bytes]
) -> AnalysisError:
    """The exception for a call that returned 1 after writing line."""
    if line is None:
        # Never seen: every failure writes its line. Said plainly rather than
        # made up.
        return AnalysisError("TextFileCheck returned 1 without an error line", None, given_input)
    text = line.decode("utf-8", "surrogateescape")
    if line.startswith(b"Error: Cannot open file "):
        return AnalysisError(text, input_errno(input_path), given_input)
    if line.startswith(b"Error: Cannot create output file "):
        return AnalysisError(text, report_errno(report_path), given_report)
    if line.startswith(b"Error: Cannot read file "):
        return AnalysisError(text, None, given_input)
    return AnalysisError(text, None, given_report)
