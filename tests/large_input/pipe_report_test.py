#!/usr/bin/env python3
"""Runs the host program on more than 2 GiB of text read from a named pipe.

Usage: pipe_report_test.py PROGRAM [--bytes N] [--timeout SECONDS]

The text is made here, as it is written: lines of known words from a fixed
vocabulary, joined by hyphens and spaces, each line capitalised, ended by a
full stop and at most 78 bytes long, with a blank line now and then. While
the lines are made, every figure the report shows for them is counted:
lines, blank lines, words, characters with and without whitespace, letters
by case, hyphens, full stops, the line lengths and every word's count. The
text goes into a FIFO, so no disk holds it, and the host program analyses
the FIFO. The report must show exactly those figures, also those beyond
2^31 that a 32-bit counter could not hold. The whole run is bounded by
--timeout; the test fails when it is exceeded.
"""

import argparse
import collections
import os
import random
import re
import stat
import subprocess
import sys
import tempfile
import time

BLOCKS = 64
BLOCK_BYTES = 64 * 1024
SEED = 2147483648
# Weights decide the word counts; all differ, so the most frequent words
# have distinct counts and the report's top twenty are well defined.
VOCABULARY = [
    ("the", 60), ("tea", 55), ("is", 50), ("ready", 46), ("and", 43), ("of", 40), ("kettle", 37), ("cup", 35),
    ("milk", 33), ("sugar", 31), ("pot", 29), ("leaf", 27), ("green", 25), ("black", 23), ("steep", 21),
    ("water", 19), ("boil", 18), ("pour", 17), ("warm", 16), ("spoon", 15), ("saucer", 14), ("biscuit", 13),
    ("lemon", 12), ("honey", 11), ("mug", 10), ("brew", 9), ("strainer", 8), ("infusion", 7), ("oolong", 6),
    ("darjeeling", 5), ("assam", 4), ("ceylon", 3), ("chamomile", 2), ("rooibos", 1),
]
MAX_LINE = 78  # bytes before the newline: every line stays one piece of fgets(buffer, 80, stream)


class Figures:
    def __init__(self):
        self.lines = self.blank = self.words = 0
        self.visible = self.examined = self.spaces = 0
        self.upper = self.lower = self.hyphens = self.periods = 0
        self.longest_line = 0
        self.shortest_line = None
        self.counts = collections.Counter()

    def add(self, other, times=1):
        for name in ("lines", "blank", "words", "visible", "examined", "spaces", "upper", "lower", "hyphens",
                     "periods"):
            setattr(self, name, getattr(self, name) + times * getattr(other, name))
        self.longest_line = max(self.longest_line, other.longest_line)
        if other.shortest_line is not None:
            self.shortest_line = min(self.shortest_line or other.shortest_line, other.shortest_line)
        for word, count in other.counts.items():
            self.counts[word] += times * count


def make_line(rng, figures):
    """One non-blank line, counted as it is put together."""
    words = [w for w, _ in VOCABULARY]
    weights = [weight for _, weight in VOCABULARY]
    parts = []
    length = 0
    while True:
        word = rng.choices(words, weights)[0]
        separator = "" if not parts else rng.choice("--- ")
        if length + len(separator) + len(word) + 1 > MAX_LINE:  # + 1 for the full stop
            break
        if separator:
            parts.append(separator)
            if separator == " ":
                figures.spaces += 1
            else:
                figures.hyphens += 1
        if not parts:
            word_text = word[0].upper() + word[1:]
            figures.upper += 1
            figures.lower += len(word) - 1
        else:
            word_text = word
            figures.lower += len(word)
        parts.append(word_text)
        length += len(separator) + len(word)
        figures.words += 1
        figures.counts[word] += 1
    parts.append(".")
    figures.periods += 1
    length += 1
    line = "".join(parts)
    assert len(line) == length <= MAX_LINE
    figures.lines += 1
    figures.visible += length - line.count(" ")
    figures.examined += length + 1
    figures.longest_line = max(figures.longest_line, length)
    figures.shortest_line = length if figures.shortest_line is None else min(figures.shortest_line, length)
    return line + "\n"


def make_block(rng):
    figures = Figures()
    text = []
    size = 0
    while size < BLOCK_BYTES:
        if rng.randrange(12) == 0:
            line = "\n"
            figures.lines += 1
            figures.blank += 1
            figures.examined += 1
        else:
            line = make_line(rng, figures)
        text.append(line)
        size += len(line)
    return "".join(text).encode("ascii"), figures


def open_fifo_for_writing(path, host, deadline):
    """Opens the FIFO once the host has opened it for reading."""
    while True:
        try:
            fd = os.open(path, os.O_WRONLY | os.O_NONBLOCK)
            break
        except OSError:
            if host.poll() is not None or time.monotonic() > deadline:
                return None
            time.sleep(0.01)
    os.set_blocking(fd, True)
    try:
        import fcntl
        fcntl.fcntl(fd, fcntl.F_SETPIPE_SZ, 1024 * 1024)
    except (ImportError, AttributeError, OSError):
        pass  # a larger pipe only saves context switches
    return os.fdopen(fd, "wb")


def report_figure(report, label):
    match = re.search(r"^  " + re.escape(label) + r":\s+(\d+)", report, re.MULTILINE)
    return int(match.group(1)) if match else None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program")
    parser.add_argument("--bytes", type=int, default=2**31 + 2**28)
    parser.add_argument("--timeout", type=float, default=300.0)
    args = parser.parse_args()
    deadline = time.monotonic() + args.timeout

    rng = random.Random(SEED)
    blocks = [make_block(rng) for _ in range(BLOCKS)]
    order = rng.choices(range(BLOCKS), k=args.bytes // BLOCK_BYTES + 1)
    written = Figures()
    for index, times in collections.Counter(order).items():
        written.add(blocks[index][1], times)
    if args.bytes > 2**31 and not (written.examined > 2**31 and written.visible > 2**31):
        print("pipe test: the text would not carry the character counters past 2^31", file=sys.stderr)
        return 1

    with tempfile.TemporaryDirectory(prefix="textfilecheck-pipe-") as folder:
        fifo = os.path.join(folder, "input.fifo")
        report_path = os.path.join(folder, "report.txt")
        os.mkfifo(fifo)
        with open(os.path.join(folder, "console.txt"), "wb") as console:
            host = subprocess.Popen([args.program, fifo, report_path], stdout=console, stderr=subprocess.STDOUT)
            try:
                stream = open_fifo_for_writing(fifo, host, deadline)
                if stream is None:
                    print("pipe test: the host program never opened the FIFO", file=sys.stderr)
                    return 1
                with stream:
                    for index in order:
                        if time.monotonic() > deadline:
                            print("pipe test: out of time while writing", file=sys.stderr)
                            return 1
                        stream.write(blocks[index][0])
                status = host.wait(timeout=max(1.0, deadline - time.monotonic()))
            except subprocess.TimeoutExpired:
                print("pipe test: the host program did not finish in time", file=sys.stderr)
                return 1
            finally:
                if host.poll() is None:
                    host.kill()
                    host.wait()
        if status != 0:
            print(f"pipe test: the host program exited with {status}", file=sys.stderr)
            sys.stderr.write(open(os.path.join(folder, "console.txt"), errors="replace").read())
            return 1
        with open(report_path, encoding="ascii", errors="replace") as stream:
            report = stream.read()

    expected = {
        "Total Lines": written.lines,
        "Blank Lines": written.blank,
        "Non-blank Lines": written.lines - written.blank,
        "Total Words": written.words,
        "Unique Words": len(written.counts),
        "Total Characters": written.visible,  # the first of the two lines: without whitespace
        "Total Whitespace": written.spaces,
        "Total Sentences": written.periods,
        "Total Paragraphs": written.blank + 1,
        "Uppercase Letters": written.upper,
        "Lowercase Letters": written.lower,
        "Periods (.)": written.periods,
        "Hyphens (-)": written.hyphens,
        "Longest Line Length": written.longest_line,
        "Shortest Line Length": written.shortest_line,
    }
    failures = []
    for label, value in expected.items():
        shown = report_figure(report, label)
        if shown != value:
            failures.append(f"{label}: report {shown}, written {value}")
    including = re.search(r"^  Total Characters:\s+(\d+) \(including", report, re.MULTILINE)
    if not including or int(including.group(1)) != written.examined:
        failures.append(f"Total Characters (including): report {including and including.group(1)}, "
                        f"written {written.examined}")
    listed = dict((word, int(count)) for word, count in re.findall(r"^  \d+\. ([a-z]+) \((\d+)\)$", report,
                                                                    re.MULTILINE))
    top = [word for word, _ in written.counts.most_common(20)]
    if sorted(listed) != sorted(top):
        failures.append(f"top twenty words: report {sorted(listed)}, written {sorted(top)}")
    for word in top:
        if listed.get(word) != written.counts[word]:
            failures.append(f"count of {word!r}: report {listed.get(word)}, written {written.counts[word]}")
    if failures:
        print("pipe test: the report disagrees with the text written:", file=sys.stderr)
        for failure in failures:
            print("  " + failure, file=sys.stderr)
        return 1
    print(f"pipe test: {written.examined} bytes through a FIFO, {written.lines} lines, {written.words} words, "
          f"{written.visible} visible characters: every figure as written")
    return 0


if __name__ == "__main__":
    sys.exit(main())
