"""The shared library in this package, and one call of TextFileCheck with
its console lines kept off the process's standard output or let through.

The library writes its console lines with C stdio to descriptors 1 and 2,
which belong to the whole process. To catch them, a call points both
descriptors at files of its own and restores them afterwards. `CONSOLE_LOCK`
serialises every call that does so; whatever other threads write to
descriptor 1 or 2 meanwhile is held back and written out once the call has
restored them, without the library's lines. Those are found as the library
writes them; if C stdio is unbuffered (PYTHONUNBUFFERED does that) the
library writes a line in pieces, and when another thread's output falls
between the pieces the line cannot be told apart and is written out too.
"""
from __future__ import annotations

import ctypes
import glob
import os
import sys
import tempfile
import threading
from typing import NamedTuple, Optional, Union

PathArgument = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]

SUCCESS = 999
FAILURE = 1

_UTF16 = "utf-16-le" if sys.byteorder == "little" else "utf-16-be"

CONSOLE_LOCK = threading.Lock()


def _load() -> ctypes.CDLL:
    here = os.path.dirname(os.path.abspath(__file__))
    found = glob.glob(os.path.join(here, "libtextfilecheck.so.*"))
    if len(found) != 1:
        raise ImportError(f"textfilecheck: expected one libtextfilecheck.so.* in {here}, found {found}")
    library = ctypes.CDLL(found[0])
    library.TextFileCheck.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    library.TextFileCheck.restype = ctypes.c_int32
    return library


_LIBRARY = _load()
_LIBC = ctypes.CDLL(None)
_LIBC.fflush.argtypes = [ctypes.c_void_p]
_LIBC.fflush.restype = ctypes.c_int


def file_system_bytes(path: PathArgument) -> bytes:
    """The path as the bytes the file system gets, as os.fsencode gives them;
    refuses a zero byte, which would end the path early."""
    encoded = os.fsencode(path)
    if b"\0" in encoded:
        raise ValueError(f"embedded null byte in path {path!r}")
    return encoded


def to_utf16(encoded: bytes) -> "ctypes.Array[ctypes.c_char]":
    """The library's argument for a path: zero-terminated UTF-16 in the
    machine's byte order, in a buffer of its own (aligned for char16_t).
    Bytes that are not UTF-8 become lone surrogates U+DC80..U+DCFF, which
    the library turns back into those bytes."""
    units = encoded.decode("utf-8", "surrogateescape").encode(_UTF16, "surrogatepass")
    return ctypes.create_string_buffer(units + b"\0\0", len(units) + 2)


class Outcome(NamedTuple):
    result: int
    # The library's error line without its newline, or None.
    error_line: Optional[bytes]


_ERROR_FORMATS = (
    (b"Error: Cannot open file '%s'\n", "input"),
    (b"Error: Cannot create output file '%s'\n", "report"),
    (b"Error: Cannot read file '%s'\n", "input"),
    (b"Error: Cannot write output file '%s'\n", "report"),
)


def _cut(captured: bytes, line: bytes) -> Optional[bytes]:
    """captured without the first occurrence of line, or None without one."""
    at = captured.find(line)
    return None if at < 0 else captured[:at] + captured[at + len(line) :]


# Writes of at most this many bytes to a pipe are never mixed with others.
_PIPE_BUF = 4096


def _write_all(descriptor: int, data: bytes) -> None:
    """Writes data in pieces that end at a newline where they can and are
    small enough that a pipe takes each whole: lines that other threads
    write meanwhile then fall between lines of this output, not into them."""
    while data:
        cut = data.rfind(b"\n", 0, _PIPE_BUF) + 1 if len(data) > _PIPE_BUF else len(data)
        piece = data[: cut or _PIPE_BUF]
        written = os.write(descriptor, piece)
        data = data[written:]


class _Redirect:
    """Points a descriptor at an anonymous temporary file and back."""

    def __init__(self, descriptor: int) -> None:
        self.descriptor = descriptor
        self.file = tempfile.TemporaryFile()
        self.saved = os.dup(descriptor)
        os.dup2(self.file.fileno(), descriptor)

    def restore(self) -> bytes:
        """Puts the descriptor back and returns what was written to it."""
        os.dup2(self.saved, self.descriptor)
        os.close(self.saved)
        self.file.seek(0)
        captured = self.file.read()
        self.file.close()
        return captured


def call(input_path: bytes, report_path: bytes, quiet: bool) -> Outcome:
    """Runs TextFileCheck on two file-system paths.

    Standard error is caught in both modes, so that the library's error line
    can become an exception's message; with quiet=False it is written out
    again at once, with quiet=True the library's lines on both descriptors
    are dropped. Anything else written to the caught descriptors while the
    call ran (by other threads) is written out after it.
    """
    input_argument, report_argument = to_utf16(input_path), to_utf16(report_path)
    with CONSOLE_LOCK:
        for stream in (sys.stdout, sys.stderr):
            if stream is not None:
                stream.flush()
        _LIBC.fflush(None)
        redirects = [_Redirect(2)]
        try:
            if quiet:
                redirects.append(_Redirect(1))
            result = _LIBRARY.TextFileCheck(input_argument, report_argument)
        finally:
            _LIBC.fflush(None)
            captured = [redirect.restore() for redirect in redirects]

        error_line = None
        if result != SUCCESS:
            paths = {"input": input_path, "report": report_path}
            for format_, which in _ERROR_FORMATS:
                line = format_.replace(b"%s", paths[which])
                rest = _cut(captured[0], line)
                if rest is not None:
                    error_line = line[:-1]
                    if quiet:
                        captured[0] = rest
                    break
        # Still under the lock, so that what is written out here cannot fall
        # into the files of the next call.
        if quiet:
            progress = (
                b"Analyzing file: " + input_path + b"\nPlease wait...\n\n",
                b"Analysis complete!\nReport saved to: " + report_path + b"\n",
            )
            for line in progress:
                rest = _cut(captured[1], line)
                if rest is not None:
                    captured[1] = rest
            _write_all(1, captured[1])
        _write_all(2, captured[0])
    return Outcome(result, error_line)
