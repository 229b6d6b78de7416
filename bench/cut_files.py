#!/usr/bin/env python3
"""Cut a text into many small files, as the batch benchmarks read them.

Usage:
    cut_files.py SOURCE FOLDER COUNT

Writes COUNT files FOLDER/f00000.txt, ... of 1 to 20 KB each (sizes from a
fixed seed), cut from SOURCE in order and starting over at its end, so that
the same SOURCE and COUNT always give the same files.
"""

import os
import random
import sys

SEED = 20261222


def cut_files(source, folder, count):
    with open(source, "rb") as f:
        text = f.read()
    sizes = random.Random(SEED)
    at = 0
    for index in range(count):
        size = sizes.randint(1000, 20000)
        piece = text[at:at + size]
        at += size
        if len(piece) < size:  # start over at the beginning of the text
            at = size - len(piece)
            piece += text[:at]
        with open(os.path.join(folder, "f%05d.txt" % index), "wb") as out:
            out.write(piece)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    cut_files(sys.argv[1], sys.argv[2], int(sys.argv[3]))
