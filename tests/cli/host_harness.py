"""What the host program's tests share: the program under test, its
emulator, the golden reports, one work folder, and rows that run the program
once each and check what it did.

Imported by the test scripts, which are started as
    SCRIPT PROGRAM GOLDEN_DIR VERSION
Environment: TEXTFILECHECK_RUNNER, the emulator that starts PROGRAM in a
cross build (split at spaces); TEXTFILECHECK_WINDOWS=1 for a Windows PROGRAM,
whose console lines and reports end in CR LF and whose paths differ;
TEXTFILECHECK_LIBRARY, the shared library PROGRAM loads (Linux), which rows
run as another user get a copy of.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

PROGRAM, GOLDEN, VERSION = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3]
RUNNER = os.environ.get("TEXTFILECHECK_RUNNER", "").split()
LIBRARY = os.environ.get("TEXTFILECHECK_LIBRARY")
WINDOWS = os.environ.get("TEXTFILECHECK_WINDOWS") == "1"
NATIVE = not RUNNER  # descriptors reach the program itself, not an emulator
TRY = "Try 'textfilecheck --help' for more information.\n"


def path_limit():
    """TEXTFILECHECK_PATH_LIMIT, the longest path the library takes with its
    zero, as the public header gives it for PROGRAM's platform: bytes on
    Linux, UTF-16 units on Windows."""
    header = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "include", "textfilecheck",
                          "textfilecheck.h")
    with open(header) as stream:
        windows, other = re.search(r"#if defined\(_WIN32\)\n#define TEXTFILECHECK_PATH_LIMIT (\d+)\n#else\n"
                                   r"#define TEXTFILECHECK_PATH_LIMIT (\d+)\n", stream.read()).groups()
    return int(windows if WINDOWS else other)


def golden(name):
    with open(os.path.join(GOLDEN, name), "rb") as f:
        data = f.read()
    return data.replace(b"\n", b"\r\n") if WINDOWS else data


def text(data):
    """Console bytes as text with LF line ends."""
    return data.replace(b"\r\n", b"\n").decode("utf-8", "surrogateescape")


def read(path):
    with open(path, "rb") as f:
        return f.read()


def without_file_line(report):
    return re.sub(rb"^File: [^\r\n]*", b"File:", report, count=1, flags=re.M)


class Run:
    def __init__(self, args, stdin=b"", stdout_file=None, close=(), prefix=(), program=None, runner=None):
        def close_descriptors():
            for descriptor in close:
                os.close(descriptor)

        out = open(stdout_file, "wb") if stdout_file else subprocess.PIPE
        runner = RUNNER if runner is None else runner
        completed = subprocess.run(list(prefix) + runner + [program or PROGRAM] + list(args), input=stdin, stdout=out,
                                   stderr=subprocess.PIPE, cwd=WORK, timeout=120,
                                   preexec_fn=close_descriptors if close else None)
        if stdout_file:
            out.close()
        self.status = completed.returncode
        self.raw_out = completed.stdout or b""
        self.out = text(self.raw_out)
        self.err = text(completed.stderr)


failures = []
passes = 0


def check(name, condition, detail=""):
    global passes
    if condition:
        passes += 1
    else:
        failures.append(name)
        print(f"FAILED: {name} {detail}", file=sys.stderr)


def expect(name, run, status, out=None, err=None, err_re=None, out_re=None):
    """One row: the exit status and, where given, the exact or matching texts."""
    check(f"{name}: exit status", run.status == status, f"got {run.status}, err {run.err!r}")
    if out is not None:
        check(f"{name}: standard output", run.out == out, f"got {run.out!r}")
    if out_re is not None:
        check(f"{name}: standard output", re.search(out_re, run.out, re.S) is not None, f"got {run.out!r}")
    if err is not None:
        check(f"{name}: standard error", run.err == err, f"got {run.err!r}")
    if err_re is not None:
        check(f"{name}: standard error", re.search(err_re, run.err, re.S) is not None, f"got {run.err!r}")


def fresh(name, content):
    path = os.path.join(WORK, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(content)
    return path


def console(input_name, report_name):
    return (f"Analyzing file: {input_name}\nPlease wait...\n\n"
            f"Analysis complete!\nReport saved to: {report_name}\n")


def terminal_screen(data):
    """The lines a terminal shows after data, and the line the cursor is on:
    a carriage return goes back to the start of the line, ESC [ K erases
    from the cursor to the end of the line, a newline starts the next line
    (the terminal's line discipline turns LF into CR LF)."""
    lines, line, column, at = [], bytearray(), 0, 0
    while at < len(data):
        if data.startswith(b"\x1b[K", at):
            del line[column:]
            at += 3
            continue
        byte = data[at]
        at += 1
        if byte == 13:
            column = 0
        elif byte == 10:
            lines.append(bytes(line).decode("utf-8", "surrogateescape"))
            line, column = bytearray(), 0
        else:
            if column < len(line):
                line[column] = byte
            else:
                line.append(byte)
            column += 1
    return lines, bytes(line).decode("utf-8", "surrogateescape")


def run_on_terminal(args, stdout_on_terminal=True, columns=0):
    """Runs the program with standard error (and output) on a new pseudo-
    terminal, of the given width if any; returns the exit status, what the
    terminal received, and the standard output when it is a pipe."""
    import fcntl
    import pty
    import struct
    import termios
    master, slave = pty.openpty()
    if columns:
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 24, columns, 0, 0))
    child = subprocess.Popen([PROGRAM] + args, cwd=WORK, stdout=slave if stdout_on_terminal else subprocess.PIPE,
                             stderr=slave)
    os.close(slave)
    received = b""
    while True:
        try:
            chunk = os.read(master, 4096)
        except OSError:  # the end of the terminal's output
            break
        if not chunk:
            break
        received += chunk
    os.close(master)
    status = child.wait()
    out = b"" if stdout_on_terminal else child.stdout.read()
    return status, received, out


# One work folder per script, which other users may enter wherever the
# checkout is (mkdtemp makes it 0700).
WORK = tempfile.mkdtemp()
os.chmod(WORK, 0o755)


def crashed():
    """For an except clause: a script that stopped half-way has failed."""
    import traceback
    traceback.print_exc()
    failures.append("the script stopped")


def finish():
    """Removes the work folder, prints the count and exits with the result."""
    for root, dirs, _ in os.walk(WORK):
        for d in dirs:
            os.chmod(os.path.join(root, d), 0o755)
    shutil.rmtree(WORK, ignore_errors=True)
    print(f"{passes} passed, {len(failures)} failed")
    sys.exit(1 if failures else 0)


class OtherUser:
    """Runs the program as the user nobody when the test runs as root (root
    may read anything), else as the user running the test. nobody cannot
    enter a checkout or build folder that only its owner may enter, so it
    runs a copy of the program and its library in the work folder."""

    def __init__(self):
        self.prefix, self.program, self.runner = [], None, list(RUNNER)
        if os.geteuid() != 0:
            return
        self.prefix = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]
        copies = os.path.join(WORK, "bin")
        os.mkdir(copies)
        self.program = shutil.copy2(PROGRAM, copies)
        if LIBRARY:
            shutil.copy2(LIBRARY, copies)
            self.prefix += ["env", "LD_LIBRARY_PATH=" + copies]
            # A dynamic loader started by hand (the i686 build's emulator)
            # searches its --library-path instead of LD_LIBRARY_PATH.
            if "--library-path" in self.runner:
                where = self.runner.index("--library-path") + 1
                self.runner[where] = copies + ":" + self.runner[where]

    def run(self, args, **options):
        return Run(args, prefix=self.prefix, program=self.program, runner=self.runner, **options)


