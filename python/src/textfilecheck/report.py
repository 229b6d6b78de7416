"""The report file, read back into figures.

The library writes its report in one fixed layout: a framed header with the
input's name, eleven sections of labelled values (the letter-case and
vowel/consonant sections only when the text has letters), the listing of
the most frequent characters and the word listing (each only when it has
entries) and a closing rule line. `parse_report` reads exactly that layout
and raises `ReportFormatError` on anything else; it never guesses.

A report may hold any byte: the top-characters listing shows each byte as
it is (control bytes and bytes 128 to 255 among them) and the `File:` line
shows the input's name, which may be any bytes but the zero byte. So the
report is read as bytes and split on b"\\n" alone; `str.splitlines` would
also split on bytes such as 0x1C or 0x85 inside a listing. Texts (the name,
the words) are decoded as UTF-8 with "surrogateescape", the convention of
`os.fsdecode`, so that every byte survives.
"""
from __future__ import annotations

import json
import re
from dataclasses import dataclass, fields
from typing import Any, Dict, List, Optional, Pattern, Sequence, Tuple, Union

__all__ = ["Report", "ReportFormatError", "parse_report"]

RULE_LINE = b"=" * 70
TITLE_LINE = b"                     TEXT FILE ANALYSIS REPORT"

# The reading levels in the words of the report, best first.
READING_LEVELS = (
    "Very Easy (5th grade)",
    "Easy (6th grade)",
    "Fairly Easy (7th grade)",
    "Standard (8th-9th grade)",
    "Fairly Difficult (10th-12th grade)",
    "Difficult (College)",
    "Very Difficult (College graduate)",
)

# How each kind of value is printed: a counter in decimal, a fraction with a
# fixed number of decimals, or one of the reading levels.
_VALUE_PATTERNS = {
    "count": rb"(0|-?[1-9][0-9]*)",
    "2 decimals": rb"(-?[0-9]+\.[0-9]{2})",
    "3 decimals": rb"(-?[0-9]+\.[0-9]{3})",
    "level": b"(" + b"|".join(re.escape(level.encode()) for level in READING_LEVELS) + b")",
}

# The fixed sections in the order of the report: title, whether the section
# is always written, and its lines as printed, each with the attribute that
# holds its value. "{count}", "{2 decimals}", "{3 decimals}" and "{level}"
# stand for the value; "{{" and "}}" are braces of the label.
# fmt: off
_SECTIONS: Tuple[Tuple[str, bool, Tuple[Tuple[str, str], ...]], ...] = (
    ("BASIC STATISTICS:", True, (
        ("  Total Lines:              {count}", "total_lines"),
        ("  Blank Lines:              {count}", "blank_lines"),
        ("  Non-blank Lines:          {count}", "non_blank_lines"),
        ("  Total Words:              {count}", "total_words"),
        ("  Unique Words:             {count}", "unique_words"),
        ("  Total Characters:         {count} (excluding spaces/newlines)", "characters_without_whitespace"),
        ("  Total Characters:         {count} (including spaces/newlines)", "characters_with_whitespace"),
        ("  Total Whitespace:         {count}", "total_whitespace"),
        ("  Total Sentences:          {count}", "total_sentences"),
        ("  Total Paragraphs:         {count}", "total_paragraphs"),
    )),
    ("CHARACTER BREAKDOWN:", True, (
        ("  Alphabetic Characters:    {count}", "alphabetic_characters"),
        ("  Uppercase Letters:        {count}", "uppercase_letters"),
        ("  Lowercase Letters:        {count}", "lowercase_letters"),
        ("  Vowels:                   {count}", "vowels"),
        ("  Consonants:               {count}", "consonants"),
        ("  Digits:                   {count}", "digits"),
        ("  Special Characters:       {count}", "special_characters"),
    )),
    ("WHITESPACE ANALYSIS:", True, (
        ("  Spaces:                   {count}", "spaces"),
        ("  Tabs:                     {count}", "tabs"),
        ("  Space/Tab Ratio:          {2 decimals} spaces per tab", "spaces_per_tab"),
    )),
    ("PUNCTUATION BREAKDOWN:", True, (
        ("  Periods (.):              {count}", "periods"),
        ("  Commas (,):               {count}", "commas"),
        ("  Semicolons (;):           {count}", "semicolons"),
        ("  Colons (:):               {count}", "colons"),
        ("  Question Marks (?):       {count}", "question_marks"),
        ("  Exclamation Marks (!):    {count}", "exclamation_marks"),
        ("  Apostrophes ('):          {count}", "apostrophes"),
        ('  Quotation Marks ("):     {count}', "quotation_marks"),
        ("  Hyphens (-):              {count}", "hyphens"),
    )),
    ("BRACKET ANALYSIS:", True, (
        ("  Opening Parentheses (():  {count}", "opening_parentheses"),
        ("  Closing Parentheses ()):  {count}", "closing_parentheses"),
        ("  Parentheses Pairs:        {count} matched", "parentheses_pairs"),
        ("  Opening Brackets ([):     {count}", "opening_brackets"),
        ("  Closing Brackets (]):     {count}", "closing_brackets"),
        ("  Bracket Pairs:            {count} matched", "bracket_pairs"),
        ("  Opening Braces ({{):       {count}", "opening_braces"),
        ("  Closing Braces (}}):       {count}", "closing_braces"),
        ("  Brace Pairs:              {count} matched", "brace_pairs"),
        ("  Total Bracket Pairs:      {count}", "total_bracket_pairs"),
    )),
    ("WORD ANALYSIS:", True, (
        ("  Longest Word Length:      {count} characters", "longest_word_length"),
        ("  Shortest Word Length:     {count} characters", "shortest_word_length"),
        ("  Contractions:             {count} (words with apostrophes)", "contractions"),
        ("  Vocabulary Diversity:     {2 decimals}% (unique/total words)", "vocabulary_diversity"),
    )),
    ("LINE STATISTICS:", True, (
        ("  Longest Line Length:      {count} characters", "longest_line_length"),
        ("  Shortest Line Length:     {count} characters", "shortest_line_length"),
        ("  Average Line Length:      {2 decimals} characters", "average_line_length"),
    )),
    ("AVERAGE STATISTICS:", True, (
        ("  Average Word Length:      {2 decimals} characters", "average_word_length"),
        ("  Words per Line:           {2 decimals}", "words_per_line"),
        ("  Words per Sentence:       {2 decimals}", "words_per_sentence"),
        ("  Average Sentence Length:  {2 decimals} characters", "average_sentence_length"),
    )),
    # Written only when the text has letters.
    ("LETTER CASE RATIO:", False, (
        ("  Uppercase Percentage:    {2 decimals}%", "uppercase_percentage"),
        ("  Lowercase Percentage:    {2 decimals}%", "lowercase_percentage"),
    )),
    # Written only when the text has vowels or consonants.
    ("VOWEL/CONSONANT ANALYSIS:", False, (
        ("  Vowel Percentage:        {2 decimals}%", "vowel_percentage"),
        ("  Consonant Percentage:    {2 decimals}%", "consonant_percentage"),
        ("  Vowel/Consonant Ratio:   {3 decimals}", "vowel_consonant_ratio"),
    )),
    ("READABILITY METRICS:", True, (
        ("  Flesch Reading Ease:      {2 decimals} (0=hard, 100=easy)", "flesch_reading_ease"),
        ("  Reading Level:            {level}", "reading_level"),
    )),
)
# fmt: on

TOP_CHARACTERS_TITLE = b"TOP 10 MOST FREQUENT CHARACTERS:"
ALL_WORDS_TITLE = b"UNIQUE WORDS:"
TOP_WORDS_TITLE = b"TOP 20 MOST FREQUENT UNIQUE WORDS:"
RANKING_SIZE = 10
TOP_WORDS_SHOWN = 20

# "  1. 'e':                 10.93% (112 times)": the character is one byte,
# whatever its value, between single quotes.
_TOP_CHARACTER_LINE = re.compile(
    rb"  ([1-9][0-9]*)\. '(.)':                 " + _VALUE_PATTERNS["2 decimals"] + rb"% \(" + _VALUE_PATTERNS["count"] + rb" times\)",
    re.DOTALL,
)
# "  1. the (26)": a word is never empty and holds no whitespace, so the
# count is what follows its last space.
_WORD_LINE = re.compile(rb"  ([1-9][0-9]*)\. ([^ \t\n\v\f\r]+) \(" + _VALUE_PATTERNS["count"] + rb"\)")


def _compile_line(template: str) -> Tuple[Pattern[bytes], str]:
    """The pattern of one labelled line and the kind of its value."""
    kind = re.search(r"\{(count|2 decimals|3 decimals|level)\}", template)
    assert kind is not None, template
    before = template[: kind.start()].replace("{{", "{").replace("}}", "}")
    after = template[kind.end() :].replace("{{", "{").replace("}}", "}")
    pattern = re.escape(before.encode()) + _VALUE_PATTERNS[kind.group(1)] + re.escape(after.encode())
    return re.compile(pattern), kind.group(1)


_COMPILED_SECTIONS = tuple(
    (title.encode(), always, tuple(_compile_line(template) + (name,) for template, name in lines))
    for title, always, lines in _SECTIONS
)

Figure = Union[int, float, str]


class ReportFormatError(ValueError):
    """A text that is not a report in the library's layout. The message names
    the line (counted from 1) and what was expected there."""


# The figures that repr() shows after the input's name, and the most
# characters it takes.
_REPR_FIGURES = ("total_lines", "total_words", "unique_words", "flesch_reading_ease", "reading_level")
REPR_WIDTH = 200


@dataclass(frozen=True, repr=False)
class Report:
    """One report: its text as written and every figure in it.

    Counts are ints, fractions are floats as printed (rounded to two
    decimals, the vowel/consonant ratio to three); `reading_level` is the
    level's name as printed, for example "Standard (8th-9th grade)". The
    figures of a section that the report leaves out are None: the
    letter-case and vowel/consonant figures when the text has no letters,
    `top_characters` when it has no visible character, `top_words` when it
    has no word.

    `top_characters` lists (byte value, share of all characters in percent,
    count), best first. `top_words` lists (word, count): every distinct
    word in order of first appearance when there are at most 20 of them,
    otherwise the 20 most frequent as the report ranks them.
    """

    text: str
    input_path: str
    total_lines: int
    blank_lines: int
    non_blank_lines: int
    total_words: int
    unique_words: int
    characters_without_whitespace: int
    characters_with_whitespace: int
    total_whitespace: int
    total_sentences: int
    total_paragraphs: int
    alphabetic_characters: int
    uppercase_letters: int
    lowercase_letters: int
    vowels: int
    consonants: int
    digits: int
    special_characters: int
    spaces: int
    tabs: int
    spaces_per_tab: float
    periods: int
    commas: int
    semicolons: int
    colons: int
    question_marks: int
    exclamation_marks: int
    apostrophes: int
    quotation_marks: int
    hyphens: int
    opening_parentheses: int
    closing_parentheses: int
    parentheses_pairs: int
    opening_brackets: int
    closing_brackets: int
    bracket_pairs: int
    opening_braces: int
    closing_braces: int
    brace_pairs: int
    total_bracket_pairs: int
    longest_word_length: int
    shortest_word_length: int
    contractions: int
    vocabulary_diversity: float
    longest_line_length: int
    shortest_line_length: int
    average_line_length: float
    average_word_length: float
    words_per_line: float
    words_per_sentence: float
    average_sentence_length: float
    uppercase_percentage: Optional[float]
    lowercase_percentage: Optional[float]
    vowel_percentage: Optional[float]
    consonant_percentage: Optional[float]
    vowel_consonant_ratio: Optional[float]
    flesch_reading_ease: float
    reading_level: str
    top_characters: Optional[List[Tuple[int, float, int]]]
    top_words: Optional[List[Tuple[str, int]]]

    def as_dict(self) -> Dict[str, Any]:
        """Every figure, and the input's name as `input_path`, under the
        attribute names in one flat dict (the report's text is left out)."""
        return {field.name: getattr(self, field.name) for field in fields(self) if field.name != "text"}

    def to_json(self) -> str:
        """`as_dict()` as one line of JSON; the listings become arrays. A byte
        of a name or word that is not UTF-8 appears as its escape \\udcXX."""
        return json.dumps(self.as_dict())

    def __repr__(self) -> str:
        """One line of at most REPR_WIDTH characters: the input's name (cut
        in its middle when it is long) and a few headline figures; str()
        and `text` are the whole report."""
        head = f"{type(self).__name__}(input_path="
        tail = "".join(f", {name}={getattr(self, name)!r}" for name in _REPR_FIGURES) + ")"
        room = REPR_WIDTH - len(head) - len(tail)
        path = self.input_path
        shown, keep = repr(path), (room - 5) // 2
        # Each escape in repr() takes more than one character, so the ends
        # kept shrink until the whole fits.
        while len(shown) > room:
            shown = repr(path[:keep] + "..." + path[-keep:] if keep > 0 else "...")
            keep -= 1
        return head + shown + tail

    def __str__(self) -> str:
        return self.text


def _decode(data: bytes) -> str:
    return data.decode("utf-8", "surrogateescape")


class _Lines:
    """The report's lines with the number of the next one, for messages."""

    def __init__(self, lines: Sequence[bytes], first_number: int) -> None:
        self.lines = lines
        self.index = 0
        self.first_number = first_number

    def number(self) -> int:
        return self.first_number + self.index

    def peek(self) -> Optional[bytes]:
        return self.lines[self.index] if self.index < len(self.lines) else None

    def take(self, expected: str) -> bytes:
        line = self.peek()
        if line is None:
            raise ReportFormatError(f"line {self.number()}: the report ends where {expected} was expected")
        self.index += 1
        return line

    def expect(self, wanted: bytes) -> None:
        line = self.take(repr(_decode(wanted)))
        if line != wanted:
            raise ReportFormatError(
                f"line {self.number() - 1}: expected {_decode(wanted)!r}, found {_decode(line)!r}"
            )

    def match(self, pattern: Pattern[bytes], what: str) -> "re.Match[bytes]":
        line = self.take(what)
        found = pattern.fullmatch(line)
        if found is None:
            raise ReportFormatError(f"line {self.number() - 1}: expected {what}, found {_decode(line)!r}")
        return found


def _value(text: bytes, kind: str) -> Figure:
    if kind == "count":
        return int(text)
    if kind == "level":
        return _decode(text)
    return float(text)


def _read_ranks(lines: _Lines, pattern: Pattern[bytes], what: str, at_most: int) -> List["re.Match[bytes]"]:
    """The numbered entries of a listing up to its closing empty line; ranks
    run from 1 without a gap."""
    entries = []
    while lines.peek() != b"":
        found = lines.match(pattern, f"{what} {len(entries) + 1} or the empty line that ends the listing")
        if int(found.group(1)) != len(entries) + 1:
            raise ReportFormatError(f"line {lines.number() - 1}: rank {found.group(1).decode()}, expected {len(entries) + 1}")
        entries.append(found)
        if len(entries) > at_most:
            raise ReportFormatError(f"line {lines.number() - 1}: more than {at_most} entries in the listing")
    lines.expect(b"")
    return entries


def _check(condition: bool, message: str) -> None:
    if not condition:
        raise ReportFormatError(message)


def parse_report(report: Union[bytes, str]) -> Report:
    """Reads a report as the library writes it, from its bytes (or from a str
    that holds them as `Report.text` does) into a `Report`.

    Raises ReportFormatError, naming the line, when anything differs from the
    layout: a missing or extra line, a label, the spacing, a number's format,
    a section that its figures say should be there (or not), a listing whose
    ranks or length do not fit.
    """
    data = report.encode("utf-8", "surrogateescape") if isinstance(report, str) else bytes(report)
    header = RULE_LINE + b"\n" + TITLE_LINE + b"\n" + RULE_LINE + b"\nFile: "
    if not data.startswith(header):
        raise ReportFormatError("lines 1 to 4: the report does not begin with its framed title and 'File: '")

    # The input's name may hold newlines, even the empty line and first
    # section title that follow it. Only one of the places where these
    # follow can begin a body that parses to the end: a body from an
    # earlier place would run into the real one, whose lines come in the
    # fixed order. So each place is tried in turn.
    first_error: Optional[ReportFormatError] = None
    separator = b"\n\n" + _COMPILED_SECTIONS[0][0] + b"\n"
    body_start = data.find(separator, len(header))
    while body_start >= 0:
        try:
            figures = _parse_body(data, body_start + 2, data[:body_start].count(b"\n") + 3)
        except ReportFormatError as error:
            first_error = first_error or error
            body_start = data.find(separator, body_start + 1)
            continue
        return Report(text=_decode(data), input_path=_decode(data[len(header) : body_start]), **figures)
    raise first_error or ReportFormatError("line 4: no empty line and 'BASIC STATISTICS:' after the 'File: ' line")


def _parse_body(data: bytes, start: int, first_number: int) -> Dict[str, Any]:
    """The figures of the sections from data[start:], which begins with the
    first section's title on line first_number."""
    lines = _Lines(data[start:].split(b"\n"), first_number)

    figures: Dict[str, Any] = {}
    for title, always, section_lines in _COMPILED_SECTIONS:
        if not always and lines.peek() != title:
            for _, _, name in section_lines:
                figures[name] = None
            continue
        lines.expect(title)
        for pattern, kind, name in section_lines:
            figures[name] = _value(lines.match(pattern, f"the line of {name}").group(1), kind)
        lines.expect(b"")

    letters = figures["alphabetic_characters"]
    _check(
        figures["non_blank_lines"] == figures["total_lines"] - figures["blank_lines"],
        "Non-blank Lines is not Total Lines minus Blank Lines",
    )
    _check(
        letters == figures["uppercase_letters"] + figures["lowercase_letters"],
        "Alphabetic Characters is not Uppercase Letters plus Lowercase Letters",
    )
    _check(
        (figures["uppercase_percentage"] is not None) == (letters > 0),
        "the LETTER CASE RATIO section is written if and only if there are letters",
    )
    _check(
        (figures["vowel_percentage"] is not None) == (figures["vowels"] + figures["consonants"] > 0),
        "the VOWEL/CONSONANT ANALYSIS section is written if and only if there are vowels or consonants",
    )

    figures["top_characters"] = None
    if lines.peek() == TOP_CHARACTERS_TITLE:
        lines.expect(TOP_CHARACTERS_TITLE)
        entries = _read_ranks(lines, _TOP_CHARACTER_LINE, "top character", RANKING_SIZE)
        _check(bool(entries), f"line {lines.number() - 1}: the top-characters listing has no entry")
        figures["top_characters"] = [(entry.group(2)[0], float(entry.group(3)), int(entry.group(4))) for entry in entries]

    figures["top_words"] = None
    unique_words = figures["unique_words"]
    if unique_words > 0:
        every_word = unique_words <= TOP_WORDS_SHOWN
        lines.expect(ALL_WORDS_TITLE if every_word else TOP_WORDS_TITLE)
        entries = _read_ranks(lines, _WORD_LINE, "word", TOP_WORDS_SHOWN)
        # The top-twenty listing is empty only when the library could not
        # allocate its working copy of the word table.
        _check(
            len(entries) == unique_words if every_word else len(entries) in (0, TOP_WORDS_SHOWN),
            f"line {lines.number() - 1}: {len(entries)} words listed for {unique_words} unique words",
        )
        figures["top_words"] = [(_decode(entry.group(2)), int(entry.group(3))) for entry in entries]

    lines.expect(RULE_LINE)
    if lines.peek() != b"" or lines.index + 1 != len(lines.lines):
        raise ReportFormatError(f"line {lines.number()}: text after the closing rule line, or no newline at its end")
    return figures
