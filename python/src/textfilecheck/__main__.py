"""python -m textfilecheck FILE... [--json]

Analyses each FILE and writes its report to standard output, or with --json
its JSON report (as textfilecheck --format=json writes it), one per line, in
the order of the files. A file
that fails gets the library's error line on standard error and the others
go on; the exit status is 1 when any failed, 0 otherwise, 2 for wrong
arguments.
"""
from __future__ import annotations

import argparse
import sys
from typing import List, Optional

from . import AnalysisError, __version__, analyze


def main(arguments: Optional[List[str]] = None) -> int:
    parser = argparse.ArgumentParser(
        prog="python -m textfilecheck",
        description="Analyse text files and print their reports or their figures.",
    )
    parser.add_argument("files", nargs="+", metavar="FILE", help="a text file to analyse")
    parser.add_argument("--json", action="store_true", help="print each report as one line of JSON, as textfilecheck --format=json writes it")
    parser.add_argument("--version", action="version", version=f"textfilecheck {__version__}")
    options = parser.parse_args(arguments)

    failed = False
    output = sys.stdout.buffer
    for name in options.files:
        try:
            report = analyze(name)
        except AnalysisError as error:
            # The line as the library wrote it, raw bytes of a name included.
            sys.stderr.flush()
            sys.stderr.buffer.write(str(error).encode("utf-8", "surrogateescape") + b"\n")
            sys.stderr.buffer.flush()
            failed = True
            continue
        if options.json:
            output.write(report.to_json().encode("utf-8") + b"\n")
        else:
            output.write(report.text.encode("utf-8", "surrogateescape"))
        output.flush()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
