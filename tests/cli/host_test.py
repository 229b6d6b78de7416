#!/usr/bin/env python3
"""The host program as a user runs it, one child process per row of a table:
its options and their misuse, "-" for standard input and output, --quiet,
the refusal to replace a file that is not a report, closed descriptors, a
full standard output, many inputs with -d, and the reason lines after a
failed call.

Usage: host_test.py PROGRAM GOLDEN_DIR VERSION (see host_harness.py)
"""
import os
import re
import shutil
import subprocess

from host_harness import *  # noqa: F401,F403 (the rows' helpers)

try:
    OTHER = OtherUser()
    TEA, EMPTY = golden("tea.report"), golden("empty.report")
    fresh("tea.txt", read(os.path.join(GOLDEN, "tea.txt")))
    fresh("empty.txt", b"")
    fresh("-odd.txt", read(os.path.join(GOLDEN, "tea.txt")))

    # --- Options: usage errors give getopt's texts, the pointer to --help and 2.
    # clang-format would not touch this; one row per misuse.
    usage_rows = [
        ("no operands", [], "textfilecheck: missing operand\n"),
        ("one operand", ["tea.txt"], "textfilecheck: missing REPORT operand after 'tea.txt'\n"),
        ("three operands (textfilecheck *.txt)", ["tea.txt", "b", "c"], "textfilecheck: extra operand 'c'\n"),
        ("unknown long option", ["--x"], "textfilecheck: unrecognized option '--x'\n"),
        ("unknown long option with value", ["--x=3", "a", "b"], "textfilecheck: unrecognized option '--x=3'\n"),
        ("unknown short option after operands", ["tea.txt", "out", "-o"], "textfilecheck: invalid option -- 'o'\n"),
        ("unknown short option in a cluster", ["-qz", "a", "b"], "textfilecheck: invalid option -- 'z'\n"),
        ("short option without its argument", ["-j"], "textfilecheck: option requires an argument -- 'j'\n"),
        ("-d without its argument", ["tea.txt", "-d"], "textfilecheck: option requires an argument -- 'd'\n"),
        ("long option without its argument", ["--jobs"], "textfilecheck: option '--jobs' requires an argument\n"),
        ("abbreviated long option without its argument", ["--out"],
         "textfilecheck: option '--output-dir' requires an argument\n"),
        ("long option given a value it takes none of", ["--help=yes"],
         "textfilecheck: option '--help' doesn't allow an argument\n"),
        ("abbreviation given a value it takes none of", ["--qu=1", "a", "b"],
         "textfilecheck: option '--quiet' doesn't allow an argument\n"),
        ("zero jobs", ["-j", "0", "-d", "o", "tea.txt"], "textfilecheck: invalid number of jobs: '0' (1 to 1024)\n"),
        ("jobs not a number", ["--jobs=4x", "-d", "o", "tea.txt"],
         "textfilecheck: invalid number of jobs: '4x' (1 to 1024)\n"),
        ("empty jobs", ["--jobs=", "a", "b"], "textfilecheck: invalid number of jobs: '' (1 to 1024)\n"),
        ("too many jobs", ["-j1025", "a", "b"], "textfilecheck: invalid number of jobs: '1025' (1 to 1024)\n"),
        ("-d without inputs", ["-d", "o"], "textfilecheck: missing INPUT operand\n"),
        ("-- makes options operands", ["--", "--help", "-V", "x"], "textfilecheck: extra operand 'x'\n"),
    ]
    for name, args, message in usage_rows:
        expect(name, Run(args), 2, out="", err=message + TRY)
    check("no file named after a misused option", not os.path.exists(os.path.join(WORK, "-o")))
    check("no file named after --help", not os.path.exists(os.path.join(WORK, "--help")))

    help_run = Run(["--help"])
    expect("--help", help_run, 0, err="", out_re=r"^Usage: textfilecheck \[OPTION\]\.\.\. INPUT REPORT\n")
    for option in ["-d, --output-dir=DIR", "-j, --jobs=N", "-f, --force", "-q, --quiet", "-h, --help",
                   "-V, --version", "--  ", "Exit status:", "man 1 textfilecheck"]:
        check(f"--help lists {option!r}", option in help_run.out)
    for args in (["-h"], ["--he"], ["tea.txt", "--help"], ["tea.txt", "--help", "--x"], ["-qh"]):
        expect(f"help as {args}", Run(args), 0, out=help_run.out, err="")
    version = f"textfilecheck {VERSION}\nCopyright (c) 2026 The textfilecheck developers. MIT License.\n"
    for args in (["--version"], ["-V"], ["--vers"], ["a", "-V", "b", "c"]):
        expect(f"version as {args}", Run(args), 0, out=version, err="")

    # --- One analysis; options in any place, clusters, "--".
    for name, args in [("plain", ["tea.txt", "r.report"]), ("option between operands", ["tea.txt", "-f", "r.report"]),
                       ("cluster", ["-fq", "tea.txt", "r.report"]), ("jobs without -d", ["-j4", "tea.txt", "r.report"])]:
        quiet = "q" in "".join(a for a in args if a.startswith("-"))
        expect(name, Run(args), 0, out="" if quiet else console("tea.txt", "r.report"), err="")
        check(f"{name}: report", read(os.path.join(WORK, "r.report")) == TEA)
    expect("-- before an input that begins with -", Run(["--", "-odd.txt", "odd.report"]), 0,
           out=console("-odd.txt", "odd.report"))
    check("-odd.txt report", without_file_line(read(os.path.join(WORK, "odd.report"))) == without_file_line(TEA))
    if not WINDOWS:
        # File names of bytes that are UTF-8 or not: each reaches the library
        # and comes back in the File: line byte for byte, so every kind of
        # sequence the host decodes (or passes on as single bytes) is right.
        for kind, name in [("two-byte", b"caf\xc3\xa9"), ("three-byte", b"\xe2\x82\xac"),
                           ("four-byte", b"\xf0\x9f\x98\x80"), ("the highest code point", b"\xf4\x8f\xbf\xbf"),
                           ("past the highest code point", b"\xf4\x90\x80\x80"), ("a lone continuation", b"a\x80b"),
                           ("an overlong form", b"\xc0\xaf"), ("an overlong three-byte form", b"\xe0\x80\xaf"),
                           ("an encoded surrogate", b"\xed\xa0\x80"), ("a cut sequence", b"x\xe2\x82"),
                           ("a byte that starts nothing", b"\xf5\x80\x80\x80"), ("Latin-1", b"\xe9t\xe9")]:
            path = os.path.join(os.fsencode(WORK), name + b".txt")
            with open(path, "wb") as stream:
                stream.write(read(os.path.join(WORK, "tea.txt")))
            run = Run([name + b".txt", "named.report"])
            report = read(os.path.join(WORK, "named.report")) if run.status == 0 else b""
            check(f"input named by {kind}: analysed", run.status == 0, run.err)
            check(f"input named by {kind}: its File: line", report.startswith(b"=") and
                  b"\nFile: " + name + b".txt\n" in report.replace(b"\r\n", b"\n"), repr(report[:200]))
            os.remove(path)

    # --- "-" as REPORT: the report alone on standard output, console on standard error.
    run = Run(["tea.txt", "-"])
    expect("report to standard output", run, 0, err_re=r"^Analyzing file: tea\.txt\n.*Analysis complete!\n")
    check("report to standard output: exactly the report", run.raw_out == TEA)
    run = Run(["-", "-"], stdin=read(os.path.join(WORK, "tea.txt")))
    expect("standard input to standard output", run, 0)
    check("standard input to standard output: the report", without_file_line(run.raw_out) == without_file_line(TEA))
    if not WINDOWS:
        check("standard input is shown as /dev/stdin", b"File: /dev/stdin\n" in run.raw_out)
        run = Run(["-", "in.report"], stdin=b"Tea is ready.\n")
        expect("standard input to a file", run, 0, out=console("/dev/stdin", "in.report"), err="")
        # /dev/stdout as REPORT with standard output on a file: that file gets
        # the report alone (the console lines go to standard error).
        run = Run(["tea.txt", "/dev/stdout"], stdout_file=os.path.join(WORK, "captured"))
        expect("/dev/stdout into a file", run, 0, err_re=r"^Analyzing file: tea\.txt\n")
        check("/dev/stdout into a file: the report alone", read(os.path.join(WORK, "captured")) == TEA)
    else:
        check("standard input is shown as a temporary copy", re.search(rb"File: \S*tfc\w*\.tmp\r\n", run.raw_out))
    run = Run(["-q", "tea.txt", "-"])
    expect("quiet report to standard output", run, 0, err="")
    check("quiet report to standard output: the report", run.raw_out == TEA)

    # --- --quiet: no console lines, error lines still there.
    expect("--quiet", Run(["--quiet", "tea.txt", "q.report"]), 0, out="", err="")
    check("--quiet report", read(os.path.join(WORK, "q.report")) == TEA)
    expect("--quiet failure", Run(["--quiet", "missing.txt", "q.report"]), 1, out="",
           err="Error: Cannot open file 'missing.txt'\ntextfilecheck: 'missing.txt': No such file or directory\n")

    # --- The two-file trap: a file that is neither empty nor a report is kept.
    chapter = b"Chapter two, which must survive.\n"
    fresh("ch2.txt", chapter)
    expect("two texts", Run(["tea.txt", "ch2.txt"]), 1, out="",
           err="textfilecheck: 'ch2.txt' exists and is not a report; use --force to replace it\n")
    check("two texts: the second is untouched", read(os.path.join(WORK, "ch2.txt")) == chapter)
    # An existing file is replaced without --force only when it is a whole
    # report: its first and last lines each 70 equals signs, both ended by
    # LF or both by CR LF. The boundaries of that rule, one row each.
    rule, body = b"=" * 70, b"File: x\n\nBASIC STATISTICS:\n"
    trap_rows = [
        ("a first rule of 69", b"=" * 69 + b"\n" + body + rule + b"\n", False),
        ("a first rule of 71", b"=" * 71 + b"\n" + body + rule + b"\n", False),
        ("a last rule of 69", rule + b"\n" + body + b"=" * 69 + b"\n", False),
        ("a last rule of 71", rule + b"\n" + body + b"=" * 71 + b"\n", False),
        ("a first rule line alone (71 bytes)", rule + b"\n", False),
        ("a report cut short", TEA[:-20], False),
        ("CR-only line ends", rule + b"\r" + body.replace(b"\n", b"\r") + rule + b"\r", False),
        ("CR LF first, LF last", rule + b"\r\n" + body + rule + b"\n", False),
        ("a report with LF", rule + b"\n" + body + rule + b"\n", True),
        ("a report with CR LF", rule + b"\r\n" + body.replace(b"\n", b"\r\n") + rule + b"\r\n", True),
    ]
    for name, content, replaced in trap_rows:
        path = fresh("trap.txt", content)
        run = Run(["tea.txt", "trap.txt"])
        if replaced:
            expect(f"trap: {name} is replaced", run, 0, err="")
            check(f"trap: {name} is replaced: the report", read(path) == TEA)
        else:
            expect(f"trap: {name} is kept", run, 1, out="",
                   err="textfilecheck: 'trap.txt' exists and is not a report; use --force to replace it\n")
            check(f"trap: {name} is kept: untouched", read(path) == content)
    if not WINDOWS:
        # A file that cannot be read cannot be judged: refused with the reason.
        # Root can read it, so for root its contents decide.
        for name, content in [("a text", chapter), ("a report", TEA)]:
            path = fresh("writeonly.txt", content)
            os.chmod(path, 0o222)
            expect(f"trap: {name} that cannot be read is kept", OTHER.run([os.path.join(WORK, "tea.txt"), path]), 1,
                   out="", err=f"textfilecheck: '{path}' exists and cannot be read to tell whether it is a report "
                               "(Permission denied); use --force to replace it\n")
            os.chmod(path, 0o622)  # the test's own user may not be root: it reads the file back
            check(f"trap: {name} that cannot be read is kept: untouched", read(path) == content)
            os.chmod(path, 0o222)
            if os.geteuid() == 0:
                run = Run(["tea.txt", "writeonly.txt"])
                if content == TEA:
                    expect(f"trap: {name} in mode 0222 as root is replaced", run, 0, err="")
                    check(f"trap: {name} in mode 0222 as root: the report, the mode kept",
                          read(path) == TEA and os.stat(path).st_mode & 0o777 == 0o222)
                else:
                    expect(f"trap: {name} in mode 0222 as root is kept", run, 1,
                           err="textfilecheck: 'writeonly.txt' exists and is not a report; use --force to replace it\n")
            os.remove(path)
    expect("two texts with --force", Run(["--force", "tea.txt", "ch2.txt"]), 0)
    check("two texts with --force: replaced", read(os.path.join(WORK, "ch2.txt")) == TEA)
    fresh("old.report", EMPTY)
    expect("an existing report is replaced", Run(["tea.txt", "old.report"]), 0)
    check("an existing report is replaced: new report", read(os.path.join(WORK, "old.report")) == TEA)
    fresh("made-by-mktemp", b"")
    expect("an empty file is replaced", Run(["tea.txt", "made-by-mktemp"]), 0)
    check("an empty file is replaced: report", read(os.path.join(WORK, "made-by-mktemp")) == TEA)

    # --- Closed descriptors and a full standard output (Linux devices).
    if NATIVE and not WINDOWS:
        run = Run(["tea.txt", "closed.report"], close=(0, 1))
        expect("standard input and output closed", run, 0, err="")
        check("standard input and output closed: the report alone", read(os.path.join(WORK, "closed.report")) == TEA)
        run = Run(["-", "closed-in.report"], close=(0,))
        expect("standard input closed, read as -", run, 0)
        check("standard input closed: an empty text",
              without_file_line(read(os.path.join(WORK, "closed-in.report"))) == without_file_line(EMPTY))
        run = Run(["missing.txt", "x.report"], close=(2,))
        expect("standard error closed", run, 1, out="")
        check("standard error closed: no report", not os.path.exists(os.path.join(WORK, "x.report")))
    if not WINDOWS:
        full = "textfilecheck: write error: No space left on device\n"
        expect("--version to /dev/full", Run(["--version"], stdout_file="/dev/full"), 1, err=full)
        expect("--help to /dev/full", Run(["--help"], stdout_file="/dev/full"), 1, err=full)
        run = Run(["tea.txt", "full.report"], stdout_file="/dev/full")
        expect("console lines to /dev/full", run, 1, err_re=r"^textfilecheck: write error")
        check("console lines to /dev/full: report still written", read(os.path.join(WORK, "full.report")) == TEA)
        expect("report - to /dev/full", Run(["tea.txt", "-"], stdout_file="/dev/full"), 1,
               err_re=r"\ntextfilecheck: write error")

    # --- Why a call failed: the library's line, then the host's reason.
    # One byte past the library's limit; its own line shows as much of it as
    # the limit holds. (Windows cannot pass so long an argument at all.)
    long_name = "n" * (path_limit() - 4) + ".txt"
    shown_long = long_name[:path_limit() - 1]
    too_long = f"path is longer than {path_limit() - 1} bytes"
    os.mkdir(os.path.join(WORK, "folder"))
    reason_rows = [
        ("missing input", ["missing.txt", "r2.report"],
         "Error: Cannot open file 'missing.txt'\ntextfilecheck: 'missing.txt': No such file or directory\n"),
        ("input is a directory", ["folder", "r2.report"],
         "Error: Cannot open file 'folder'\ntextfilecheck: 'folder': Is a directory\n"),
        ("input path too long", [long_name, "r2.report"],
         f"Error: Cannot open file '{shown_long}'\ntextfilecheck: '{long_name}': {too_long}\n"),
        ("report folder missing", ["tea.txt", "nowhere/r.report"],
         "Error: Cannot create output file 'nowhere/r.report'\n"
         "textfilecheck: 'nowhere/r.report': No such file or directory\n"),
        ("report is a directory", ["tea.txt", "folder"],
         "Error: Cannot create output file 'folder'\ntextfilecheck: 'folder': Is a directory\n"),
        ("report path too long", ["tea.txt", long_name],
         f"Error: Cannot create output file '{shown_long}'\n"
         f"textfilecheck: '{long_name}': {too_long}\n"),
        # Refused before the library opens anything, with no line of its own.
        ("report is the input", ["-f", "tea.txt", "tea.txt"], "textfilecheck: 'tea.txt': is the input file itself\n"),
    ]
    for name, args, message in reason_rows:
        if WINDOWS and long_name in args:
            continue
        if WINDOWS:
            message = message.replace("nowhere/", "nowhere\\")
            args = [a.replace("/", "\\") for a in args]
        expect(name, Run(args), 1, out="", err=message)
    if not WINDOWS:
        # Permission checks need an ordinary user: root may read anything.
        fresh("secret.txt", b"private\n")
        os.chmod(os.path.join(WORK, "secret.txt"), 0)
        os.mkdir(os.path.join(WORK, "locked"), 0o555)
        expect("unreadable input", OTHER.run(["secret.txt", "/dev/null"]), 1,
               err="Error: Cannot open file 'secret.txt'\ntextfilecheck: 'secret.txt': Permission denied\n")
        expect("report in a folder without write permission", OTHER.run(["tea.txt", "locked/r"]), 1,
               err="Error: Cannot create output file 'locked/r'\ntextfilecheck: 'locked/r': Permission denied\n")
        # The library's own line first, as for a single report: no report of
        # a batch is created by the host where the folder may not be written.
        expect("-d into a folder without write permission", OTHER.run(["-d", "locked", "tea.txt"]), 1, out="",
               err="Error: Cannot create output file 'locked/tea.txt.report'\n"
                   "textfilecheck: 'locked/tea.txt.report': Permission denied\n")

    # --- Many inputs with -d: reports equal to single calls, lines in input order.
    sep = "\\" if WINDOWS else "/"
    big = b"".join(b"Line %d of a long text, which takes the first thread a while.\n" % i for i in range(200000))
    fresh("many/big.txt", big)
    names = ["big.txt"] + [f"small{i}.txt" for i in range(12)]
    for i in range(1, 13):
        fresh(f"many/small{i - 1}.txt", b"Small text number %d. It is short!\n" % i * i)
    inputs = [f"many{sep}{n}" for n in names]
    run = Run(["-d", "out", "-j", "4"] + inputs)
    expect("-d -j 4", run, 0, err="", out="".join(f"out{sep}{n}.report\n" for n in names))
    for n, path in zip(names, inputs):
        single = Run([path, "single.report"])
        check(f"-d report of {n} equals a single call",
              single.status == 0 and read(os.path.join(WORK, "out", n + ".report")) == read(
                  os.path.join(WORK, "single.report")))
    for jobs in (["-j1"], ["--jobs=3"], ["--jo", "2"], []):
        shutil.rmtree(os.path.join(WORK, "out"))
        expect(f"-d {jobs}", Run(jobs + ["--output-dir=out", "tea.txt", "empty.txt"]), 0,
               out=f"out{sep}tea.txt.report\nout{sep}empty.txt.report\n", err="")
        check(f"-d {jobs} reports", read(os.path.join(WORK, "out", "tea.txt.report")) == TEA and read(
            os.path.join(WORK, "out", "empty.txt.report")) == without_file_line(EMPTY).replace(
                b"File:", b"File: empty.txt"))
    run = Run(["-d", "out", "tea.txt", "missing.txt", "empty.txt"])
    expect("-d with a failing input", run, 1, out=f"out{sep}tea.txt.report\nout{sep}empty.txt.report\n",
           err="Error: Cannot open file 'missing.txt'\ntextfilecheck: 'missing.txt': No such file or directory\n")
    expect("-d --quiet", Run(["-qd", "out", "tea.txt"]), 0, out="", err="")
    fresh("out/ch3.txt.report", chapter)
    fresh("ch3.txt", b"Chapter three.\n")
    run = Run(["-d", "out", "ch3.txt", "tea.txt"])
    expect("-d keeps a file that is not a report", run, 1, out=f"out{sep}tea.txt.report\n",
           err=f"textfilecheck: 'out{sep}ch3.txt.report' exists and is not a report; use --force to replace it\n")
    check("-d keeps a file that is not a report: untouched", read(os.path.join(WORK, "out", "ch3.txt.report")) == chapter)
    expect("-d --force replaces it", Run(["-f", "-d", "out", "ch3.txt"]), 0, out=f"out{sep}ch3.txt.report\n")
    if not WINDOWS:
        # A new report gets the mode any new file gets; one that replaces an
        # earlier report keeps that report's mode.
        umask = ["sh", "-c", 'umask 027 && exec "$@"', "sh"]
        shutil.rmtree(os.path.join(WORK, "modes"), ignore_errors=True)
        fresh("modes/empty.txt.report", EMPTY)
        os.chmod(os.path.join(WORK, "modes", "empty.txt.report"), 0o604)
        expect("-d with new and earlier reports", Run(["-d", "modes", "tea.txt", "empty.txt"], prefix=umask), 0,
               out="modes/tea.txt.report\nmodes/empty.txt.report\n", err="")
        modes = {n: os.stat(os.path.join(WORK, "modes", n)).st_mode & 0o7777
                 for n in ("tea.txt.report", "empty.txt.report")}
        check("-d new report: mode from the creation mask", modes["tea.txt.report"] == 0o640, oct(modes["tea.txt.report"]))
        check("-d earlier report: its mode kept", modes["empty.txt.report"] == 0o604, oct(modes["empty.txt.report"]))
        check("-d with new and earlier reports: contents", read(os.path.join(WORK, "modes", "tea.txt.report")) == TEA)
        check("-d leaves no temporary file", sorted(os.listdir(os.path.join(WORK, "modes"))) ==
              ["empty.txt.report", "tea.txt.report"], str(os.listdir(os.path.join(WORK, "modes"))))
    expect("-d with two inputs of one name", Run(["-d", "twice", f"many{sep}big.txt", "big.txt"]), 2, out="",
           err=f"textfilecheck: 'many{sep}big.txt' and 'big.txt' have the same file name; "
               f"their reports would both be 'twice{sep}big.txt.report'\n" + TRY)
    check("-d with two inputs of one name: nothing made", not os.path.exists(os.path.join(WORK, "twice")))
    expect("-d with standard input", Run(["-d", "out", "-"]), 2,
           err="textfilecheck: standard input ('-') cannot be an input of --output-dir\n" + TRY)
    expect("-d into a file", Run(["-d", "tea.txt", "empty.txt"]), 1,
           err="textfilecheck: 'tea.txt': Not a directory\n")
    if not WINDOWS:
        expect("-d lines to /dev/full", Run(["-d", "out", "tea.txt"], stdout_file="/dev/full"), 1,
               err="textfilecheck: write error: No space left on device\n")
    if NATIVE and not WINDOWS:
        # Standard error on a terminal: the progress line, rewritten in place,
        # is erased before every other line that reaches the terminal, so
        # each result and error line stands alone, and is gone at the end.
        names = ["tea.txt", "missing.txt", "empty.txt", "nope"] + [f"many{sep}small{i}.txt" for i in range(12)]
        expected_lines = ["tty/tea.txt.report", "tty/empty.txt.report"] + [
            f"tty/small{i}.txt.report" for i in range(12)] + [
            "Error: Cannot open file 'missing.txt'", "Error: Cannot open file 'nope'",
            "textfilecheck: 'missing.txt': No such file or directory",
            "textfilecheck: 'nope': No such file or directory"]
        for jobs in ("1", "3"):
            status, terminal, _ = run_on_terminal(["-d", "tty", "-j", jobs] + names)
            lines, last = terminal_screen(terminal)
            check(f"progress on a terminal -j {jobs}: exit status", status == 1)
            check(f"progress on a terminal -j {jobs}: [done/total] name", b"[16/16] " in terminal, repr(terminal))
            check(f"progress on a terminal -j {jobs}: every line stands alone",
                  sorted(lines) == sorted(expected_lines), repr(lines))
            check(f"progress on a terminal -j {jobs}: erased at the end", last.strip() == "", repr(last))
        # A progress line as wide as the terminal would wrap, and a carriage
        # return would not take it back; a tab in a name would move it.
        long_name = fresh("a name\tlonger than the terminal is wide.txt", b"Tea.\n")
        status, terminal, _ = run_on_terminal(["-d", "tty", long_name], columns=20)
        drawn = [part.split(b"\r")[0].split(b"\n")[0] for part in terminal.split(b"\x1b[K") if part.startswith(b"[")]
        check("progress on a narrow terminal: cut to its width",
              status == 0 and drawn and all(len(part.decode()) <= 19 for part in drawn), repr(terminal))
        check("progress on a narrow terminal: a tab shown as ?", drawn and drawn[-1].startswith(b"[1/1] a name?"),
              repr(terminal))
        status, terminal, out = run_on_terminal(["-d", "tty", "tea.txt", "missing.txt"], stdout_on_terminal=False)
        check("progress on a terminal: the result lines alone on a pipe",
              out == b"tty/tea.txt.report\n", repr(out))
        lines, last = terminal_screen(terminal)
        check("progress on a terminal: the error lines stand alone",
              lines == ["Error: Cannot open file 'missing.txt'", "textfilecheck: 'missing.txt': No such file or directory"]
              and last.strip() == "", repr(terminal))
except Exception:
    crashed()
finally:
    finish()
