"""The JSON report from Python: Report.to_json() is the JSON report that the
host writes (the library's own JSON writer, which the extension reaches as
report_json), byte for byte, for every shape of input; it validates against
the JSON Schema, and Report.from_json() reads it back."""
import json
import random
import subprocess
import sys

import jsonschema
import pytest

from conftest import GOLDEN_DIR, PYTHON_DIR
from textfilecheck import Report, _native, analyze, parse_report

SCHEMA = json.loads((PYTHON_DIR.parent / "share" / "textfilecheck" / "report.schema.json").read_text(encoding="utf-8"))
VALIDATOR = jsonschema.Draft202012Validator(SCHEMA)
MAKE_TEXT = PYTHON_DIR.parent / "bench" / "make_text.py"


def inputs():
    generator = random.Random(22)
    return [
        ("tea", (GOLDEN_DIR / "tea.txt").read_bytes()),
        ("empty", b""),
        ("no final newline", b"The last line has no newline"),
        ("no letters", b"12 34, 56.\n"),
        ("random bytes", bytes(generator.randrange(256) for _ in range(50000))),
        ("more than twenty words", b" ".join(b"w%d" % i for i in range(300)) + b".\n"),
    ]


def check(report):
    line = report.to_json()
    assert (line + "\n").encode("utf-8") == _native.report_json(report.text.encode("utf-8", "surrogateescape"))
    VALIDATOR.validate(json.loads(line))
    again = Report.from_json(line)
    assert again.to_json() == line and again.as_dict() == report.as_dict()
    # The figures of the extension and of the package's own parser agree.
    assert parse_report(report.text) == report


@pytest.mark.parametrize("name, data", inputs(), ids=[name for name, _ in inputs()])
def test_json_is_the_hosts_for_every_shape(workdir, name, data):
    (workdir / "input.txt").write_bytes(data)
    check(analyze("input.txt"))


def test_json_of_a_six_megabyte_corpus(workdir):
    corpus = subprocess.run([sys.executable, str(MAKE_TEXT), "--bytes", str(6 * 1024 * 1024)], check=True,
                            capture_output=True).stdout
    (workdir / "corpus.txt").write_bytes(corpus)
    report = analyze("corpus.txt")
    check(report)
    assert len(json.loads(report.to_json())["top_words"]) == 20


def test_keys_are_the_librarys():
    fields = [key for key in SCHEMA["properties"] if key not in ("$schema", "input_path", "input_path_hex")]
    assert list(_native.FIELD_KEYS) == fields[: len(_native.FIELD_KEYS)]
    assert fields[len(_native.FIELD_KEYS):] == ["top_characters", "top_words"]
