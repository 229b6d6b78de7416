#!/usr/bin/env python3
"""Long paths through the host program: an INPUT, a REPORT and a report that
-d joins of 199, 200, 300 and 4000 bytes, and (on Linux) of the library's
limit and one past it, each in folders of 200-byte names below the work
folder. Within the limit the report is written; one past it the call is
refused with the library's line, the host's reason and nothing created.
Windows takes paths of up to 32766 UTF-16 units, but no command line holds
one that long, so there the rows stop at 4000. On Windows the host also
shows and joins names by the library's own conversion: a character the code
page lacks is '?' in its lines as in the library's, never a look-alike.

Usage: long_paths_test.py PROGRAM GOLDEN_DIR VERSION (see host_harness.py)
"""
import os
import shutil

from host_harness import *  # noqa: F401,F403 (the rows' helpers)

def nested(length, leaf="n"):
    """A relative path of length characters: folders of 200 'd's, then a
    name of leaf characters; the folders are made."""
    parts = []
    while length - sum(len(p) + 1 for p in parts) > 201:
        parts.append("d" * 200)
    folder = "".join(part + "/" for part in parts)
    if parts:
        os.makedirs(folder, exist_ok=True)
    return folder + leaf * (length - len(folder))


def arg(path):
    """The path as the program takes and shows it: with backslashes on Windows."""
    return path.replace("/", "\\") if WINDOWS else path


try:
    os.chdir(WORK)  # the folders' absolute names would pass Linux's limit
    LIMIT = path_limit()
    LONGEST = LIMIT - 1
    TEA_TEXT = read(os.path.join(GOLDEN, "tea.txt"))
    TEA = golden("tea.report")
    fresh("tea.txt", TEA_TEXT)
    lengths = [199, 200, 300, 4000] + ([] if WINDOWS else [LONGEST])

    for length in lengths:
        source = nested(length)
        with open(source, "wb") as stream:
            stream.write(TEA_TEXT)
        expect(f"input of {length}", Run([arg(source), "r.report"]), 0, out=console(arg(source), "r.report"),
               err="")
        check(f"input of {length}: report", without_file_line(read("r.report")) == without_file_line(TEA))

        target = nested(length, "r")
        expect(f"report of {length}", Run(["tea.txt", arg(target)]), 0, out=console("tea.txt", arg(target)),
               err="")
        check(f"report of {length}: report", read(target) == TEA)

        joined = "/tea.txt.report"
        folder = nested(length - len(joined), "o")
        os.makedirs(folder)
        expect(f"-d joined to {length}", Run(["-d", arg(folder), "tea.txt"]), 0, out=arg(folder + joined) + "\n",
               err="")
        check(f"-d joined to {length}: report", read(folder + joined) == TEA)

    if not WINDOWS:
        too_long = f"path is longer than {LONGEST} bytes"
        past = nested(LIMIT)
        with open(past[:LONGEST], "wb") as stream:  # the same name without its last byte reads well
            stream.write(TEA_TEXT)
        expect("input one past the limit", Run([past, "p.report"]), 1, out="",
               err=f"Error: Cannot open file '{past[:LONGEST]}'\ntextfilecheck: '{past}': {too_long}\n")
        check("input one past the limit: no report", not os.path.exists("p.report"))

        past_report = nested(LIMIT, "s")
        expect("report one past the limit", Run(["tea.txt", past_report]), 1, out="",
               err=f"Error: Cannot create output file '{past_report[:LONGEST]}'\n"
                   f"textfilecheck: '{past_report}': {too_long}\n")
        check("report one past the limit: nothing created", not os.path.exists(past_report[:LONGEST]))

        joined = "/tea.txt.report"
        folder = nested(LIMIT - len(joined), "p")
        os.makedirs(folder)
        run = Run(["-d", folder, "tea.txt"])
        expect("-d joined one past the limit", run, 1, out="",
               err=f"Error: Cannot create output file '{(folder + joined)[:LONGEST]}'\n"
                   f"textfilecheck: '{folder + joined}': {too_long}\n")
        check("-d joined one past the limit: nothing created", os.listdir(folder) == [])
    if WINDOWS:
        # U+2044 FRACTION SLASH, which the system's best fit shows as '/'.
        expect("-d into a folder the code page cannot name", Run(["-d", "sub\u2044out", "tea.txt"]), 1, out="",
               err="Error: Cannot create output file 'sub?out\\tea.txt.report'\n")
        expect("a report the code page cannot name", Run(["tea.txt", "a\u2044b.report"]), 0,
               out=console("tea.txt", "a?b.report"), err="")
        check("a report the code page cannot name: written", read("a\u2044b.report") == TEA)

    # The deep folders go first, by relative names: finish() walks absolute ones.
    os.chdir(WORK)
    if os.path.isdir("d" * 200):
        shutil.rmtree("d" * 200)
except Exception:  # noqa: BLE001 (a row that raised is a failure, not a crash)
    crashed()
finish()
