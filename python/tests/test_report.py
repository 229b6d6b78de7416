"""The report parser on the golden reports, on reports that hold any byte,
and on texts that are not quite a report."""
import dataclasses
import json

import pytest

from conftest import GOLDEN_DIR, golden_report
from textfilecheck import Report, ReportFormatError, parse_report

# Every figure of tests/golden/tea.report, read off the report by hand.
TEA_FIGURES = {
    "input_path": "tea.txt", "input_path_hex": None,
    "total_lines": 1, "blank_lines": 0, "non_blank_lines": 1, "total_words": 3, "unique_words": 3,
    "characters_without_whitespace": 11, "characters_with_whitespace": 14, "total_whitespace": 2,
    "total_sentences": 1, "total_paragraphs": 1,
    "alphabetic_characters": 10, "uppercase_letters": 1, "lowercase_letters": 9, "vowels": 5, "consonants": 5,
    "digits": 0, "special_characters": 1,
    "spaces": 2, "tabs": 0, "spaces_per_tab": 0.0,
    "periods": 1, "commas": 0, "semicolons": 0, "colons": 0, "question_marks": 0, "exclamation_marks": 0,
    "apostrophes": 0, "quotation_marks": 0, "hyphens": 0,
    "opening_parentheses": 0, "closing_parentheses": 0, "parentheses_pairs": 0, "opening_brackets": 0,
    "closing_brackets": 0, "bracket_pairs": 0, "opening_braces": 0, "closing_braces": 0, "brace_pairs": 0,
    "total_bracket_pairs": 0,
    "longest_word_length": 5, "shortest_word_length": 2, "contractions": 0, "vocabulary_diversity": 100.0,
    "longest_line_length": 13, "shortest_line_length": 13, "average_line_length": 11.0,
    "average_word_length": 3.33, "words_per_line": 3.0, "words_per_sentence": 3.0, "average_sentence_length": 14.0,
    "uppercase_percentage": 10.0, "lowercase_percentage": 90.0,
    "vowel_percentage": 50.0, "consonant_percentage": 50.0, "vowel_consonant_ratio": 1.0,
    "flesch_reading_ease": 62.79, "reading_level": "Standard (8th-9th grade)",
    "top_characters": [{"char": c, "byte": ord(c), "count": n, "percent": p}
                       for c, p, n in (("a", 14.29, 2), ("e", 14.29, 2), (".", 7.14, 1), ("T", 7.14, 1), ("d", 7.14, 1),
                                       ("i", 7.14, 1), ("r", 7.14, 1), ("s", 7.14, 1), ("y", 7.14, 1))],
    "top_words": [{"word": "tea", "count": 1}, {"word": "is", "count": 1}, {"word": "ready", "count": 1}],
}


def character(byte, percent, count):
    return {"char": chr(byte) if byte < 128 else None, "byte": byte, "count": count, "percent": percent}

# tests/golden/every-byte.report: the ten top characters are the control
# bytes 14 to 23, and the punctuation marks each occur once.
EVERY_BYTE_FIGURES = dict(
    TEA_FIGURES,
    input_path="every-byte.bin",
    total_lines=4, non_blank_lines=4, total_words=13, unique_words=3, characters_without_whitespace=241,
    characters_with_whitespace=245, total_whitespace=4, total_sentences=3,
    alphabetic_characters=52, uppercase_letters=26, lowercase_letters=26, vowels=10, consonants=42, digits=10,
    special_characters=179, spaces=4,
    periods=1, commas=1, semicolons=1, colons=1, question_marks=1, exclamation_marks=1, apostrophes=1,
    quotation_marks=1, hyphens=1,
    opening_parentheses=1, closing_parentheses=1, parentheses_pairs=1, opening_brackets=1, closing_brackets=1,
    bracket_pairs=1, opening_braces=1, closing_braces=1, brace_pairs=1, total_bracket_pairs=3,
    longest_word_length=26, shortest_word_length=1, contractions=1, vocabulary_diversity=23.08,
    longest_line_length=0, shortest_line_length=0, average_line_length=60.25,
    average_word_length=4.77, words_per_line=3.25, words_per_sentence=4.33, average_sentence_length=81.67,
    uppercase_percentage=50.0, lowercase_percentage=50.0,
    vowel_percentage=19.23, consonant_percentage=80.77, vowel_consonant_ratio=0.238,
    flesch_reading_ease=100.0, reading_level="Very Easy (5th grade)",
    top_characters=[character(byte, 0.41, 1) for byte in range(14, 24)],
    top_words=[{"word": "0123456789", "count": 1}, {"word": "abcdefghijklmnopqrs", "count": 2},
               {"word": "z", "count": 1}],
)

# tests/golden/empty.report: every counter 0, no optional section.
EMPTY_FIGURES = {"input_path": "empty.txt", "input_path_hex": None}
EMPTY_FIGURES.update({
    name: (0 if isinstance(value, int) else 0.0) for name, value in TEA_FIGURES.items()
    if name not in ("input_path", "input_path_hex")
})
EMPTY_FIGURES.update(
    reading_level="Very Difficult (College graduate)",
    uppercase_percentage=None, lowercase_percentage=None,
    vowel_percentage=None, consonant_percentage=None, vowel_consonant_ratio=None,
    top_characters=None, top_words=None,
)


@pytest.mark.parametrize(
    "name, figures",
    [("tea", TEA_FIGURES), ("every-byte", EVERY_BYTE_FIGURES), ("empty", EMPTY_FIGURES)],
)
def test_golden_report_gives_every_figure(name, figures):
    data = (GOLDEN_DIR / f"{name}.report").read_bytes()
    report = parse_report(data)
    assert report.as_dict() == figures
    # Attributes and the dict agree, the dict is in the order of the JSON
    # report, and the text is the report as written.
    assert {name: getattr(report, name) for name in figures if name != "input_path_hex"} == {
        name: value for name, value in figures.items() if name != "input_path_hex"}
    assert list(report.as_dict()) == list(figures)
    attributes = [f.name for f in dataclasses.fields(Report)]
    assert set(report.as_dict()) - set(attributes) == {"input_path_hex"}
    assert report.text.encode("utf-8", "surrogateescape") == data
    assert parse_report(report.text) == report


def test_json_holds_the_same_figures():
    report = parse_report((GOLDEN_DIR / "every-byte.report").read_bytes())
    line = report.to_json()
    assert "\n" not in line
    decoded = json.loads(line)
    assert decoded.pop("$schema") == "https://example.invalid/textfilecheck/report.schema.json"
    assert decoded["top_characters"] == [character(byte, 0.41, 1) for byte in range(14, 24)]
    assert decoded["top_words"][1] == {"word": "abcdefghijklmnopqrs", "count": 2}
    assert decoded == json.loads(json.dumps(EVERY_BYTE_FIGURES))
    # The digits as the report prints them, not as a float prints.
    assert '"vocabulary_diversity": 23.08, ' in line and '"spaces_per_tab": 0.00, ' in line
    assert '"vowel_consonant_ratio": 0.238, ' in line and '"percent": 0.41}' in line


@pytest.mark.parametrize("name", ["tea", "empty"])
def test_json_equals_the_golden_json_and_reads_back(name):
    report = parse_report((GOLDEN_DIR / f"{name}.report").read_bytes())
    golden = (GOLDEN_DIR / f"{name}.json").read_text(encoding="utf-8")
    assert report.to_json() + "\n" == golden
    again = Report.from_json(golden)
    assert again.to_json() == report.to_json()
    assert again.as_dict() == report.as_dict()
    assert again.text is None and str(again) == report.to_json()


def test_json_of_a_name_that_is_not_utf8():
    report = parse_report(golden_report("tea", b"caf\xe9 \xe2\x82.txt"))
    decoded = json.loads(report.to_json())
    assert decoded["input_path"] == "caf\ufffd \ufffd\ufffd.txt"
    assert bytes.fromhex(decoded["input_path_hex"]) == b"caf\xe9 \xe2\x82.txt"
    assert Report.from_json(report.to_json()).input_path == report.input_path


def test_json_that_is_not_a_report_is_refused():
    for document in ("[]", "{}", '{"$schema": "https://json-schema.org/draft/2020-12/schema"}', "not json"):
        with pytest.raises(ReportFormatError):
            Report.from_json(document)
    golden = json.loads((GOLDEN_DIR / "tea.json").read_text(encoding="utf-8"))
    del golden["total_words"]
    with pytest.raises(ReportFormatError, match="total_words"):
        Report.from_json(json.dumps(golden))


def test_listing_bytes_that_str_splitlines_would_split_on():
    # 0x1C, 0x1D, 0x1E and 0x85 end a line for str.splitlines; 0xFF and 0xC3
    # are no UTF-8 of their own. Each is one listed character here.
    data = golden_report("tea", b"raw\xffname\x85.txt")
    listing = data[data.index(b"TOP 10") :]
    changed = listing
    for plain, raw in ((b"'a'", b"'\x1c'"), (b"'e'", b"'\x85'"), (b"'.'", b"'\xff'"), (b"'T'", b"'\xc3'"),
                       (b"'d'", b"'\x1d'"), (b"'i'", b"'\x1e'")):
        changed = changed.replace(plain, raw, 1)
    report = parse_report(data.replace(listing, changed))
    assert [entry["byte"] for entry in report.top_characters] == [0x1C, 0x85, 0xFF, 0xC3, 0x1D, 0x1E, ord("r"), ord("s"), ord("y")]
    assert [entry["char"] for entry in report.top_characters][:3] == ["\x1c", None, None]
    assert report.input_path == "raw\udcffname\udc85.txt"
    assert report.input_path.encode("utf-8", "surrogateescape") == b"raw\xffname\x85.txt"


@pytest.mark.parametrize(
    "name",
    [
        b"two\nlines.txt",
        # The name holds the empty line and first title that follow it.
        b"x\n\nBASIC STATISTICS:\n  Total Lines:              7\n",
        b"\n\nBASIC STATISTICS:\n",
    ],
)
def test_file_line_with_newlines_in_the_name(name):
    report = parse_report(golden_report("tea", name))
    assert report.input_path == name.decode()
    assert report.as_dict() == dict(TEA_FIGURES, input_path=name.decode())
    assert json.loads(report.to_json())["input_path"] == name.decode()


def replace_line(old: bytes, new: bytes):
    def change(data: bytes) -> bytes:
        assert old in data
        return data.replace(old, new, 1)

    return change


# Each row changes tests/golden/tea.report in one way that the library never
# writes; the parser must refuse it and say where.
MALFORMED = [
    ("a label's spacing", replace_line(b"  Total Words:              3\n", b"  Total Words:             3\n"), "line 10"),
    ("a count with a sign", replace_line(b"Total Words:              3", b"Total Words:              +3"), "line 10"),
    ("a count with a leading zero", replace_line(b"Total Words:              3", b"Total Words:              03"), "line 10"),
    ("a count as a fraction", replace_line(b"Digits:                   0", b"Digits:                   0.0"), "Digits"),
    ("a fraction with one decimal", replace_line(b"Words per Line:           3.00", b"Words per Line:           3.0"), "words_per_line"),
    ("inf as the ratio", replace_line(b"Ratio:   1.000", b"Ratio:   inf"), "vowel_consonant_ratio"),
    ("an unknown reading level", replace_line(b"Standard (8th-9th grade)", b"Standard"), "reading_level"),
    ("a missing line", replace_line(b"  Tabs:                     0\n", b""), "tabs"),
    ("an extra line", replace_line(b"  Hyphens (-):              0\n", b"  Hyphens (-):              0\n  Dashes:  0\n"), "line 42"),
    ("a missing empty line", replace_line(b"  Total Paragraphs:         1\n\n", b"  Total Paragraphs:         1\n"), "line 17"),
    ("a section title", replace_line(b"WORD ANALYSIS:", b"WORDS:"), "WORD ANALYSIS"),
    ("carriage returns", lambda data: data.replace(b"\n", b"\r\n"), "line"),
    ("no newline at the end", lambda data: data[:-1], "rule line"),
    ("text after the end", lambda data: data + b"\n", "after the closing rule line"),
    ("a short rule line", lambda data: data.replace(b"=" * 70 + b"\n", b"=" * 69 + b"\n", 1), "lines 1 to 4"),
    ("Non-blank Lines that do not add up", replace_line(b"Non-blank Lines:          1", b"Non-blank Lines:          2"), "Non-blank"),
    ("letters that do not add up", replace_line(b"Uppercase Letters:        1", b"Uppercase Letters:        2"), "Alphabetic"),
    ("the letter-case section left out", replace_line(
        b"LETTER CASE RATIO:\n  Uppercase Percentage:    10.00%\n  Lowercase Percentage:    90.00%\n\n", b""), "LETTER CASE"),
    ("a gap in the ranks", replace_line(b"  2. 'e'", b"  3. 'e'"), "rank 3, expected 2"),
    ("a word listed twice", replace_line(b"  3. ready (1)\n", b"  3. ready (1)\n  4. ready (1)\n"), "4 words listed for 3"),
    ("the word listing left out", replace_line(b"UNIQUE WORDS:\n  1. tea (1)\n  2. is (1)\n  3. ready (1)\n\n", b""), "UNIQUE WORDS"),
    ("the heading of the other word listing", replace_line(b"UNIQUE WORDS:", b"TOP 20 MOST FREQUENT UNIQUE WORDS:"), "UNIQUE WORDS"),
    ("a word count in the wrong form", replace_line(b"tea (1)", b"tea 1"), "word 1"),
]


@pytest.mark.parametrize("what, change, message", MALFORMED, ids=[row[0] for row in MALFORMED])
def test_anything_but_the_layout_is_refused(tea_report, what, change, message):
    with pytest.raises(ReportFormatError, match=message.replace("(", r"\(").replace(")", r"\)")):
        parse_report(change(tea_report))


def test_more_than_ten_top_characters_are_refused(tea_report):
    extra = b"".join(b"  %d. 'z':                 7.14%% (1 times)\n" % rank for rank in range(10, 12))
    changed = tea_report.replace(b"  9. 'y':                 7.14% (1 times)\n",
                                 b"  9. 'y':                 7.14% (1 times)\n" + extra)
    with pytest.raises(ReportFormatError, match="more than 10 entries"):
        parse_report(changed)


def test_top_twenty_listing_of_more_than_twenty_words(tea_report):
    words = b"".join(b"  %d. w%d (%d)\n" % (rank, rank, 30 - rank) for rank in range(1, 21))
    data = tea_report.replace(b"Unique Words:             3", b"Unique Words:             25")
    data = data.replace(b"UNIQUE WORDS:\n  1. tea (1)\n  2. is (1)\n  3. ready (1)\n",
                        b"TOP 20 MOST FREQUENT UNIQUE WORDS:\n" + words)
    report = parse_report(data)
    assert report.unique_words == 25
    assert report.top_words == [{"word": f"w{rank}", "count": 30 - rank} for rank in range(1, 21)]
    with pytest.raises(ReportFormatError, match="19 words listed for 25"):
        parse_report(data.replace(b"  20. w20 (10)\n", b""))


def test_repr_is_one_short_line_and_str_the_whole_report():
    report = parse_report(golden_report("tea", b"tea.txt"))
    assert repr(report) == (
        "Report(input_path='tea.txt', total_lines=1, total_words=3, unique_words=3, "
        "flesch_reading_ease=62.79, reading_level='Standard (8th-9th grade)')"
    )
    assert str(report) == report.text


@pytest.mark.parametrize(
    "name",
    [
        b"/a/long/folder/" * 30 + b"book.txt",
        b"\xff\x01" * 150,  # every character of it shown as an escape of four
        "\U0001F375".encode() * 100,
    ],
    ids=["long", "escapes", "outside the BMP"],
)
def test_repr_of_a_long_name_is_cut_in_its_middle(name):
    report = parse_report(golden_report("tea", name))
    shown = repr(report)
    assert len(shown) <= 200 and "\n" not in shown
    assert shown.endswith(", total_lines=1, total_words=3, unique_words=3, "
                          "flesch_reading_ease=62.79, reading_level='Standard (8th-9th grade)')")
    path = report.input_path
    quoted = shown[len("Report(input_path=") : shown.index(", total_lines=")]
    kept = eval(quoted)  # noqa: S307 - the repr of a str
    start, end = kept.split("...")
    assert path.startswith(start) and path.endswith(end) and len(start) == len(end) > 0
