"""textfilecheck: analyse a plain-text file into a statistics report, and
read the report back as typed figures.

    >>> import textfilecheck
    >>> report = textfilecheck.analyze("book.txt")
    >>> report.total_words, report.reading_level

`analyze` runs the library's analysis through this package's extension
module; `analyze_table` makes a pandas table of figures, a row per file;
`textfilecheck.dask` makes the same table on a Dask cluster;
`python -m textfilecheck FILE...` prints reports or their figures as JSON.
"""
from __future__ import annotations

import os
import sys
from importlib import metadata
from typing import Any, Optional, TextIO

from ._library import CONSOLE_LINES, ERROR_LINES, SUCCESS, PathArgument, call, file_system_bytes, report_of
from ._report_file import is_standard_output, refuse_to_replace, write_report
from . import errors
from .errors import (
    AnalysisError,
    AnalysisFileNotFoundError,
    AnalysisIsADirectoryError,
    AnalysisNotADirectoryError,
    AnalysisPermissionError,
    ReportExistsError,
    analysis_error,
)
from .report import Report, ReportFormatError, parse_report
from .table import analyze_table

__all__ = [*errors.__all__, "Report", "ReportFormatError", "analyze", "analyze_table", "parse_report"]

# Shown, and pickled, under the names users import them by.
for _public in [getattr(errors, name) for name in errors.__all__] + [Report, ReportFormatError, parse_report]:
    _public.__module__ = __name__
del _public

try:
    __version__ = metadata.version("textfilecheck")
except metadata.PackageNotFoundError:  # imported from a folder, not installed
    __version__ = "unknown"


def analyze(
    path: PathArgument, report: Optional[PathArgument] = None, *, quiet: bool = True, force: bool = False
) -> Report:
    """Analyses the text file at path and returns its report.

    path and report may be str, bytes or os.PathLike; they reach the file
    system as os.fsencode gives them, so a name that is not UTF-8 is used
    as the bytes it is. With report=None no file is written. Otherwise the
    report is also written at report, as the host program writes it: a
    regular file is written aside in its folder and renamed over report
    once whole (an existing report keeps its owner and mode); devices,
    FIFOs, sockets, /dev/stdout, links, files of several names and files
    that may not be written are written in place.

    An existing, non-empty regular file at report is replaced only when it
    is a whole report (its first and last lines are the report's rule
    lines) or force=True; otherwise ReportExistsError (a FileExistsError)
    is raised before anything is analysed, and an AnalysisPermissionError
    when the file cannot be read to tell.

    The call prints nothing and touches no descriptor when quiet=True. With
    quiet=False it writes the library's console lines itself, through
    sys.stdout ("Analyzing file: ...", "Report saved to: ...", all once the
    report is made; on sys.stderr when the report goes to standard output)
    and the error line through sys.stderr. The analysis runs with the GIL
    released: calls from several threads run side by side.

    Raises AnalysisError (an OSError) when the analysis fails; its str() is
    the library's error line, and a missing file, a permission problem or a
    directory raise the subclasses that are also FileNotFoundError,
    PermissionError, IsADirectoryError or NotADirectoryError.
    """
    given_input = os.fspath(path)
    input_path = file_system_bytes(path)
    report_path = None if report is None else file_system_bytes(report)
    given_report = None if report is None else os.fspath(report)
    # A report to standard output is appended there like the host's: no
    # file is replaced, whatever standard output holds.
    to_output = report_path is not None and is_standard_output(report_path)
    if report_path is not None and not force and not to_output:
        try:
            refuse_to_replace(report_path, given_report)
        except AnalysisError as error:
            if not quiet:
                _say_error(error)
            raise

    outcome = call(input_path, report_path)
    console = sys.stderr if to_output else sys.stdout
    if outcome.result != SUCCESS:
        if not quiet:
            if outcome.error == "read_input":  # the library's read comes after both files opened
                _say(console, _progress_before(input_path))
            _say(sys.stderr, outcome.error_line)
        names_report = ERROR_LINES[outcome.error][1]
        raise analysis_error(outcome.error_line, outcome.errno, given_report if names_report else given_input)

    if not quiet:
        _say(console, _progress_before(input_path))
    if report_path is not None:
        try:
            write_report(report_path, outcome.text, given_report)
        except AnalysisError as error:
            if not quiet:
                _say_error(error)
            raise
    if not quiet:
        done = CONSOLE_LINES["complete"]
        if report_path is not None:
            done += CONSOLE_LINES["saved"].replace(b"%s", report_path)
        _say(console, done)
    return report_of(outcome.text, outcome.figures)


def _progress_before(input_path: bytes) -> bytes:
    return CONSOLE_LINES["analyzing"].replace(b"%s", input_path) + CONSOLE_LINES["please_wait"]


def _say_error(error: AnalysisError) -> None:
    _say(sys.stderr, str(error).encode("utf-8", "surrogateescape") + b"\n")


def _say(stream: Optional[TextIO], line: bytes) -> None:
    """Writes the library's line, whose names may be any bytes, through a
    text stream: into its binary buffer where it has one."""
    if stream is None:
        return
    binary: Any = getattr(stream, "buffer", None)
    if binary is None:
        stream.write(line.decode("utf-8", "surrogateescape"))
        stream.flush()
        return
    stream.flush()
    binary.write(line)
    binary.flush()
