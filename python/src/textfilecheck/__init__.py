"""textfilecheck: analyse a plain-text file into a statistics report, and
read the report back as typed figures.

    >>> import textfilecheck
    >>> report = textfilecheck.analyze("book.txt")
    >>> report.total_words, report.reading_level

`analyze` calls the library in this package; `analyze_table` makes a pandas
table of figures, a row per file; `textfilecheck.dask` makes the same table
on a Dask cluster; `python -m textfilecheck FILE...` prints reports
or their figures as JSON.
"""
from __future__ import annotations

import os
import tempfile
from importlib import metadata
from typing import Optional, Union

from ._library import SUCCESS, PathArgument, call, file_system_bytes
from .errors import AnalysisError, analysis_error
from .report import Report, ReportFormatError, parse_report
from .table import analyze_table

__all__ = ["AnalysisError", "Report", "ReportFormatError", "analyze", "analyze_table", "parse_report"]

# Shown, and pickled, under the names users import them by.
for _public in (AnalysisError, Report, ReportFormatError, parse_report):
    _public.__module__ = __name__
del _public

try:
    __version__ = metadata.version("textfilecheck")
except metadata.PackageNotFoundError:  # imported from a folder, not installed
    __version__ = "unknown"


def analyze(path: PathArgument, report: Optional[PathArgument] = None, *, quiet: bool = True) -> Report:
    """Analyses the text file at path and returns its report.

    path and report may be str, bytes or os.PathLike; they reach the file
    system as os.fsencode gives them, so a name that is not UTF-8 is used
    as the bytes it is. With report=None the report goes into a temporary
    file that is removed afterwards; otherwise it is written at report, as
    the host program writes it (created, or emptied first).

    quiet=True keeps the library's console lines ("Analyzing file: ...",
    "Report saved to: ...") off the process's standard output and its error
    line off standard error; quiet=False lets them through, as the host
    program does. Either way the call points descriptor 2 (with quiet=True
    also 1) at a file of its own while the library runs: such calls run one
    at a time, from however many threads, and whatever other threads write
    to those descriptors meanwhile is held back and written out when the
    call is over.

    Raises AnalysisError (an OSError) when the library returns 1; its str()
    is the library's error line. Raises ReportFormatError if the report
    written does not have the library's layout.
    """
    given_input = os.fspath(path)
    input_path = file_system_bytes(path)
    if report is not None:
        given_report = os.fspath(report)
        return _analyze_into(input_path, file_system_bytes(report), given_input, given_report, quiet)
    descriptor, temporary = tempfile.mkstemp(prefix="textfilecheck-", suffix=".report")
    os.close(descriptor)
    try:
        return _analyze_into(input_path, os.fsencode(temporary), given_input, temporary, quiet)
    finally:
        os.remove(temporary)


def _analyze_into(
    input_path: bytes, report_path: bytes, given_input: Union[str, bytes], given_report: Union[str, bytes], quiet: bool
) -> Report:
    outcome = call(input_path, report_path, quiet)
    if outcome.result != SUCCESS:
        raise analysis_error(outcome.error_line, input_path, report_path, given_input, given_report)
    with open(report_path, "rb") as f:
        return parse_report(f.read())
