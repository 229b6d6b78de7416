#!/usr/bin/env python3
"""The host program on what is not a plain file: one pipe, FIFO or socket as
both input and report, "-" on a file at an offset, a socket and a terminal,
reports written aside and renamed (a failed analysis leaves the earlier
report), signals in the middle of an analysis, a batch given its own
reports, and the numbers and names that -j and -d take.

Usage: streams_test.py PROGRAM GOLDEN_DIR VERSION (see host_harness.py)
"""
import os
import resource
import shutil
import signal
import socket
import stat
import subprocess
import threading
import time

from host_harness import *  # noqa: F401,F403 (the rows' helpers)


def leftovers(folder):
    """Temporary reports left in a folder."""
    return [name for name in os.listdir(folder) if name.startswith(".textfilecheck-")]


def run_bounded(args, seconds=20, **options):
    """Runs the program; a run that does not end in time is killed and
    counts as a hang (status None)."""
    options.setdefault("stdout", subprocess.PIPE)
    try:
        return subprocess.run(RUNNER + [PROGRAM] + args, cwd=WORK, stderr=subprocess.PIPE, timeout=seconds, **options)
    except subprocess.TimeoutExpired:
        return None


def expect_refusal(name, completed, message):
    check(f"{name}: ends at once", completed is not None)
    if completed is not None:
        check(f"{name}: exit status", completed.returncode == 1, f"got {completed.returncode}")
        check(f"{name}: the refusal alone", text(completed.stderr) == message, repr(completed.stderr))


def same_stream_rows():
    # One FIFO as both: the program would wait on itself for ever.
    fifo = os.path.join(WORK, "p")
    os.mkfifo(fifo)
    expect_refusal("one FIFO as input and report", run_bounded(["p", "p"]),
                   "textfilecheck: 'p': is the input file itself\n")
    # One pipe as standard input and as the report's path.
    tea = read(os.path.join(WORK, "tea.txt"))
    expect_refusal("a pipe read as - and written as /dev/stdin", run_bounded(["-", "/dev/stdin"], input=tea),
                   "textfilecheck: '/dev/stdin': is the input file itself\n")
    # One socket as both.
    ours, theirs = socket.socketpair()
    completed = run_bounded(["-", "/dev/stdin"], stdin=theirs)
    theirs.close()
    ours.close()
    expect_refusal("a socket read as - and written as /dev/stdin", completed,
                   "textfilecheck: '/dev/stdin': is the input file itself\n")
    # One regular file as standard input and standard output.
    path = fresh("both.txt", tea)
    with open(path, "rb") as source, open(path, "ab") as sink:
        completed = run_bounded(["-", "-"], stdin=source, stdout=sink)
    expect_refusal("one file as standard input and output", completed, "textfilecheck: '-': is the input file itself\n")
    check("one file as standard input and output: untouched", read(path) == tea)
    path = fresh("same.txt", tea)
    expect_refusal("one file twice, with --force", run_bounded(["-f", "same.txt", "same.txt"]),
                   "textfilecheck: 'same.txt': is the input file itself\n")
    check("one file twice: untouched", read(path) == tea)
    # A character device may be both.
    completed = run_bounded(["-q", "/dev/null", "/dev/null"])
    check("/dev/null as input and report", completed is not None and completed.returncode == 0)
    # A FIFO as the report of another input is written in place, as it is read.
    os.mkfifo(os.path.join(WORK, "report.fifo"))
    received = []
    reader = threading.Thread(target=lambda: received.append(read(os.path.join(WORK, "report.fifo"))), daemon=True)
    reader.start()
    completed = run_bounded(["-q", "tea.txt", "report.fifo"])
    reader.join(20)
    check("a FIFO as the report: written", completed is not None and completed.returncode == 0
          and received == [golden("tea.report")])


def standard_input_rows():
    tea = read(os.path.join(WORK, "tea.txt"))
    expected = without_file_line(golden("tea.report"))
    # A file at an offset, as "(read x; textfilecheck - r) < f" leaves it:
    # the analysis starts there.
    path = fresh("offset.txt", b"A first line that read takes.\n" + tea)
    with open(path, "rb") as source:
        source.readline()
        os.lseek(source.fileno(), len(b"A first line that read takes.\n"), os.SEEK_SET)
        completed = run_bounded(["-q", "-", "offset.report"], stdin=source)
    check("- on a file at an offset: exit status", completed is not None and completed.returncode == 0,
          completed and completed.stderr)
    check("- on a file at an offset: from the offset on",
          os.path.exists(os.path.join(WORK, "offset.report")) and without_file_line(
              read(os.path.join(WORK, "offset.report"))) == expected)
    # A socket, which /dev/stdin cannot open.
    ours, theirs = socket.socketpair()
    ours.sendall(tea)
    ours.shutdown(socket.SHUT_WR)
    completed = run_bounded(["-q", "-", "socket.report"], stdin=theirs)
    theirs.close()
    ours.close()
    check("- on a socket: exit status", completed is not None and completed.returncode == 0,
          completed and completed.stderr)
    check("- on a socket: the report", os.path.exists(os.path.join(WORK, "socket.report")) and without_file_line(
        read(os.path.join(WORK, "socket.report"))) == expected)
    # A socket that is never closed while the report cannot be made: the
    # program must not wait for the socket's end.
    ours, theirs = socket.socketpair()
    completed = run_bounded(["-q", "-", "nowhere/r.report"], stdin=theirs, seconds=20)
    theirs.close()
    ours.close()
    check("- on an open socket, report impossible: ends", completed is not None and completed.returncode == 1)
    # A terminal, ended by ^D.
    import pty
    master, slave = pty.openpty()
    os.write(master, b"Tea is ready.\n\x04")
    completed = run_bounded(["-q", "-", "tty.report"], stdin=slave)
    os.close(slave)
    os.close(master)
    check("- on a terminal: exit status", completed is not None and completed.returncode == 0,
          completed and completed.stderr)
    check("- on a terminal: the report", os.path.exists(os.path.join(WORK, "tty.report")) and without_file_line(
        read(os.path.join(WORK, "tty.report"))) == expected)


def write_aside_rows():
    earlier = golden("empty.report")
    tea = golden("tea.report")
    # A report that cannot be written whole (the file size limit stands in
    # for a full disk): the earlier report stays, no temporary file is left,
    # and the library's line names the report, not the temporary file.
    path = fresh("kept.report", earlier)

    def small_files():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (1024, 1024))

    completed = subprocess.run(RUNNER + [PROGRAM, "-q", "tea.txt", "kept.report"], cwd=WORK, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, timeout=60, preexec_fn=small_files)
    check("failed write: exit status", completed.returncode == 1)
    check("failed write: the line names the report",
          text(completed.stderr).startswith("Error: Cannot write output file 'kept.report'\n"), repr(completed.stderr))
    check("failed write: the earlier report untouched", read(path) == earlier)
    check("failed write: no temporary file left", leftovers(WORK) == [], leftovers(WORK))
    # A failed analysis (the input cannot be read) leaves it too.
    expect("failed analysis", Run(["-q", "missing.txt", "kept.report"]), 1)
    check("failed analysis: the earlier report untouched", read(path) == earlier)
    # Success: the report replaces the earlier one, keeping its permissions.
    os.chmod(path, 0o640)
    expect("replaced report", Run(["tea.txt", "kept.report"]), 0, out=console("tea.txt", "kept.report"), err="")
    check("replaced report: the new report", read(path) == tea)
    check("replaced report: its permissions kept", stat.S_IMODE(os.stat(path).st_mode) == 0o640,
          oct(os.stat(path).st_mode))
    check("replaced report: no temporary file left", leftovers(WORK) == [])
    # A new report gets the permissions the file creation mask gives.
    completed = subprocess.run(RUNNER + [PROGRAM, "-q", "tea.txt", "new.report"], cwd=WORK,
                               preexec_fn=lambda: os.umask(0o027), timeout=60)
    check("new report: permissions from the mask", completed.returncode == 0 and stat.S_IMODE(
        os.stat(os.path.join(WORK, "new.report")).st_mode) == 0o640)
    # A link is followed, not replaced; a file of two names keeps both.
    target = fresh("target.report", earlier)
    os.symlink("target.report", os.path.join(WORK, "link.report"))
    expect("report through a symbolic link", Run(["-q", "tea.txt", "link.report"]), 0)
    check("report through a symbolic link: still a link, target written",
          os.path.islink(os.path.join(WORK, "link.report")) and read(target) == tea)
    os.link(target, os.path.join(WORK, "second-name.report"))
    fresh("other.txt", b"Other words.\n")
    expect("report with two names", Run(["-q", "other.txt", "second-name.report"]), 0)
    check("report with two names: both show it",
          read(target) == read(os.path.join(WORK, "second-name.report")) != tea)


def wait_for(condition, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.01)
    return False


def signal_rows():
    """A signal while the program waits for more of a large input: the
    temporary report goes, the earlier report stays, and the program ends by
    that signal."""
    earlier = golden("empty.report")
    chunk = b"A line of a large text that arrives slowly.\n" * 20000
    os.mkdir(os.path.join(WORK, "signals"))
    for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGPIPE):
        name = signal.Signals(number).name
        folder = os.path.join(WORK, "signals")
        report = os.path.join(folder, "r.report")
        with open(report, "wb") as f:
            f.write(earlier)
        fifo = os.path.join(folder, "input.fifo")
        os.mkfifo(fifo)
        # Started with default actions, whatever this test inherited.
        child = subprocess.Popen([PROGRAM, "-q", fifo, report], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                 preexec_fn=lambda: [signal.signal(s, signal.SIG_DFL) for s in (
                                     signal.SIGINT, signal.SIGPIPE, signal.SIGHUP)])
        with open(fifo, "wb") as writer:
            writer.write(chunk)
            writer.flush()
            started = wait_for(lambda: leftovers(folder) != [])
            check(f"{name}: the analysis is under way", started)
            child.send_signal(number)
            status = child.wait(30)
        check(f"{name}: ended by the signal", status == -number, f"got {status}, {child.stderr.read()!r}")
        check(f"{name}: the earlier report untouched", read(report) == earlier)
        check(f"{name}: no temporary file left", leftovers(folder) == [], leftovers(folder))
        os.remove(fifo)
    # The shell sees 128 + the signal's number.
    completed = subprocess.run(["sh", "-c", f'"$0" -q "$1" "$2" & sleep 0.5; kill -TERM $!; wait $!; echo $?',
                                PROGRAM, "/dev/zero", os.path.join(WORK, "signals", "zero.report")],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=60)
    check("the shell sees 128 + SIGTERM", completed.stdout == b"143\n", repr(completed.stdout))
    check("the shell sees 128 + SIGTERM: nothing left", leftovers(os.path.join(WORK, "signals")) == [])


def batch_rows():
    os.mkdir(os.path.join(WORK, "batch"))
    fresh("batch/a.txt", b"First text.\n")
    fresh("batch/b.txt", b"Second text.\n")
    expect("batch: the first run", Run(["-d", "out", "batch/a.txt", "batch/b.txt"]), 0,
           out="out/a.txt.report\nout/b.txt.report\n")
    a_report = read(os.path.join(WORK, "out", "a.txt.report"))
    # Given its own output: each report is refused for itself, the texts go on.
    run = Run(["-d", "out", "batch/a.txt", "out/a.txt.report", "out/b.txt.report"])
    expect("batch given its own reports", run, 1, out="out/a.txt.report\n",
           err="textfilecheck: 'out/a.txt.report': is a report in the output directory 'out'; not analysed\n"
               "textfilecheck: 'out/b.txt.report': is a report in the output directory 'out'; not analysed\n")
    check("batch given its own reports: no report of a report",
          not os.path.exists(os.path.join(WORK, "out", "a.txt.report.report")))
    check("batch given its own reports: a's report", read(os.path.join(WORK, "out", "a.txt.report")) == a_report)
    # A name elsewhere for a report this run writes.
    os.symlink(os.path.join(WORK, "out", "b.txt.report"), os.path.join(WORK, "alias.txt"))
    run = Run(["-d", "out", "batch/b.txt", "alias.txt"])
    expect("batch given a link to a report it writes", run, 1, out="out/b.txt.report\n",
           err="textfilecheck: 'alias.txt': is the report of 'batch/b.txt' that this run writes; not analysed\n")
    # Names: an emoji; a newline, fine for one report, not for a list of them.
    emoji = fresh("\U0001F600.txt", b"Smile.\n")
    expect("batch of an emoji name", Run(["-d", "out", emoji]), 0, out="out/\U0001F600.txt.report\n")
    check("batch of an emoji name: the report", b"File: " + os.fsencode(emoji) + b"\n" in read(
        os.path.join(WORK, "out", "\U0001F600.txt.report")))
    fresh("new\nline.txt", b"Two lines in a name.\n")
    expect("one report of a name with a newline", Run(["-q", "new\nline.txt", "newline.report"]), 0, err="")
    check("one report of a name with a newline: its File: line",
          b"File: new\nline.txt\n" in read(os.path.join(WORK, "newline.report")))
    expect("batch of a name with a newline", Run(["-d", "out", "new\nline.txt", "batch/a.txt"]), 1,
           out="out/a.txt.report\n",
           err="textfilecheck: 'new?line.txt': a file name with a newline cannot be listed as one line of the "
               "written reports; not analysed\n")
    check("batch of a name with a newline: no report", not os.path.exists(os.path.join(WORK, "out", "new\nline.txt.report")))


def jobs_rows():
    invalid = "textfilecheck: invalid number of jobs: '{}' (1 to 1024)\n" + TRY
    for value in ("0", "1025", "4294967297", "18446744073709551617", "-1"):
        expect(f"-j {value}", Run(["-j", value, "tea.txt", "j.report"]), 2, out="", err=invalid.format(value))
        expect(f"-j {value} with -d", Run(["-j", value, "-d", "jobs", "tea.txt"]), 2, err=invalid.format(value))
    expect("-j 1024", Run(["-q", "-j", "1024", "tea.txt", "j.report"]), 0, err="")
    sep = "\\" if WINDOWS else "/"
    expect("-j 1024 with -d", Run(["-j1024", "-d", "jobs", "tea.txt", "empty.txt"]), 0,
           out=f"jobs{sep}tea.txt.report\njobs{sep}empty.txt.report\n", err="")


def thread_count(args, environment):
    """Threads the program started, as strace counts them."""
    log = os.path.join(WORK, "strace.log")
    subprocess.run(["strace", "-f", "-qq", "-e", "trace=clone,clone3", "-o", log, PROGRAM] + args, cwd=WORK,
                   env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120, check=True)
    with open(log) as f:
        return sum(1 for line in f if "clone" in line and "= -1" not in line and "resumed" not in line)


def thread_rows():
    """-j N bounds the threads of one file's scan too."""
    if shutil.which("strace") is None or subprocess.run(["strace", "-o", "/dev/null", "true"]).returncode != 0:
        print("no strace here: the thread bounds are not counted")
        return
    fresh("large.txt", b"A large text, which the library would split among threads.\n" * 300000)
    environment = dict(os.environ)
    environment.pop("TEXTFILECHECK_THREADS", None)
    # The leak checker of an address-sanitizer build cannot run under a tracer.
    environment["ASAN_OPTIONS"] = environment.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
    one = thread_count(["-q", "-j", "1", "large.txt", "t.report"], environment)
    single = thread_count(["-q", "large.txt", "t.report"], dict(environment, TEXTFILECHECK_THREADS="1"))
    check("-j 1: the scan on one thread, as TEXTFILECHECK_THREADS=1 gives", one == single, f"{one} and {single}")
    over = thread_count(["-q", "-j", "1", "large.txt", "t.report"], dict(environment, TEXTFILECHECK_THREADS="8"))
    check("-j 1 wins over TEXTFILECHECK_THREADS=8", over == one, f"{over} and {one}")
    three = thread_count(["-q", "-j", "3", "large.txt", "t.report"], environment)
    print(f"threads started: {one} with -j 1, {three} with -j 3")
    check("-j 3: at most three scan threads", one < three <= one + 3, f"{three} against {one}")


try:
    fresh("tea.txt", read(os.path.join(GOLDEN, "tea.txt")))
    fresh("empty.txt", b"")
    jobs_rows()
    if not WINDOWS:
        batch_rows()
        write_aside_rows()
    if NATIVE and not WINDOWS:
        same_stream_rows()
        standard_input_rows()
        signal_rows()
        thread_rows()
except Exception:
    crashed()
finally:
    finish()
