"""Many analyses on a Dask cluster: one task per file.

    from dask.distributed import Client
    from textfilecheck.dask import analyze_many

    client = Client("scheduler:8786")          # or Client(LocalCluster(...))
    figures = analyze_many(paths, client=client)

Needs the optional dependency `dask[distributed]` (pip install
"textfilecheck[dask]"). The workers run the tasks, so they must have this
package installed and must be able to open the paths as given: absolute
paths on a file system that all of them share. The task function is a
function of this module, which the workers import by name.
"""
from __future__ import annotations

import os
from typing import Any, Dict, Iterable, List, Optional, Union

from . import AnalysisError, analyze
from ._library import PathArgument, file_system_bytes

__all__ = ["analyze_many", "analyze_to_figures", "file_name_of", "report_names"]

Figures = Dict[str, Any]


def analyze_to_figures(path: Union[str, bytes], report: Optional[bytes] = None) -> Union[Figures, AnalysisError]:
    """The task of one file: its figures, or the AnalysisError of its failure
    as a value, so that one failing file leaves the others' tasks alone."""
    try:
        return analyze(path, report).as_dict()
    except AnalysisError as error:
        return error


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
    `-d DIR` names them: the input's file name with ".report" added. Raises
    ValueError, before anything runs, when an input has no file name or two
    inputs have the same one, since their reports would overwrite each
    other."""
    folder = file_system_bytes(output_dir)
    first_with: Dict[bytes, PathArgument] = {}
    reports = []
    for path in paths:
        name = file_name_of(file_system_bytes(path))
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


def analyze_many(
    paths: Iterable[PathArgument],
    output_dir: Optional[PathArgument] = None,
    *,
    client: Any = None,
    direct: Optional[bool] = True,
) -> List[Union[Figures, AnalysisError]]:
    """Analyses every file of paths on the workers of a Dask cluster, one task
    per file, and returns their figures (Report.as_dict()) in the order of
    paths. A file whose analysis fails has its AnalysisError in its place.

    With output_dir the reports are written there (the folder is made if
    missing), named as the host's `-d DIR` names them (see report_names: an
    input without a file name, or two with the same one, raise ValueError
    before any task is sent); without it each worker analyses into a
    temporary file. client is a dask.distributed.Client; None means the
    current default client (the last one created), and ValueError when
    there is none.

    direct is passed to Client.gather: by default the results come straight
    from the workers. Through the scheduler (direct=False, or None for the
    client's own setting, for a client that cannot reach the workers) the
    gather of 10,000 results took twice as long on a LocalCluster of 15
    workers, and a worker was now and then dropped when the scheduler left
    its connection unread for 30 seconds (Dask 2022.12).
    """
    from dask.distributed import default_client

    if client is None:
        client = default_client()
    inputs = [os.fspath(path) for path in paths]
    reports: List[Optional[bytes]] = [None] * len(inputs)
    if output_dir is not None:
        reports = list(report_names(inputs, output_dir))
        os.makedirs(output_dir, exist_ok=True)
    futures = client.map(analyze_to_figures, inputs, reports, pure=False)
    return client.gather(futures, direct=direct)
