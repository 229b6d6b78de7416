#!/usr/bin/env python3
"""JSON reports of whole analyses: the host's --format=json, which has the
library write the text report and reads it back with the table-driven
reader. Each JSON must validate against the JSON Schema and hold every
figure and every listed character and word of the text report of the same
input with the same digits, read here from the text by a parser of this
test's own.

Usage: report_json_test.py PROGRAM SCHEMA MAKE_TEXT
Environment: TEXTFILECHECK_RUNNER, the emulator that starts PROGRAM in a
cross build (split at spaces); TEXTFILECHECK_WINDOWS=1 for a Windows
PROGRAM, whose text reports end their lines in CR LF.
"""
import json
import os
import random
import re
import subprocess
import sys
import tempfile

import jsonschema

PROGRAM, SCHEMA, MAKE_TEXT = sys.argv[1:4]
PROGRAM = os.path.abspath(PROGRAM)
RUNNER = os.environ.get("TEXTFILECHECK_RUNNER", "").split()
WINDOWS = os.environ.get("TEXTFILECHECK_WINDOWS") == "1"
with open(SCHEMA, encoding="utf-8") as f:
    VALIDATOR = jsonschema.Draft202012Validator(json.load(f))
jsonschema.Draft202012Validator.check_schema(VALIDATOR.schema)

# "  Label:   VALUE rest": a labelled line of the fixed sections.
LABELLED = re.compile(rb"  [^:\n]+(?:\(.\))?[^:\n]*:\s+(-?[0-9]+(?:\.[0-9]+)?|[A-Z][^\n]*\))(?: [^\n]*|%[^\n]*)?")
CHARACTER = re.compile(rb"  ([0-9]+)\. '(.)':\s+([0-9]+\.[0-9]{2})% \(([0-9]+) times\)", re.S)
WORD = re.compile(rb"  ([0-9]+)\. (\S+) \(([0-9]+)\)")


def text_figures(report):
    """The value texts of the labelled lines in order, the characters and
    the words of the listings, from the report's lines."""
    body = report[report.index(b"\n\nBASIC STATISTICS:\n") + 2 :]
    values, characters, words = [], [], []
    listing = None
    for line in body.split(b"\n"):
        if line == b"=" * 70:
            break
        if line.endswith(b":") and not line.startswith(b" "):
            listing = line
            continue
        if listing == b"TOP 10 MOST FREQUENT CHARACTERS:" and line:
            match = CHARACTER.fullmatch(line)
            assert match, line
            characters.append((match.group(2)[0], match.group(3).decode(), match.group(4).decode()))
        elif listing in (b"UNIQUE WORDS:", b"TOP 20 MOST FREQUENT UNIQUE WORDS:") and line:
            match = WORD.fullmatch(line)
            assert match, line
            words.append((match.group(2).decode(), match.group(3).decode()))
        elif listing is not None and line.startswith(b"  "):
            match = LABELLED.fullmatch(line)
            assert match, line
            values.append(match.group(1).decode())
    return values, characters, words


def check(name, data, work):
    source = "input.txt"
    with open(os.path.join(work, source), "wb") as f:
        f.write(data)
    subprocess.run(RUNNER + [PROGRAM, "-q", source, "input.report"], check=True, cwd=work)
    text = open(os.path.join(work, "input.report"), "rb").read()
    if WINDOWS:  # written in text mode; the JSON is not
        assert b"\n" not in text.replace(b"\r\n", b""), f"{name}: a line of the text report without CR LF"
        text = text.replace(b"\r\n", b"\n")
    out = subprocess.run(RUNNER + [PROGRAM, "-q", "--format=json", source, "-"], check=True, cwd=work,
                         stdout=subprocess.PIPE).stdout
    assert out.endswith(b"\n") and out.count(b"\n") == 1, f"{name}: not one line"
    exact = json.loads(out, parse_float=str, parse_int=str)
    VALIDATOR.validate(json.loads(out))

    values, characters, words = text_figures(text)
    keys = [key for key in VALIDATOR.schema["properties"] if key not in ("$schema", "input_path", "input_path_hex")]
    scalars = [exact[key] for key in keys if not isinstance(exact[key], list) and exact[key] is not None]
    assert scalars == values, f"{name}: JSON figures {scalars} differ from the text's {values}"
    assert exact["input_path"] == source and exact["input_path_hex"] is None, name
    listed = [(int(c["byte"]), c["percent"], c["count"]) for c in exact["top_characters"] or []]
    assert listed == characters, f"{name}: characters {listed} != {characters}"
    for entry in exact["top_characters"] or []:
        byte = int(entry["byte"])
        assert entry["char"] == (chr(byte) if byte < 128 else None), entry
    listed_words = [(w["word"], w["count"]) for w in exact["top_words"] or []]
    assert listed_words == words, f"{name}: words {listed_words} != {words}"
    for key in keys:
        if exact[key] is None:
            assert key.endswith(("_percentage", "_ratio")) or key in ("top_characters", "top_words"), (name, key)
    print(f"ok: {name}: {len(values)} figures, {len(characters)} characters, {len(words)} words")


def main():
    corpus = subprocess.run([sys.executable, MAKE_TEXT, "--bytes", str(6 * 1024 * 1024)], check=True,
                            stdout=subprocess.PIPE).stdout
    generator = random.Random(22)
    inputs = [
        ("tea", b"Tea is ready.\n"),
        ("empty file", b""),
        ("no final newline", b"The last line has no newline"),
        ("no letters", b"12 34, 56.\n"),
        ("random bytes", bytes(generator.randrange(256) for _ in range(50000))),
        ("more than twenty words", b" ".join(b"w%d" % i for i in range(300)) + b".\n"),
        ("6 MB corpus", corpus),
    ]
    golden = os.path.join(os.path.dirname(os.path.abspath(__file__)), "golden")
    for name in sorted(os.listdir(golden)):
        if name.endswith(".json"):
            with open(os.path.join(golden, name), "rb") as f:
                VALIDATOR.validate(json.loads(f.read()))
            print(f"ok: {name} validates")
    with tempfile.TemporaryDirectory() as work:
        for name, data in inputs:
            check(name, data, work)


main()
