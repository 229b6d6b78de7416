#!/usr/bin/env python3
"""Python 3 user of an installed textfilecheck through ctypes.

Usage: client.py LIBRARY WORKDIR EXPECTED_INPUT EXPECTED_REPORT

LIBRARY is the installed shared library, WORKDIR an empty writable folder,
EXPECTED_INPUT and EXPECTED_REPORT a text and the report the library writes
for it under the name tea.txt. ctypes' c_wchar_p is 32-bit on Linux, so the
paths are passed as buffers of UTF-16 code units in the machine's byte order.
"""
import ctypes
import os
import shutil
import sys
import tempfile

SUCCESS = 999
FAILURE = 1
UTF16 = "utf-16-le" if sys.byteorder == "little" else "utf-16-be"

failures = 0


def check(condition, what):
    global failures
    if not condition:
        print(f"python client: FAILED: {what}", file=sys.stderr)
        failures += 1


def utf16(path):
    """A zero-terminated UTF-16 buffer; lone surrogates pass through, so the
    escaped raw bytes U+DC80..U+DCFF of a non-UTF-8 file name survive."""
    return ctypes.create_string_buffer(path.encode(UTF16, "surrogatepass") + b"\0\0")


class Library:
    def __init__(self, file_name):
        self.lib = ctypes.CDLL(file_name)
        self.function = self.lib.TextFileCheck
        self.function.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        self.function.restype = ctypes.c_int32
        self.libc = ctypes.CDLL(None)
        self.libc.fflush.argtypes = [ctypes.c_void_p]

    def call(self, input_path, report_path):
        """Calls TextFileCheck and returns (result, stdout bytes, stderr bytes),
        catching what the library prints on file descriptors 1 and 2."""
        input_buffer, report_buffer = utf16(input_path), utf16(report_path)
        sys.stdout.flush()
        sys.stderr.flush()
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            saved = os.dup(1), os.dup(2)
            os.dup2(out.fileno(), 1)
            os.dup2(err.fileno(), 2)
            try:
                result = self.function(input_buffer, report_buffer)
                self.libc.fflush(None)
            finally:
                os.dup2(saved[0], 1)
                os.dup2(saved[1], 2)
                os.close(saved[0])
                os.close(saved[1])
            out.seek(0)
            err.seek(0)
            return result, out.read(), err.read()


def progress(input_name, report_name):
    return (f"Analyzing file: {input_name}\nPlease wait...\n\n"
            f"Analysis complete!\nReport saved to: {report_name}\n").encode()


def main():
    if len(sys.argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    library_name, workdir, text_name, expected_name = sys.argv[1:]
    library = Library(library_name)
    with open(expected_name, "rb") as f:
        expected = f.read()
    os.chdir(workdir)
    shutil.copyfile(text_name, "tea.txt")

    result, out, err = library.call("tea.txt", "tea.report")
    check(result == SUCCESS, f"analysis returns 999, got {result}")
    check(out == progress("tea.txt", "tea.report"), f"progress lines, got {out!r}")
    check(err == b"", f"nothing on stderr, got {err!r}")
    with open("tea.report", "rb") as f:
        check(f.read() == expected, "report equals the expected one")

    result, out, err = library.call("missing.txt", "never.report")
    check(result == FAILURE, f"missing input returns 1, got {result}")
    check(out == b"", "missing input: nothing on stdout")
    check(err == b"Error: Cannot open file 'missing.txt'\n", f"missing input message, got {err!r}")
    check(not os.path.exists("never.report"), "missing input creates no report")

    result, out, err = library.call("tea.txt", "no-such-folder/x.report")
    check(result == FAILURE, "report in a missing folder returns 1")
    check(err == b"Error: Cannot create output file 'no-such-folder/x.report'\n", f"create message, got {err!r}")

    # Characters outside ASCII, one of them outside the BMP (a surrogate pair
    # in UTF-16), reach the file system as UTF-8 and appear so in the report.
    name = "th\u00e9-\U0001F375.txt"
    shutil.copyfile("tea.txt", name)
    result, out, err = library.call(name, "wide.report")
    check(result == SUCCESS, "non-ASCII input name returns 999")
    with open("wide.report", "rb") as f:
        check(f.read() == expected.replace(b"File: tea.txt\n", f"File: {name}\n".encode()),
              "non-ASCII name shown as UTF-8 in the report")

    # A file name that is not UTF-8: the byte 0xFF travels as U+DCFF.
    raw = b"raw\xffname.txt"
    shutil.copyfile("tea.txt", raw)
    result, out, err = library.call(raw.decode("utf-8", "surrogateescape"), "raw.report")
    check(result == SUCCESS, "non-UTF-8 input name returns 999")
    with open("raw.report", "rb") as f:
        check(f.read() == expected.replace(b"File: tea.txt\n", b"File: " + raw + b"\n"),
              "raw byte name shown unchanged in the report")

    if failures:
        return 1
    print(f"python client: {library_name}: 999 and 1 as expected, reports equal")
    return 0


if __name__ == "__main__":
    sys.exit(main())
