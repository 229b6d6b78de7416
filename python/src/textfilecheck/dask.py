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

__all__ = ["analyze_many", "analyze_to_figures", "report_names"]

Figures = Dict[str, Any]


def analyze_to_figures(path: Union[str, bytes], report: Optional[bytes] = None) -> Union[Figures, AnalysisError]:
    """The task of one file: its figures, or the AnalysisError of its failure
    as a value, so that one failing file leaves the others' tasks alone."""
    try:
        return analyze(path, report).as_dict()
    except AnalysisError as error:
        return error


def report_names(paths: Iterable[PathArgument], output_dir: PathArgument) -> List[bytes]:
    """The report path of each input in output_dir, as the host program's
    `-d DIR` names them: the input's file name with ".report" added. Raises
    ValueError, before anything runs, when two inputs have the same file
    name, since their reports would overwrite each other."""
    folder = file_system_bytes(output_dir)
    names = [os.path.basename(file_system_bytes(path)) + b".report" for path in paths]
    seen: Dict[bytes, int] = {}
    duplicates = []
    for name in names:
        seen[name] = seen.get(name, 0) + 1
        if seen[name] == 2:
            duplicates.append(os.fsdecode(name))
    if duplicates:
        raise ValueError("several inputs would write the same report: " + ", ".join(duplicates))
    return [os.path.join(folder, name) for name in names]


def analyze_many(
    paths: Iterable[PathArgument], output_dir: Optional[PathArgument] = None, *, client: Any = None
) -> List[Union[Figures, AnalysisError]]:
    """Analyses every file of paths on the workers of a Dask cluster, one task
    per file, and returns their figures (Report.as_dict()) in the order of
    paths. A file whose analysis fails has its AnalysisError in its place.

    With output_dir the reports are written there, named as the host's
    `-d DIR` names them (see report_names; duplicate names raise ValueError
    before any task is sent); without it each worker analyses into a
    temporary file. client is a dask.distributed.Client; None means the
    current default client (the last one created), and ValueError when
    there is none.
    """
    from dask.distributed import default_client

    if client is None:
        client = default_client()
    inputs = [os.fspath(path) for path in paths]
    reports: List[Optional[bytes]] = list(report_names(inputs, output_dir)) if output_dir is not None else [None] * len(inputs)
    futures = client.map(analyze_to_figures, inputs, reports, pure=False)
    return client.gather(futures)
