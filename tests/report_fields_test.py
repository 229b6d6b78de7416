#!/usr/bin/env python3
"""The table of the report's fields is the one place of each label and key:
the files generated from it are current, and no other source file spells a
label, a section's or listing's title, a reading level or a key. Tests,
benchmarks and documents are not sources in this sense: they state what the
report must show on their own, as a check from outside.

Usage: report_fields_test.py SOURCE_DIR
"""
import ast
import importlib.machinery
import io
import os
import re
import shutil
import subprocess
import sys
import tempfile
import tokenize
import types

ROOT = os.path.abspath(sys.argv[1])
GENERATOR = os.path.join(ROOT, "scripts", "generate-report-fields")

# The generator is a script without a .py suffix: loaded by its path.
loader = importlib.machinery.SourceFileLoader("generate_report_fields", GENERATOR)
generator = types.ModuleType(loader.name)
generator.__file__ = GENERATOR
loader.exec_module(generator)

# The folders whose files make up the programs, and what in them is a source.
SOURCE_FOLDERS = ("src", "cli", "include", "python/src", "web", "share", "scripts", "cmake")
SOURCE_SUFFIXES = (".c", ".cpp", ".h", ".def", ".py", ".js", ".mjs", ".ts", ".html", ".json", ".cmake", ".in")
GENERATED = {generator.SCHEMA_FILE, generator.PYTHON_FILE, generator.MAN_FILE, generator.WEB_FILE}
# Folders that hold sources, but still spell the report's layout themselves
# until they are built on the table too.
NOT_YET_DERIVED = ()

failures = []


def fail(message):
    failures.append(message)
    print(f"FAILED: {message}")


def without_documentation(text):
    """Python code without its comments and docstrings, whose examples may
    name any figure: what remains is what the program spells."""
    lines = text.split("\n")
    for node in ast.walk(ast.parse(text)):
        if isinstance(node, ast.Expr) and isinstance(node.value, ast.Constant) and isinstance(node.value.value, str):
            for number in range(node.lineno - 1, node.end_lineno):
                lines[number] = ""
    for token in list(tokenize.generate_tokens(io.StringIO("\n".join(lines)).readline)):
        if token.type == tokenize.COMMENT:
            row, column = token.start
            lines[row - 1] = lines[row - 1][:column]
    return "\n".join(lines)


def sources():
    for folder in SOURCE_FOLDERS:
        if folder in NOT_YET_DERIVED:
            continue
        for directory, subdirectories, names in os.walk(os.path.join(ROOT, folder)):
            subdirectories[:] = [d for d in subdirectories if d not in ("__pycache__", "node_modules")]
            for name in names:
                path = os.path.relpath(os.path.join(directory, name), ROOT).replace(os.sep, "/")
                is_script = folder == "scripts" and "." not in name
                if path not in GENERATED and (name.endswith(SOURCE_SUFFIXES) or is_script):
                    yield path


SCRIPT_SUFFIXES = (".py", ".js", ".mjs", ".ts", ".html")


def spelled(path, text, pattern):
    """pattern is one regular expression, or a pair: for C and C++ sources,
    and for Python and JavaScript, where an attribute also names a key."""
    if isinstance(pattern, tuple):
        pattern = pattern[1] if path.endswith(SCRIPT_SUFFIXES) else pattern[0]
    return re.search(pattern, text) is not None


table = generator.load(open(os.path.join(ROOT, generator.TABLE), encoding="utf-8").read())

# Each name with the pattern that finds it spelled out in a source: a label
# as a string or before its colon; a key with an underscore as a word; a
# one-word key only as a string or an attribute, since words such as "tabs"
# also appear in prose.
names = []
for text in [f["label"] for f in table.fields] + [s["title"] for s in table.sections] + \
        [l["title"] for l in table.listings] + [name for _, name in table.levels]:
    quoted = re.escape(text).replace('"', r'\\?"')  # a '"' may be escaped in a C string
    names.append((text, r"[\"']" + quoted + r"[\"']|(?<![A-Za-z])" + quoted + ":"))
for key in [f["key"] for f in table.fields] + [table.path["key"], table.path["hex_key"]] + \
        [l["key"] for l in table.listings]:
    key = str(key)
    if "_" in key:
        # In Python and JavaScript a local variable may share a key's name;
        # the key is spelled as a string, an attribute or a keyword.
        string = r"[\"']" + re.escape(key) + r"[\"']"
        names.append((key, (r"\b" + re.escape(key) + r"\b", string + r"|\." + re.escape(key) + r"\b|\b" + re.escape(key) + r"=(?!=)")))
    else:
        string = r"[\"']" + re.escape(key) + r"[\"']"
        names.append((key, (string, string + r"|\." + re.escape(key) + r"\b")))

# The table itself is free of repeats.
keys = [str(f["key"]) for f in table.fields]
if len(set(keys)) != len(keys):
    fail("a key appears in two rows of the table")
lines = [(f["label"], f["suffix"]) for f in table.fields]
if len(set(lines)) != len(lines):
    fail("two rows of the table print the same label and suffix")

# Each pattern finds its name as a C string and as a Python one.
for name, pattern in names:
    for path, text in (("x.cpp", '"' + name.replace('"', '\\"') + '"'), ("x.py", repr(name))):
        if not spelled(path, text, pattern):
            fail(f"the search for {name!r} misses {text}")

texts = {path: open(os.path.join(ROOT, path), encoding="utf-8", errors="replace").read() for path in sources()}
texts = {path: without_documentation(text) if path.endswith(".py") else text for path, text in texts.items()}
if generator.TABLE not in texts:
    fail(f"{generator.TABLE} is not among the sources searched")
for name, pattern in names:
    others = sorted(path for path, text in texts.items() if path != generator.TABLE and spelled(path, text, pattern))
    if others:
        fail(f"{name!r} is spelled in {others}, not only in {generator.TABLE}")

check = subprocess.run([sys.executable, GENERATOR, "--check", "--root", ROOT], stderr=subprocess.PIPE, text=True)
if check.returncode != 0:
    fail(f"generated files are not current: {check.stderr.strip()}")

# The check sees a change of the table: a copy of the checkout's table and
# generated files with one definition changed is stale.
with tempfile.TemporaryDirectory() as copy:
    for path in [generator.TABLE, *GENERATED]:
        os.makedirs(os.path.dirname(os.path.join(copy, path)), exist_ok=True)
        shutil.copyfile(os.path.join(ROOT, path), os.path.join(copy, path))
    table_copy = os.path.join(copy, generator.TABLE)
    changed = open(table_copy, encoding="utf-8").read().replace('"Tab characters."', '"Tabs."')
    open(table_copy, "w", encoding="utf-8").write(changed)
    stale = subprocess.run([sys.executable, GENERATOR, "--check", "--root", copy], stderr=subprocess.PIPE, text=True)
    if stale.returncode == 0 or generator.SCHEMA_FILE not in stale.stderr:
        fail(f"--check passes a changed table: {stale.stderr.strip()}")

print(f"checked {len(names)} labels and keys in {len(texts)} source files")
sys.exit(1 if failures else 0)
