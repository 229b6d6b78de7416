#!/usr/bin/env python3
"""The host's reports as data, run as a user runs them: --format=json for one
file, through "-" and with -d; --summary=FILE as CSV and JSON Lines, with
-d and alone, to a file and to "-"; the rule for replacing an existing
JSON report or summary. Every JSON document written validates against the
JSON Schema; CSV rows go through Python's csv module and pandas.

Usage: report_data_test.py PROGRAM GOLDEN_DIR SCHEMA
Environment: TEXTFILECHECK_RUNNER, the emulator that starts PROGRAM in a
cross build (split at spaces); TEXTFILECHECK_WINDOWS=1 for a Windows
PROGRAM, whose console lines and text reports end in CR LF, whose -d paths
take a backslash and whose file names hold no quote or line end.
"""
import csv
import io
import json
import os
import re
import subprocess
import sys
import tempfile

import jsonschema
import pandas

PROGRAM, GOLDEN, SCHEMA = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3]
RUNNER = os.environ.get("TEXTFILECHECK_RUNNER", "").split()
WINDOWS = os.environ.get("TEXTFILECHECK_WINDOWS") == "1"
SEPARATOR = "\\" if WINDOWS else "/"
with open(SCHEMA, encoding="utf-8") as f:
    SCHEMA_DOCUMENT = json.load(f)
REPORT_VALIDATOR = jsonschema.Draft202012Validator(SCHEMA_DOCUMENT)
ROW_VALIDATOR = jsonschema.Draft202012Validator(
    {"$ref": SCHEMA_DOCUMENT["$id"] + "#/$defs/summary_row"},
    resolver=jsonschema.RefResolver(SCHEMA_DOCUMENT["$id"], SCHEMA_DOCUMENT, store={SCHEMA_DOCUMENT["$id"]: SCHEMA_DOCUMENT}),
)
FIGURE_KEYS = [k for k in SCHEMA_DOCUMENT["$defs"]["summary_row"]["properties"]]

failures = 0


def check(condition, what, detail=None):
    global failures
    print(("ok: " if condition else "FAILED: ") + what + ("" if condition or detail is None else f" ({detail!r})"))
    if not condition:
        failures += 1


def run(*args, cwd, stdin=None):
    return subprocess.run(RUNNER + [PROGRAM, *args], cwd=cwd, input=stdin, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=300)


def lines(data):
    """Console bytes with LF line ends."""
    return data.replace(b"\r\n", b"\n")


def golden(name):
    """A golden file; a text report with the line ends the program writes."""
    with open(os.path.join(GOLDEN, name), "rb") as f:
        data = f.read()
    return data.replace(b"\n", b"\r\n") if WINDOWS and name.endswith(".report") else data


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def valid_report(data):
    try:
        REPORT_VALIDATOR.validate(json.loads(data))
        return data.endswith(b"}\n") and data.count(b"\n") == 1
    except jsonschema.ValidationError as error:
        print(error)
        return False


def json_of_one_file(work):
    write(os.path.join(work, "tea.txt"), golden("tea.txt"))
    done = run("--format=json", "tea.txt", "tea.json", cwd=work)
    check(done.returncode == 0 and read(os.path.join(work, "tea.json")) == golden("tea.json"),
          "--format=json INPUT REPORT writes the golden JSON")
    check(b"Report saved to: tea.json\n" in lines(done.stdout), "the progress lines name the JSON report")
    check(valid_report(read(os.path.join(work, "tea.json"))), "the JSON report validates against the schema")

    done = run("--format=json", "tea.txt", "-", cwd=work)
    check(done.returncode == 0 and done.stdout == golden("tea.json"), "--format=json INPUT - writes the JSON alone")
    check(b"Analyzing file: tea.txt" in done.stderr, "... and the progress lines to standard error")

    done = run("-q", "--format=json", "-", "-", cwd=work, stdin=b"")
    check(done.returncode == 0 and valid_report(done.stdout) and json.loads(done.stdout)["top_words"] is None,
          "standard input to standard output: an empty text's JSON, listings null")

    done = run("-d", "out", "--format=json", "tea.txt", cwd=work)
    report = os.path.join(work, "out", "tea.txt.json")
    check(done.returncode == 0 and lines(done.stdout) == f"out{SEPARATOR}tea.txt.json\n".encode()
          and read(report) == golden("tea.json"),
          "-d DIR --format=json writes DIR/NAME.json and lists it")
    check(not os.path.exists(os.path.join(work, "out", "tea.txt.report")), "... and no text report")

    # Replacing: a JSON report of ours goes without --force, another file not.
    check(run("--format=json", "tea.txt", "tea.json", cwd=work).returncode == 0, "an existing JSON report is replaced")
    write(os.path.join(work, "notes.json"), b'{"mine": true}\n')
    done = run("--format=json", "tea.txt", "notes.json", cwd=work)
    check(done.returncode == 1 and read(os.path.join(work, "notes.json")) == b'{"mine": true}\n'
          and b"exists and is not a report; use --force" in done.stderr, "another JSON file is refused")
    check(run("-f", "--format=json", "tea.txt", "notes.json", cwd=work).returncode == 0
          and read(os.path.join(work, "notes.json")) == golden("tea.json"), "... and replaced with --force")
    # A text report may replace a JSON report of ours, and the other way round.
    check(run("-q", "tea.txt", "tea.json", cwd=work).returncode == 0
          and read(os.path.join(work, "tea.json")) == golden("tea.report"), "a text report replaces a JSON report")
    check(run("-q", "--format=json", "tea.txt", "tea.json", cwd=work).returncode == 0, "... and the other way round")

    done = run("--format=xml", "tea.txt", "x", cwd=work)
    check(done.returncode == 2 and b"invalid format: 'xml' (text or json)" in done.stderr, "an unknown format is refused")

    if not WINDOWS:  # a Windows name is UTF-16, never bytes that are not UTF-8
        name = b"caf\xe9.txt"
        write(os.path.join(work.encode(), name), b"Cafe.\n")
        done = subprocess.run([*(arg.encode() for arg in RUNNER), PROGRAM.encode(), b"-q", b"--format=json", name,
                               b"-"], cwd=work, stdout=subprocess.PIPE)
        document = json.loads(done.stdout)
        check(document["input_path"] == "caf\ufffd.txt" and bytes.fromhex(document["input_path_hex"]) == name,
              "a name that is not UTF-8: text with U+FFFD and its bytes in hex")


def names_beyond_ascii(work):
    """The JSON report and the summary name the input by its exact UTF-8 text,
    also on Windows, where the text report's File: line shows the name in the
    ANSI code page (1252 under Wine in the C.UTF-8 locale). There a name
    outside the code page cannot be opened by the library: it keeps its row in
    the summary, named in UTF-8, with the reason."""
    folder = os.path.join(work, "beyond")
    os.mkdir(folder)
    names = [  # the name, its bytes in code page 1252 (None: outside it)
        ("é.txt", b"\xe9.txt"),
        ("€ and é, 2.txt", b"\x80 and \xe9, 2.txt"),
        ("日本語.txt", None),
        ("Ωmega ł.txt", None),
        ("emoji 😀.txt", None),  # a surrogate pair in UTF-16
    ]
    for name, ansi in names:
        write(os.path.join(folder, name), b"Tea is ready.\n")
        opened = ansi is not None or not WINDOWS
        done = run("-q", "--format=json", name, "-", cwd=folder)
        if opened:
            document = json.loads(done.stdout) if done.returncode == 0 else {}
            check(document.get("input_path") == name and document.get("input_path_hex", "") is None,
                  f"{name}: the JSON report names the input in UTF-8", detail=document.get("input_path"))
            done = run("-q", name, "-", cwd=folder)
            file_line = b"File: " + (ansi + b"\r\n" if WINDOWS else name.encode() + b"\n")
            check(done.returncode == 0 and file_line in done.stdout,
                  f"{name}: the text report's File: line is the library's, byte for byte",
                  detail=re.search(rb"File: [^\n]*", done.stdout))
        else:
            check(done.returncode == 1 and done.stdout == b"", f"{name}: outside the code page, not analysed")
    done = run("--summary=-", *(name for name, _ in names), cwd=folder)
    rows = list(csv.DictReader(io.StringIO(done.stdout.decode("utf-8"), newline="")))
    check([row["input_path"] for row in rows] == [name for name, _ in names],
          "the summary names each input in UTF-8", detail=[row["input_path"] for row in rows])
    check(all((row["error"] == "") == (ansi is not None or not WINDOWS) for row, (_, ansi) in zip(rows, names)),
          "... with a figure row for each input analysed, the reason for each other")


def summary_with_folder(work):
    names = []
    for i in range(40):
        quote = "'" if WINDOWS else '"'
        name = f"text {i:02d}, {quote}quoted{quote}.txt" if i % 5 == 0 else f"text{i:02d}.txt"
        write(os.path.join(work, name), (f"Text number {i}. " * (i + 1) + "\n").encode())
        names.append(name)
    done = run("-d", "reports", "--format=json", "--summary=all.csv", *names, "missing.txt", cwd=work)
    check(done.returncode == 1, "a batch with a missing input exits 1")
    table = pandas.read_csv(os.path.join(work, "all.csv"), dtype=str, keep_default_na=False)
    check(len(table) == 41, f"41 data rows after the header ({len(table)})")
    check(list(table.columns) == FIGURE_KEYS, "the header is the keys, the path first and error last")
    check(list(table["input_path"]) == names + ["missing.txt"], "a row per input, in the order given, paths intact")
    same = True
    for i, name in enumerate(names):
        report = json.loads(read(os.path.join(work, "reports", name + ".json")), parse_float=str, parse_int=str)
        for key in FIGURE_KEYS[2:-1]:
            expected = "" if report[key] is None else report[key]
            if table.iloc[i][key] != expected:
                print(f"{name}: {key} is {table.iloc[i][key]!r} in the table, {expected!r} in the report")
                same = False
        same = same and table.iloc[i]["error"] == ""
    check(same, "each row holds its report's figures with the same digits")
    missing = table.iloc[40]
    check(all(missing[key] == "" for key in FIGURE_KEYS[2:-1]) and "No such file or directory" in missing["error"],
          "the missing input keeps its row: empty figures and the reason")
    typed = pandas.read_csv(os.path.join(work, "all.csv"))
    check(typed["total_words"].iloc[:40].tolist() == [int(v) for v in table["total_words"].iloc[:40]]
          and typed["average_word_length"].iloc[:40].tolist() == [float(v) for v in table["average_word_length"].iloc[:40]]
          and str(typed["total_words"].dtype) == "float64", "pandas reads the figures as numbers (NaN where missing)")

    done = run("-d", "reports", "--summary=-", *names[:3], cwd=work)
    check(done.returncode == 0 and done.stdout.startswith(b"input_path,") and done.stdout.count(b"\r\n") == 4,
          "--summary=- writes the table alone to standard output")
    check(f"reports{SEPARATOR}text01.txt.report\n".encode() in lines(done.stderr),
          "... and the list of written reports to standard error")


def summary_alone(work):
    os.mkdir(os.path.join(work, "alone"))
    folder = os.path.join(work, "alone")
    if WINDOWS:  # no quote and no line end in a Windows file name
        names = ["plain.txt", "a,b.txt", "it's, here.txt"]
    else:
        names = ["plain.txt", "a,b.txt", 'say "hi".txt', "two\nlines.txt", "cr\rhere.txt"]
    for name in names:
        write(os.path.join(folder, name), b"Some words here.\n")
    before = sorted(os.listdir(folder))
    done = run("--summary=table.csv", *names, cwd=folder)
    check(done.returncode == 0 and done.stdout == b"", "--summary without -d writes no report and lists none")
    check(sorted(os.listdir(folder)) == sorted(before + ["table.csv"]), "... and creates only the table")
    data = read(os.path.join(folder, "table.csv"))
    rows = list(csv.reader(io.StringIO(data.decode("utf-8"), newline="")))
    check([row[0] for row in rows[1:]] == names, "paths with commas, quotes and line ends survive Python's csv")
    table = pandas.read_csv(os.path.join(folder, "table.csv"), keep_default_na=False)
    check(list(table["input_path"]) == names and list(table["total_words"]) == [3] * len(names),
          "... and pandas")

    done = run("--summary=table.jsonl", *names, "gone.txt", cwd=folder)
    lines = read(os.path.join(folder, "table.jsonl")).split(b"\n")
    check(done.returncode == 1 and len(lines) == len(names) + 2 and lines[-1] == b"", "JSON Lines: one line per input")
    valid = True
    for line in lines[:-1]:
        try:
            ROW_VALIDATOR.validate(json.loads(line))
        except jsonschema.ValidationError as error:
            print(error)
            valid = False
    check(valid, "every JSON Lines row validates against the schema's summary row")
    rows = [json.loads(line) for line in lines[:-1]]
    check([row["input_path"] for row in rows] == names + ["gone.txt"] and rows[-1]["total_words"] is None
          and "gone.txt" in rows[-1]["error"] and rows[0]["error"] is None, "JSON Lines rows hold paths, nulls, errors")

    # An existing summary of ours is replaced; another file is not.
    check(run("--summary=table.csv", "plain.txt", cwd=folder).returncode == 0, "an existing summary is replaced")
    check(run("--summary=table.jsonl", "plain.txt", cwd=folder).returncode == 0, "... in JSON Lines too")
    write(os.path.join(folder, "mine.csv"), b"a,b\r\n1,2\r\n")
    done = run("--summary=mine.csv", "plain.txt", cwd=folder)
    check(done.returncode == 1 and read(os.path.join(folder, "mine.csv")) == b"a,b\r\n1,2\r\n",
          "another CSV file is not replaced without --force")
    done = run("--summary=table.csv", "table.csv", "plain.txt", cwd=folder)
    check(done.returncode == 1 and b"is the summary that this run writes" in done.stderr,
          "the summary itself is not analysed")


# Runs the program, in a mount namespace of its own, with an empty folder
# over its own /proc/PID/fd (the shell's, whose process it becomes): no
# /proc/self/fd/N name leads to a file, and the reports that the host only
# reads back go through temporary files. The rest of /proc stays, which the
# sanitizers' runtimes read.
WITHOUT_PROC = ["unshare", "--mount", "--propagation", "private", "sh", "-c",
                'mount -t tmpfs none /proc/$$/fd && exec "$@"', "sh"]


def without_proc(work):
    """The table, the JSON reports and new text reports, where the host finds
    no memory file that the library can open by name: byte for byte what it
    writes with one, through temporary files (so none where TMPDIR leads
    nowhere), and no temporary file left."""
    if WINDOWS or RUNNER or os.geteuid() != 0 or subprocess.run(
            WITHOUT_PROC + ["true"], stderr=subprocess.DEVNULL).returncode != 0:
        print("skipped: the run without /proc needs root and a mount namespace")
        return
    folder = os.path.join(work, "no-proc")
    temporary = os.path.join(work, "no-proc-tmp")
    os.mkdir(folder)
    os.mkdir(temporary)
    names = [f"t{index}.txt" for index in range(12)]
    for index, name in enumerate(names):
        write(os.path.join(folder, name), b"Words of text %d, and more words.\n" % index * (index * 40 + 1))
    environment = dict(os.environ, TMPDIR=temporary)
    outputs = {}
    for way, prefix in (("with /proc", []), ("without /proc", WITHOUT_PROC)):
        for kind in ("json", "text"):
            out = f"{kind}-{len(outputs)}"
            done = subprocess.run(prefix + [PROGRAM, "-q", "-j", "4", "--format=" + kind, "-d", out,
                                            "--summary=" + out + ".csv", *names], cwd=folder, env=environment,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=300)
            check(done.returncode == 0 and done.stderr == b"", f"-d {kind} reports and the table {way}", done.stderr)
            written = sorted(os.listdir(os.path.join(folder, out)))
            suffix = ".json" if kind == "json" else ".report"
            check(written == sorted(name + suffix for name in names), f"... {way}: one report per input", written)
            outputs[(way, kind)] = ([read(os.path.join(folder, out, name)) for name in written],
                                    read(os.path.join(folder, out + ".csv")))
            check(os.listdir(temporary) == [], f"... {way}: no temporary file left", os.listdir(temporary))
    for kind in ("json", "text"):
        check(outputs[("with /proc", kind)] == outputs[("without /proc", kind)],
              f"-d {kind} reports and the table are the same without /proc")
    done = subprocess.run(WITHOUT_PROC + [PROGRAM, "-q", "--summary=gone.csv", names[0]], cwd=folder,
                          env=dict(environment, TMPDIR=os.path.join(work, "no-such-folder")),
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=300)
    check(done.returncode == 1 and b"cannot create a temporary file for the report" in done.stderr,
          "without /proc the table's reports go through the folder for temporary files", done.stderr)


def main():
    with tempfile.TemporaryDirectory() as work:
        json_of_one_file(work)
        names_beyond_ascii(work)
        summary_with_folder(work)
        summary_alone(work)
        without_proc(work)
    print(f"{'all passed' if failures == 0 else f'{failures} failed'}")
    return 1 if failures else 0


sys.exit(main())
