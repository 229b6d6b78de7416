"""The package's extension module, textfilecheck._native, and one call of
its analysis.

The extension runs the library's own analysis on the library's own
sources, but prints nothing and writes no file: it returns the result, the
error line and the report's text. It releases the GIL while it reads and
counts, so calls from several threads run side by side; no descriptor of
the process is touched and no lock is held.
"""
from __future__ import annotations

import os
import sys
from typing import TYPE_CHECKING, NamedTuple, Optional, Union

from . import _native

if TYPE_CHECKING:
    from .report import Report

PathArgument = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]

SUCCESS: int = _native.RESULT_SUCCESS
# The longest path the library takes, its zero included (bytes on Linux).
PATH_LIMIT: int = _native.PATH_LIMIT

# name -> (printf format of the library's error line, whether it names the
# report), as the library writes them.
ERROR_LINES = _native.ERROR_LINES
# The library's console lines: analyzing, please_wait, complete, saved.
CONSOLE_LINES = _native.CONSOLE_LINES

_UTF16 = "utf-16-le" if sys.byteorder == "little" else "utf-16-be"


def file_system_bytes(path: PathArgument) -> bytes:
    """The path as the bytes the file system gets, as os.fsencode gives them;
    refuses a zero byte, which would end the path early."""
    encoded = os.fsencode(path)
    if b"\0" in encoded:
        raise ValueError(f"embedded null byte in path {path!r}")
    return encoded


def to_utf16(encoded: bytes) -> bytes:
    """The library's form of a path: UTF-16 code units in the machine's byte
    order. Bytes that are not UTF-8 become lone surrogates U+DC80..U+DCFF,
    which the library turns back into those bytes."""
    return encoded.decode("utf-8", "surrogateescape").encode(_UTF16, "surrogatepass")


def format_line(name: str, path: bytes) -> bytes:
    """The library's error line of that name for path, newline included."""
    return ERROR_LINES[name][0].replace(b"%s", path)


class Outcome(NamedTuple):
    result: int
    # The name of the library's error line (a key of ERROR_LINES), or None.
    error: Optional[str]
    # Why it failed, where the system or the library's path check said so.
    errno: Optional[int]
    # The error line as the library writes it, newline included, or b"".
    error_line: bytes
    # The report's text on success, or b"".
    text: bytes
    # Its figures as read back by the library's reader on success, else None:
    # (path, values, characters, words), as _native.read_report gives them.
    figures: Optional[tuple] = None


def call(input_path: bytes, report_path: Optional[bytes]) -> Outcome:
    """Analyses the file at input_path. report_path, when given, is checked
    as the library checks the file it creates (its length, its conversion,
    not the input itself) but not written."""
    result, error, code, line, text, figures = _native.analyze(
        to_utf16(input_path), None if report_path is None else to_utf16(report_path)
    )
    return Outcome(result, error, code or None, line, text, figures)


def report_of(text: bytes, figures: Optional[tuple] = None) -> "Report":
    """The Report of a whole text report, its figures as the library formats
    them, read back by the library's own reader (figures, when the call that
    made the report read them already)."""
    from .report import Report, ReportFormatError

    if figures is None:
        figures = _native.read_report(text)
    if figures is None:
        raise ReportFormatError("the library's report is not in the library's layout")
    path, values, characters, words = figures
    return Report.from_texts(text.decode("utf-8", "surrogateescape"), path, values, characters, words)
