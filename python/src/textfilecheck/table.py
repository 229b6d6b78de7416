"""A table of figures: one row per input, one column per figure.

    >>> import textfilecheck
    >>> table = textfilecheck.analyze_table(paths)
    >>> table.sort_values("flesch_reading_ease").head(10)

The columns are `path` (each input as given), every scalar figure of the
report under its key, in the report's order, and `error`: the empty string
when the input was analysed, otherwise the reason, and then every figure of
the row is missing. Counts are nullable `Int64`, fractions `Float64` with
the digits the report prints, texts (the reading level) pandas `string`.
The listings (top characters, words) are not scalars and are left out.

Needs pandas. `textfilecheck.dask` builds the same table on a Dask cluster,
from batches of inputs that each run `analyze_batch` below on a worker.
"""
from __future__ import annotations

import contextlib
import os
import re
import shutil
import sys
import tempfile
import urllib.parse
import urllib.request
from concurrent.futures import ThreadPoolExecutor
from typing import Any, Callable, Dict, Iterable, List, Mapping, NamedTuple, Optional, Sequence, Tuple, Union

from . import _native
from ._fields import FIELDS
from ._library import PATH_LIMIT, PathArgument, file_system_bytes, to_utf16
from ._report_file import refuse_to_replace, write_report
from .errors import AnalysisError
from .report import RULE_LINE, TITLE_LINE

__all__ = ["analyze_batch", "analyze_table", "empty_table", "figure_columns", "report_names"]

# A remote input is copied in pieces of at most this many bytes.
FETCH_PIECE = 1 << 20

# A batch analyses its remote inputs once their copies add up to this many
# bytes, and removes them, so that the copies of a batch of large files do
# not fill the worker's disk.
FETCH_GROUP_BYTES = 256 << 20

# Remote inputs of a batch fetched at the same time.
FETCHES_AT_ONCE = 8

# Inputs of one call of the extension on one machine, which its threads
# share: enough that the work in Python between calls is small beside the
# analyses, few enough that progress moves.
_CHUNK = 4096

Progress = Union[None, bool, Callable[[int, int], Any]]


def figure_columns() -> Tuple[Tuple[str, str], ...]:
    """The scalar figures of a report as (key, pandas dtype), in the order
    the report shows them, from the library's table of fields."""
    return _FIGURE_COLUMNS


_FIGURE_COLUMNS = tuple((field.key, field.dtype) for field in FIELDS)


def table_columns() -> List[Tuple[str, str]]:
    """Every column of a table as (name, pandas dtype)."""
    return [("path", "string"), *figure_columns(), ("error", "string")]


def empty_table():
    """A table without rows: the columns and dtypes of every table (what
    dask.dataframe calls `meta`)."""
    import pandas

    return pandas.DataFrame({name: pandas.array([], dtype=dtype) for name, dtype in table_columns()})


def shown_path(path: PathArgument) -> str:
    """A path as the `path` column shows it: as given, or decoded as
    os.fsdecode does when given as bytes."""
    return os.fsdecode(os.fspath(path))


class Rows(NamedTuple):
    """The outcome of analysed inputs, an entry for each: every figure's
    values (int64 counts, float64 fractions, int32 indices of texts into
    _native.LEVELS) and where they are missing, both numpy arrays by key;
    the reason of each failure ("" on success); the text report of each
    input where it was asked for (None otherwise)."""

    values: Dict[str, Any]
    missing: Dict[str, Any]
    errors: List[str]
    texts: List[Optional[bytes]]


_NUMPY_TYPES = {"count": "int64", "fraction": "float64", "level": "int32"}


def _kinds() -> Dict[str, str]:
    """The extension's kind of each figure, by key."""
    columns = _native.analyze_batch([], None, 1)[0]
    return {key: kind for key, (kind, _, _) in columns.items()}


_KINDS = _kinds()


def no_rows(count: int) -> Rows:
    """count entries with every figure missing and no error yet."""
    import numpy

    return Rows(
        {key: numpy.zeros(count, _NUMPY_TYPES[_KINDS[key]]) for key, _ in _FIGURE_COLUMNS},
        {key: numpy.ones(count, bool) for key, _ in _FIGURE_COLUMNS},
        [""] * count,
        [None] * count,
    )


def analyze_local(
    inputs: Sequence[bytes], names: Sequence[bytes], want_texts: Sequence[bool], threads: int = 1
) -> Rows:
    """Analyses files on this machine, on up to threads threads: inputs are
    the paths to open, names how each report's File: line and error line
    show the input, want_texts whether to return each one's text report.

    This is the one place that calls the library for a table."""
    import numpy

    columns, _, _, lines, texts = _native.analyze_batch(
        [to_utf16(path) for path in inputs], list(want_texts) if any(want_texts) else None, threads
    )
    values = {}
    missing = {}
    for key, (kind, data, absent) in columns.items():
        values[key] = numpy.frombuffer(data, _NUMPY_TYPES[kind]).copy()
        missing[key] = numpy.frombuffer(absent, numpy.uint8).astype(bool)
    errors = [""] * len(inputs)
    for at, line in enumerate(lines):
        if line:
            text = line.rstrip(b"\n")
            if names[at] != inputs[at]:
                text = text.replace(b"'" + inputs[at] + b"'", b"'" + names[at] + b"'", 1)
            errors[at] = text.decode("utf-8", "surrogateescape")
    texts = list(texts)
    for at, text in enumerate(texts):
        if text is not None and names[at] != inputs[at]:
            texts[at] = _with_file_line(text, inputs[at], names[at])
    return Rows(values, missing, errors, texts)


def _with_file_line(text: bytes, opened: bytes, name: bytes) -> bytes:
    """A report of the file at opened, with its File: line naming name."""
    header = RULE_LINE + b"\n" + TITLE_LINE + b"\n" + RULE_LINE + b"\nFile: "
    assert text.startswith(header + opened + b"\n\n"), "a report begins with its title and File: line"
    return header + name + text[len(header) + len(opened) :]


def _place(rows: Rows, positions: Sequence[int], part: Rows) -> None:
    """Puts the entries of part into rows at positions."""
    import numpy

    at = numpy.asarray(positions, dtype=numpy.intp)
    for key in rows.values:
        rows.values[key][at] = part.values[key]
        rows.missing[key][at] = part.missing[key]
    for row, error, text in zip(positions, part.errors, part.texts):
        rows.errors[row] = error
        rows.texts[row] = text


def _fail(rows: Rows, row: int, error: str) -> None:
    """Makes row a failure: its error, and none of its figures."""
    rows.errors[row] = error
    rows.texts[row] = None
    for key in rows.missing:
        rows.missing[key][row] = True


def frame_of(paths: Sequence[str], rows: Rows, start: int = 0):
    """The table of rows, with paths in its path column and the index
    start, start + 1, ..."""
    import numpy
    import pandas

    columns = {"path": pandas.array(list(paths), dtype="string")}
    levels = numpy.array(list(_native.LEVELS) + [None], dtype=object)
    for key, dtype in _FIGURE_COLUMNS:
        values, missing = rows.values[key], rows.missing[key]
        kind = _KINDS[key]
        if kind == "count":
            columns[key] = pandas.arrays.IntegerArray(values, missing)
        elif kind == "fraction":
            columns[key] = pandas.arrays.FloatingArray(values, missing)
        else:
            columns[key] = pandas.array(levels[numpy.where(missing, len(levels) - 1, values)], dtype=dtype)
    columns["error"] = pandas.array(rows.errors, dtype="string")
    return pandas.DataFrame(columns, index=pandas.RangeIndex(start, start + len(paths)))


def default_jobs() -> int:
    """The number of processors this process may run on."""
    try:
        return len(os.sched_getaffinity(0))
    except (AttributeError, OSError):
        return os.cpu_count() or 1


# "scheme://": a str that begins so is a URL, anything else a local path.
_URL = re.compile(r"[A-Za-z][A-Za-z0-9+.-]*://")


def is_url(path: Any) -> bool:
    """Whether path is an fsspec URL: a str (never bytes or a path object)
    that begins with a scheme and "://"."""
    return isinstance(path, str) and _URL.match(path) is not None


def _name_source(path: PathArgument) -> bytes:
    """The bytes whose last component names path's report: the path's own,
    or for a URL its path part with %-escapes decoded."""
    if is_url(path):
        return urllib.parse.unquote_to_bytes(urllib.parse.urlsplit(path).path)
    return file_system_bytes(path)


def file_name_of(path: bytes) -> bytes:
    """The last component of path, as the host program takes it to name a
    report: trailing slashes do not count ("texts/" names texts), and "."
    and ".." name nothing (b"")."""
    end = len(path)
    while end > 1 and path[end - 1 : end] == b"/":
        end -= 1
    name = path[:end].rsplit(b"/", 1)[-1]
    return b"" if name in (b".", b"..") else name


def report_names(paths: Iterable[PathArgument], output_dir: PathArgument) -> List[bytes]:
    """The report path of each input in output_dir, as the host program's
    `-d DIR` names them: the input's file name with ".report" added (for a
    URL, the last component of its path). Raises ValueError, before
    anything runs, when an input has no file name or two inputs have the
    same one, since their reports would overwrite each other."""
    folder = file_system_bytes(output_dir)
    first_with: Dict[bytes, PathArgument] = {}
    reports = []
    for path in paths:
        name = file_name_of(_name_source(path))
        if not name:
            raise ValueError(f"{os.fspath(path)!r} has no file name to name its report after")
        if name in first_with:
            raise ValueError(
                f"{os.fspath(first_with[name])!r} and {os.fspath(path)!r} have the same file name; "
                f"their reports would both be {os.fsdecode(os.path.join(folder, name + b'.report'))!r}"
            )
        first_with[name] = path
        reports.append(os.path.join(folder, name + b".report"))
    return reports


# One batch of inputs, on a Dask worker or a thread of this process.


def _local_folder() -> str:
    """Where a worker copies remote inputs: its own local directory, or the
    temporary folder outside a worker or when that name is too long for the
    library's paths."""
    try:
        from distributed import get_worker

        folder = get_worker().local_directory
    except (ImportError, ValueError, AttributeError):
        folder = tempfile.gettempdir()
    # Room for "/tfc-XXXXXXXX/NNNN" and a file name within the library's limit.
    if len(os.fsencode(folder)) > PATH_LIMIT - 300:
        folder = tempfile.gettempdir()
    return folder


def _fetch(url: str, target: str, storage_options: Mapping[str, Any]) -> None:
    """Copies the file at url to target in pieces of at most FETCH_PIECE
    bytes, never the whole file in memory."""
    import fsspec.core

    file_system, path = fsspec.core.url_to_fs(url, **storage_options)
    # block_size 0 makes fsspec's HTTP file one streamed GET; the others
    # read blocks of at most one piece.
    block_size = 0 if urllib.parse.urlsplit(url).scheme.lower() in ("http", "https") else FETCH_PIECE
    with file_system.open(path, "rb", block_size=block_size) as source, open(target, "wb") as copy:
        while True:
            piece = source.read(FETCH_PIECE)
            if not piece:
                break
            copy.write(piece)


def _fetch_failure(url: str, error: BaseException) -> str:
    """The error of a remote input that could not be fetched. fsspec raises
    FileNotFoundError for whatever made a URL unreadable, with the cause
    (an HTTP status, a timeout) as its __cause__."""
    import asyncio

    causes = [error]
    while causes[-1].__cause__ is not None and len(causes) < 8:
        causes.append(causes[-1].__cause__)
    reason = None
    for cause in reversed(causes):  # the deepest cause says most
        status = getattr(cause, "status", None)  # aiohttp's HTTP errors
        if isinstance(cause, (TimeoutError, asyncio.TimeoutError)):
            reason = "timed out"
        elif isinstance(status, int) and status != 404:
            reason = f"HTTP status {status} {getattr(cause, 'message', '')}".rstrip()
        elif isinstance(cause, FileNotFoundError) or status == 404:
            reason = "not found"
        if reason is not None:
            break
    if reason is None:
        innermost = causes[-1]
        reason = (innermost.strerror if isinstance(innermost, OSError) else None) or str(innermost)
        reason = reason or type(innermost).__name__
    return f"Error: Cannot fetch '{url}': {reason}"


def _local_file(url: str) -> Optional[bytes]:
    """The local path of a file:// URL on this machine, or None for any
    other URL."""
    parts = urllib.parse.urlsplit(url)
    if parts.scheme.lower() != "file" or parts.netloc not in ("", "localhost"):
        return None
    return os.fsencode(urllib.request.url2pathname(parts.path))


def analyze_batch(
    paths: Sequence[PathArgument],
    reports: Optional[Sequence[bytes]] = None,
    start: int = 0,
    storage_options: Optional[Mapping[str, Any]] = None,
    force: bool = False,
    threads: int = 1,
):
    """One batch of inputs, analysed on up to threads threads: its table,
    with the index start, start + 1, ... (a task of textfilecheck.dask, or
    a chunk of analyze_table). With reports, the text report of each input
    that is analysed is written there as analyze() writes a report: aside
    and renamed, and not over a file that is neither empty nor a report
    unless force, in which case the row says so."""
    count = len(paths)
    rows = no_rows(count)
    inputs = _Inputs(rows, reports is not None, threads, dict(storage_options or {}))
    try:
        for row, path in enumerate(paths):
            if reports is not None and not force:
                try:
                    refuse_to_replace(reports[row], os.fsdecode(reports[row]))
                except AnalysisError as error:
                    rows.errors[row] = str(error)
                    continue
            if not is_url(path):
                try:
                    local = file_system_bytes(path)
                except ValueError as error:  # a zero byte in the path
                    rows.errors[row] = str(error)
                    continue
                inputs.add(_Input(row, local, local, False))
            elif _local_file(path) is not None:
                inputs.add(_Input(row, _local_file(path), path.encode("utf-8", "surrogateescape"), False))
            else:
                inputs.add_remote(row, path)
        inputs.finish()
    finally:
        inputs.remove_copies()
    if reports is not None:
        for row, text in enumerate(rows.texts):
            if text is None:
                continue
            try:
                os.makedirs(os.path.dirname(reports[row]) or b".", exist_ok=True)
                write_report(reports[row], text, os.fsdecode(reports[row]))
            except AnalysisError as error:
                _fail(rows, row, str(error))
            except OSError as error:  # the folder cannot be made
                line = _native.ERROR_LINES["create_report"][0].replace(b"%s", reports[row]).rstrip(b"\n")
                _fail(rows, row, f"{os.fsdecode(line)}: {error.strerror or error}")
            rows.texts[row] = None
    return frame_of([shown_path(path) for path in paths], rows, start)


class _Input(NamedTuple):
    """An input of a batch to analyse: its row, the path to open, the name
    its report shows and whether the path is a copy to remove afterwards."""

    row: int
    local: bytes
    name: bytes
    copy: bool


class _Inputs:
    """The inputs of a batch on their way to be analysed into rows: local
    ones as they come, remote ones fetched a few at a time side by side into
    a folder of copies. They are analysed together, or whenever the copies
    add up to FETCH_GROUP_BYTES, and the copies are then removed."""

    def __init__(self, rows: Rows, want_texts: bool, threads: int, storage_options: Dict[str, Any]) -> None:
        self.rows = rows
        self.want_texts = want_texts
        self.threads = threads
        self.storage_options = storage_options
        self.group: List[_Input] = []
        self.copied = 0
        self.waiting: List[Tuple[int, str]] = []  # (row, URL) not fetched yet
        self.folder: Optional[str] = None

    def add(self, entry: _Input) -> None:
        self.group.append(entry)

    def add_remote(self, row: int, url: str) -> None:
        self.waiting.append((row, url))
        if len(self.waiting) >= 4 * FETCHES_AT_ONCE:
            self._fetch_waiting()

    def finish(self) -> None:
        self._fetch_waiting()
        self._analyze()

    def remove_copies(self) -> None:
        if self.folder is not None:
            shutil.rmtree(self.folder, ignore_errors=True)

    def _fetch_waiting(self) -> None:
        if not self.waiting:
            return
        if self.folder is None:
            self.folder = tempfile.mkdtemp(prefix="tfc-", dir=_local_folder())
        targets = [os.path.join(self.folder, str(row)) for row, _ in self.waiting]
        with ThreadPoolExecutor(min(FETCHES_AT_ONCE, len(targets))) as pool:
            failures = list(pool.map(self._fetched, [url for _, url in self.waiting], targets))
        for (row, url), target, failure in zip(self.waiting, targets, failures):
            if failure:
                self.rows.errors[row] = failure
                continue
            self.group.append(_Input(row, os.fsencode(target), url.encode("utf-8", "surrogateescape"), True))
            self.copied += os.path.getsize(target)
        self.waiting = []
        if self.copied >= FETCH_GROUP_BYTES:
            self._analyze()

    def _fetched(self, url: str, target: str) -> str:
        """Fetches url into target: "", or the row's error."""
        try:
            _fetch(url, target, self.storage_options)
        except Exception as error:  # a failure to fetch is the row's, not the batch's
            with contextlib.suppress(OSError):
                os.remove(target)
            return _fetch_failure(url, error)
        return ""

    def _analyze(self) -> None:
        if not self.group:
            return
        found = analyze_local(
            [entry.local for entry in self.group],
            [entry.name for entry in self.group],
            [self.want_texts] * len(self.group),
            self.threads,
        )
        _place(self.rows, [entry.row for entry in self.group], found)
        for entry in self.group:
            if entry.copy:
                with contextlib.suppress(OSError):
                    os.remove(entry.local)
        self.group, self.copied = [], 0


class ProgressLine:
    """progress=True: a line on standard error that counts the inputs done."""

    def __init__(self, total: int) -> None:
        self.total = total

    def __call__(self, done: int, total: int) -> None:
        end = "\n" if done == total else ""
        print(f"\rtextfilecheck: {done}/{total} files", end=end, file=sys.stderr, flush=True)


def progress_function(progress: Progress, total: int) -> Optional[Callable[[int, int], Any]]:
    if progress is None or progress is False:
        return None
    if progress is True:
        return ProgressLine(total)
    if callable(progress):
        return progress
    raise TypeError(f"progress must be None, a bool or a function of (done, total), not {progress!r}")


def analyze_table(
    paths: Iterable[PathArgument],
    *,
    jobs: Optional[int] = None,
    progress: Progress = None,
    output_dir: Optional[PathArgument] = None,
    storage_options: Optional[Mapping[str, Any]] = None,
    force: bool = False,
):
    """Analyses every input of paths on this machine and returns a pandas
    DataFrame with a row per input in the order of paths (see the module's
    documentation for its columns). An input that fails has its reason in
    `error` and missing figures; nothing is raised for it.

    jobs is the number of threads (default: the processors this process may
    run on); the analyses run with the GIL released. progress=True writes a
    line to standard error that counts the inputs done; a function is
    called as progress(done, total) instead. output_dir, storage_options and
    force are those of textfilecheck.dask.analyze_table: the text reports
    written there as well, the options for fsspec URLs among paths, and
    whether to replace a file at a report's name that is no report.
    """
    import pandas

    given = [path if is_url(path) else os.fspath(path) for path in paths]
    jobs = default_jobs() if jobs is None else jobs
    if jobs < 1:
        raise ValueError(f"jobs must be at least 1, not {jobs}")
    reports = None if output_dir is None else report_names(given, output_dir)
    report_progress = progress_function(progress, len(given))
    parts = []
    for start in range(0, len(given), _CHUNK):
        end = start + _CHUNK
        chunk_reports = None if reports is None else reports[start:end]
        parts.append(analyze_batch(given[start:end], chunk_reports, start, storage_options, force, jobs))
        if report_progress is not None:
            report_progress(min(end, len(given)), len(given))
    if report_progress is not None and not given:
        report_progress(0, 0)
    return pandas.concat(parts) if parts else empty_table()
