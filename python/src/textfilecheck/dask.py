"""Tables of figures on a Dask cluster, from batches of files.

    from dask.distributed import Client
    from textfilecheck.dask import analyze_table

    client = Client("tcp://scheduler:8786")    # or none: see analyze_table
    table = analyze_table(paths, client=client)
    table.nsmallest(10, "flesch_reading_ease")

The table is the one that textfilecheck.analyze_table makes on one
machine: a row per input in the order of paths, the columns `path`, every
scalar figure and `error` (see textfilecheck.table). The inputs are cut
into batches of hundreds of files, each one task that returns a small
pandas DataFrame; the threads of a worker run their batches side by side.

A path is a file on the workers, or an fsspec URL: http://, https://,
file://, memory://, and s3://, gs:// ... with fsspec's backend for them
installed on the workers (s3fs, gcsfs). A worker copies a remote input in
pieces of at most 1 MiB into a folder of its own, analyses the copy and
removes it; the `path` column, the report's File: line and the error line
show the URL. An input that cannot be fetched (404, a timeout) is a row
with its reason in `error`, like one that cannot be opened.

Needs the optional dependencies `dask[distributed,dataframe]` and
`fsspec` (pip install "textfilecheck[dask]"). The workers run the batches,
so they must have this package installed and must be able to open the
paths as given: absolute paths on a file system that all of them share,
or URLs. The task functions are functions of this module, which the
workers import by name.
"""
from __future__ import annotations

import contextlib
import os
import uuid
import warnings
from typing import Any, Dict, Iterable, Iterator, List, Mapping, Optional, Sequence, Tuple, Union

from . import AnalysisError, analyze
from ._library import PathArgument
from .table import (
    Progress,
    analyze_batch,
    default_jobs,
    empty_table,
    file_name_of,
    is_url,
    report_names,
)

__all__ = [
    "analyze_batch",
    "analyze_frame",
    "analyze_many",
    "analyze_table",
    "analyze_to_figures",
    "file_name_of",
    "files_per_task_for",
    "report_names",
]

Figures = Dict[str, Any]

# The bounds on the inputs of one task when files_per_task is not given.
MOST_FILES_PER_TASK = 1000
FEWEST_FILES_PER_TASK = 100


def files_per_task_for(count: int, threads: int) -> int:
    """The inputs of one task for count inputs on workers with threads
    threads in all: about four tasks a thread, so that a slow batch or a
    lost worker delays the end little, within the bounds above; a corpus
    too small for that gives every thread one task."""
    threads = max(1, threads)
    per = min(-(-count // (4 * threads)), MOST_FILES_PER_TASK)
    return max(per, min(FEWEST_FILES_PER_TASK, -(-count // threads)), 1)


# The client's side.


class _Plan:
    """The inputs of a call and their report paths (or None), checked
    before anything runs, to be cut into batches."""

    def __init__(self, paths: Iterable[PathArgument], output_dir: Optional[PathArgument]):
        self.paths = [path if is_url(path) else os.fspath(path) for path in paths]
        self.reports: Optional[List[bytes]] = None
        if output_dir is not None:
            self.reports = report_names(self.paths, output_dir)
        self.token = uuid.uuid4().hex[:16]

    def batches(self, files_per_task: int) -> Iterator[Tuple[int, list, Optional[list]]]:
        """Each batch's first row, its paths and its report paths."""
        for start in range(0, len(self.paths), files_per_task):
            end = start + files_per_task
            yield start, self.paths[start:end], None if self.reports is None else self.reports[start:end]


def _worker_threads(client: Any) -> int:
    threads = sum(client.nthreads().values())
    return threads or default_jobs()


@contextlib.contextmanager
def _client_for(client: Any) -> Iterator[Any]:
    """client, or the current client, or else a LocalCluster on this
    machine for the call."""
    if client is not None:
        yield client
        return
    from distributed import Client, LocalCluster, default_client

    try:
        current = default_client()
    except ValueError:  # there is none
        current = None
    if current is not None:
        yield current
        return
    with LocalCluster(dashboard_address=":0") as cluster, Client(cluster) as own:
        yield own


def _check_files_per_task(files_per_task: Optional[int]) -> None:
    if files_per_task is not None and files_per_task < 1:
        raise ValueError(f"files_per_task must be at least 1, not {files_per_task}")


def analyze_table(
    paths: Iterable[PathArgument],
    client: Any = None,
    *,
    files_per_task: Optional[int] = None,
    output_dir: Optional[PathArgument] = None,
    progress: Progress = None,
    storage_options: Optional[Mapping[str, Any]] = None,
    force: bool = False,
):
    """Analyses every input of paths on the workers of a Dask cluster and
    returns one pandas DataFrame, a row per input in the order of paths,
    as textfilecheck.analyze_table does on one machine.

    client is a dask.distributed.Client; None means the current client, or
    when there is none a LocalCluster started for the call (processes, so
    run it under `if __name__ == "__main__":`). files_per_task is the
    number of inputs of one task; by default it is chosen from the number
    of inputs and of the workers' threads (files_per_task_for).

    With output_dir the text reports are written there as well, named as
    the host's `-d DIR` names them (two inputs with the same file name, or
    one without, raise ValueError before anything runs); each is written
    under a temporary name and renamed once whole, so that a report is
    never seen half written and a batch that runs again replaces what it
    wrote before. An existing file at a report's name that is neither empty
    nor a report is left alone and its row has the reason, unless force.

    progress=True shows distributed's progress bar (text in a terminal, a
    widget in a notebook). storage_options go to fsspec for the URLs among
    paths (credentials, or client_kwargs={"timeout": ...} for HTTP).

    A worker lost in the middle of a batch does not lose its rows: the
    scheduler runs the batch again on another worker.
    """
    import pandas

    _check_files_per_task(files_per_task)
    plan = _Plan(paths, output_dir)
    with _client_for(client) as client:
        per = files_per_task or files_per_task_for(len(plan.paths), _worker_threads(client))
        futures = [
            client.submit(
                analyze_batch, batch, reports, start, storage_options, force,
                key=f"textfilecheck-batch-{plan.token}-{start}", pure=False,
            )
            for start, batch, reports in plan.batches(per)
        ]
        if progress:
            from distributed import progress as show_progress

            show_progress(futures)
        frames = client.gather(futures)
    if not frames:
        return empty_table()
    table = pandas.concat(frames)
    # Every input once, in its place: a batch that ran twice returned once.
    assert table.index.equals(pandas.RangeIndex(len(plan.paths))), "a row per input"
    return table


def analyze_frame(
    paths: Iterable[PathArgument],
    *,
    files_per_task: Optional[int] = None,
    output_dir: Optional[PathArgument] = None,
    storage_options: Optional[Mapping[str, Any]] = None,
    force: bool = False,
    client: Any = None,
):
    """The table of analyze_table as a dask.dataframe.DataFrame, for corpora
    whose table does not fit in memory: a partition per batch, the same
    columns and dtypes, and known divisions (the index counts the inputs
    from 0). Nothing runs until it is computed; computing it again analyses
    again (and writes the reports again with output_dir).

    files_per_task defaults as for analyze_table, from the threads of
    client, or the current client, or else this machine's processors.
    """
    import dask
    import dask.dataframe

    _check_files_per_task(files_per_task)
    plan = _Plan(paths, output_dir)
    per = files_per_task
    if per is None:
        threads = default_jobs()
        try:
            from distributed import default_client

            threads = _worker_threads(client if client is not None else default_client())
        except (ImportError, ValueError):
            pass
        per = files_per_task_for(len(plan.paths), threads)
    meta = empty_table()
    if not plan.paths:
        return dask.dataframe.from_pandas(meta, npartitions=1)
    parts = []
    divisions = []
    for start, batch, reports in plan.batches(per):
        parts.append(
            dask.delayed(analyze_batch, pure=False)(
                batch, reports, start, storage_options, force,
                dask_key_name=f"textfilecheck-batch-{plan.token}-{start}",
            )
        )
        divisions.append(start)
    divisions.append(len(plan.paths) - 1)
    return dask.dataframe.from_delayed(parts, meta=meta, divisions=divisions, prefix=f"textfilecheck-{plan.token}")


# The call of the release before: a list of figures.


def analyze_to_figures(path: Union[str, bytes], report: Optional[bytes] = None) -> Union[Figures, AnalysisError]:
    """The figures of one file, or the AnalysisError of its failure as a
    value, so that one failing file leaves the others alone."""
    try:
        return analyze(path, report).as_dict()
    except AnalysisError as error:
        return error


def _figures_of_batch(paths: Sequence[Union[str, bytes]], reports: Optional[Sequence[bytes]]) -> list:
    if reports is None:
        return [analyze_to_figures(path) for path in paths]
    for folder in {os.path.dirname(report) for report in reports}:
        os.makedirs(folder or b".", exist_ok=True)
    return [analyze_to_figures(path, report) for path, report in zip(paths, reports)]


def analyze_many(
    paths: Iterable[PathArgument],
    output_dir: Optional[PathArgument] = None,
    *,
    client: Any = None,
    direct: Optional[bool] = True,
) -> List[Union[Figures, AnalysisError]]:
    """Deprecated: use analyze_table, which returns a pandas DataFrame.

    The figures of every file of paths (Report.as_dict()) in the order of
    paths, analysed in batches on the workers of a Dask cluster; a file
    whose analysis fails has its AnalysisError in its place. With
    output_dir the reports are written there (the folder is made if
    missing), named as analyze_table names them. client is a
    dask.distributed.Client; None means the current default client, and
    ValueError when there is none. direct is passed to Client.gather.
    """
    warnings.warn(
        "textfilecheck.dask.analyze_many is deprecated; use textfilecheck.dask.analyze_table, "
        "which returns a pandas DataFrame",
        DeprecationWarning,
        stacklevel=2,
    )
    from dask.distributed import default_client

    if client is None:
        client = default_client()
    plan = _Plan(paths, output_dir)
    per = files_per_task_for(len(plan.paths), _worker_threads(client))
    futures = [
        client.submit(_figures_of_batch, batch, reports, key=f"textfilecheck-figures-{plan.token}-{start}", pure=False)
        for start, batch, reports in plan.batches(per)
    ]
    return [entry for batch in client.gather(futures, direct=direct) for entry in batch]
